#include "events/EventTriggerRuleControl.h"

#include "common/items/Management.h"
#include "common/messages/Management.h"
#include "core/Utilities.h"
#include "events/ActivityControl.h"
#include "events/EventReportControl.h"
#include "events/ManagementReports.h"
#include "platform/config/EmergencyRules.h"
#include "platform/config/Store.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"

namespace {

constexpr const char* kRuleDatabasePath = "/config/Door/Key/EventTriggerRule.db";
constexpr EventTriggerDeviceProfile kProfile{.relayCount = kRelayCount, .securityRelayCount = 0, .inputCount = 16};
constexpr size_t kMaxDigestedLength = 127;

DCLIENT_REPORT_EVENT_TRIGGER_T MessageOf(const EventTriggerReport& report) {
    int64_t time = report.timeStamp;
    ConvertToUTC(&time);
    DCLIENT_REPORT_EVENT_TRIGGER_T message{.nEventType = static_cast<int32_t>(report.code),
                                           .nIsCloudTriggerRule = report.isCloudRule,
                                           .nRelayType = report.relayType};
    CopyText(message.szEventUUID, report.eventUuid);
    CopyText(message.szIndex, std::to_string(report.index));
    CopyText(message.szPerID, report.perId);
    CopyText(message.szPicName, report.picName);
    CopyText(message.szTCPicName, report.tcPicName);
    CopyText(message.szTraceID, report.traceId);
    CopyText(message.szDoorLogTraceID, report.doorLogTraceId);
    CopyText(message.szTimeStamp, std::to_string(time));
    return message;
}

ReportFields FieldsOf(const DCLIENT_REPORT_EVENT_TRIGGER_T& message) {
    return {{"EventType", std::to_string(message.nEventType)},
            {"IsCloudTriggerRule", std::to_string(message.nIsCloudTriggerRule)},
            {"EventUUID", message.szEventUUID},
            {"Index", message.szIndex},
            {"RelayType", std::to_string(message.nRelayType)},
            {"PerID", message.szPerID},
            {"PicName", message.szPicName},
            {"TCPicName", message.szTCPicName},
            {"TraceID", message.szTraceID},
            {"DoorLogTraceID", message.szDoorLogTraceID},
            {"TimeStamp", message.szTimeStamp}};
}

}  // namespace

bool CEventTriggerRuleControl::Init() {
    if (Engine())
        return true;
    std::shared_ptr engine = CreateEventTriggerRuleManager(*this);
    if (!engine->Initialize(
            {.databasePath = kRuleDatabasePath, .pictureFolder = kCaptureFolder, .profile = kProfile})) {
        kt_log_err("[%s-%s-%d] initialize EventTriggerRule manager failed, db:%s\n", KT_HERE, kRuleDatabasePath);
        return false;
    }
    kt_log_info("%s-%s-%d: init EventTriggerRule manager success\n", KT_HERE);
    TakeUpPendingRules(*engine);
    const AutoLock lock(m_engineLock);
    m_engine = std::move(engine);
    return true;
}

/// A rule file whose emergency rules were stored, and whose trigger rules a power cut kept from their store.
void CEventTriggerRuleControl::TakeUpPendingRules(EventTriggerRuleManager& engine) {
    const std::optional<PendingTriggerRules> pending = cfg_get_pending_trigger_rules();
    if (!pending)
        return;
    kt_log_warn("[%s-%s-%d] the trigger rules of version %s are taken up again", KT_HERE, pending->version.c_str());
    // The file is kept already, and in force even where the engine's store still refuses its rules.
    engine.UpdateRuleConfig(pending->file, {.version = pending->version,
                                            .source = std::string(kCloudRuleSource),
                                            .alongWith = [] { return true; },
                                            .whenStored = [] { cfg_forget_pending_trigger_rules(); }});
}

void CEventTriggerRuleControl::DeInit() {
    if (const auto engine = Engine())
        engine->Stop();
    const AutoLock lock(m_engineLock);
    m_engine.reset();
}

std::shared_ptr<EventTriggerRuleManager> CEventTriggerRuleControl::Engine() const {
    const AutoLock lock(m_engineLock);
    return m_engine;
}

bool CEventTriggerRuleControl::Forget() {
    m_pendingTraceIds.Clear();
    const auto engine = Engine();
    return !engine || engine->Forget();
}

