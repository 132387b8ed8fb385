#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/Limits.h"
#include "common/Lock.h"
#include "common/records/Activity.h"
#include "events/PendingTraceIds.h"
#include "platform/rules/EventTriggerRule.h"
#include "platform/util/Singleton.h"

struct DCLIENT_REPORT_DOOR_RELAY_STATUS_T;

/// Hosts the trigger-rule engine: feeds it the event log and sends its reports to the management client. It also keeps
/// the trace ids that tie the records of one access together. Any thread may call it.
class CEventTriggerRuleControl final : public IEventTriggerRuleHandler, public Singleton<CEventTriggerRuleControl> {
public:
    ~CEventTriggerRuleControl() override { DeInit(); }

    bool Init();
    void DeInit();

    /// Replaces the rules with those of a file's text; `md5` becomes their version. Given the configuration store's
    /// count of erasures, it takes none once an erasure has come since. `alongWith` stores the file's other part, and
    /// keeps the file until the rules are stored, in one change: when it fails, the rules in force stay.
    bool UpdateRuleConfigFromCloud(std::string_view text, std::string_view md5,
                                   std::optional<uint64_t> erasures = std::nullopt,
                                   std::function<bool()> alongWith = {});
    /// Drops every rule, on the disk too, with the reports and trace ids that wait. False when traces may be left.
    bool Forget();
    TriggerResult OnEventLogTriggered(EventLogType type, int status, const EventTriggerEventContext& context);
    void NotifyReportEventTriggerAck(std::string_view traceId, bool success);

    /// Logs each door that entered or left hold-open or lockdown since the previous report.
    void OnDoorRelayStatusReported(const DCLIENT_REPORT_DOOR_RELAY_STATUS_T& report);

    /// 32 hexadecimal digits.
    static std::string GenerateDoorLogTraceId();

    /// Logs a `PinAttempt` or `CardAttempt`, and keeps its trace id for the activity that follows.
    void NotifyCredentialInput(EventLogType type, std::string_view credential);
    void SavePendingDoorLogTraceId(EventLogType type, std::string_view credential, READER_TYPE_T reader,
                                   std::string_view traceId);
    /// The trace id of the attempt that led to this activity, or a new one.
    std::string AcquireDoorLogTraceIdForActivity(ACTIVITY_EVENT_TYPE_E type, std::string_view credential,
                                                 READER_TYPE_T reader);

    std::optional<EventTriggerEvent> ConvertEventLogToEventTriggerEvent(
        int type, int status, const EventTriggerEventContext& context) override;
    int64_t GetCurrentTimestamp() override;
    bool RequestEventPicture(int, const std::string&, const std::string&) override { return true; }
    std::string GetFileMd5(const std::string& path) override;
    std::string GetStringMd5(std::string_view text) override;
    EventTriggerRuntimeConfig GetEventTriggerRuntimeConfig() override;
    bool UploadEventPicture(const std::string&, const std::string&) override { return true; }
    bool ReportEventTrigger(const EventTriggerReport& report) override;
    void OnEventTriggerAck(const std::string& traceId, bool success) override;
    void Log(LogLevel level, const char* file, const char* function, int line, const std::string& message) override;

private:
    std::shared_ptr<EventTriggerRuleManager> Engine() const;
    static void TakeUpPendingRules(EventTriggerRuleManager& engine);

    PendingTraceIds m_pendingTraceIds;
    CLock m_baselineLock;
    std::optional<std::array<int, kRelayCount>> m_doorStatusBaseline;
    mutable CLock m_engineLock;
    std::shared_ptr<EventTriggerRuleManager> m_engine;
};

inline CEventTriggerRuleControl* GetEventTriggerRuleControl() {
    return CEventTriggerRuleControl::GetInstance();
}