bool CEventTriggerRuleControl::UpdateRuleConfigFromCloud(std::string_view text, std::string_view md5,
                                                         std::optional<uint64_t> erasures,
                                                         std::function<bool()> alongWith) {
    const auto engine = Engine();
    if (!engine) {
        kt_log_err("%s-%s-%d: UpdateRuleConfigFromCloud failed\n", KT_HERE);
        return false;
    }
    // A factory reset erases the store before it makes the engine forget its rules.
    const auto mayReplace = [erasures] { return !erasures || *erasures == ConfigStore().Erasures(); };
    return engine->UpdateRuleConfig(text, {.version = std::string(md5),
                                           .source = std::string(kCloudRuleSource),
                                           .mayReplace = mayReplace,
                                           .alongWith = std::move(alongWith),
                                           .whenStored = [] { cfg_forget_pending_trigger_rules(); }});
}

TriggerResult CEventTriggerRuleControl::OnEventLogTriggered(EventLogType type, int status,
                                                            const EventTriggerEventContext& context) {
    const auto engine = Engine();
    return engine ? engine->HandleEventLog(static_cast<int>(type), status, context) : TriggerResult::NotReady;
}

void CEventTriggerRuleControl::NotifyReportEventTriggerAck(std::string_view traceId, bool success) {
    if (const auto engine = Engine(); engine && !traceId.empty())
        engine->AcknowledgeReport(std::string(traceId), success);
}

namespace {

bool SendEventTrigger(const DCLIENT_REPORT_EVENT_TRIGGER_T& message) {
    if (const int result = ipc_send(peer::kManagement, MSG_P2D_EVENT_TRIGGER_REPORT, 0, 0, message); result != 0) {
        kt_log_err("[%s-%s-%d] report EventTrigger failed, ret:%d, eventType:%d, eventUuid:%s, traceId:%s\n", KT_HERE,
                   result, message.nEventType, message.szEventUUID, message.szTraceID);
        return false;
    }
    kt_log_info(
        "[%s-%s-%d] report EventTrigger success, eventType:%d, eventUuid:%s, traceId:%s, picName:%s, tcPicName:%s\n",
        KT_HERE, message.nEventType, message.szEventUUID, message.szTraceID, message.szPicName, message.szTCPicName);
    return true;
}

}  // namespace

bool CEventTriggerRuleControl::ReportEventTrigger(const EventTriggerReport& report) {
    const DCLIENT_REPORT_EVENT_TRIGGER_T message = MessageOf(report);
    if (report.traceId.empty())
        return SendEventTrigger(message);
    // Sent once it is in the offline store, so that a failed send loses nothing.
    CEventReportControl::GetInstance()->AddReportLogNode(message.szTraceID, OFFLINE_DATA_TYPE::EventTrigger,
                                                         FieldsOf(message), [message] { SendEventTrigger(message); });
    return true;
}

void CEventTriggerRuleControl::OnEventTriggerAck(const std::string& traceId, bool success) {
    kt_log_err("[%s-%s-%d] EventTrigger ack reserved, traceId:%s, success:%d\n", KT_HERE, traceId.c_str(), success);
    if (success)
        CEventReportControl::GetInstance()->NotifyReportLogAck(traceId);
}

int64_t CEventTriggerRuleControl::GetCurrentTimestamp() {
    return Clock::WallSeconds();
}

std::string CEventTriggerRuleControl::GetFileMd5(const std::string& path) {
    const std::optional<std::string> content = path.empty() ? std::nullopt : ReadFile(path);
    return content ? Md5Text(*content) : "";
}

std::string CEventTriggerRuleControl::GetStringMd5(std::string_view text) {
    return text.empty() ? "" : Md5Text(text.substr(0, kMaxDigestedLength));
}

EventTriggerRuntimeConfig CEventTriggerRuleControl::GetEventTriggerRuntimeConfig() {
    return {.deviceId = item::kDeviceId.Get()};
}

void CEventTriggerRuleControl::Log(LogLevel level, const char* file, const char* function, int line,
                                   const std::string& message) {
    const auto log = level == LogLevel::Error ? kt_log_err : kt_log_info;
    log("%s-%s-%d:%s\n", file, function, line, message.c_str());
}
