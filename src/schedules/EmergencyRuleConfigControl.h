#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Lock.h"
#include "platform/config/EmergencyRules.h"
#include "platform/util/Clock.h"
#include "platform/util/Singleton.h"
#include "platform/util/WorkQueue.h"

struct DCLIENT_ALARM_MSG_T;
struct DCLIENT_ALARM_RESTORE_MSG_T;
struct DCLIENT_EMERGENCY_SCENARIO_SYNC_T;

/// What an emergency asks of a device's doors.
enum class EmergencyCommand { KeepOpen = 1, Close = 2, LockdownOn = 3, LockdownOff = 4 };

/// A request to start or end the scenario of an input.
struct EMERGENCY_SCENARIO_TASK_T {
    enum class Kind { Recover = 0, Trigger = 1 };

    Kind kind = Kind::Trigger;
    int inputIndex = 0;  ///< 0 to 11.
    bool local = true;   ///< From this device's input, and not from the cloud.
    // Where these are empty, a new id and this device's own are used.
    std::string eventId;
    std::string initiator;
    std::string mac;
};

/// Runs the site's emergency rules: an input or the cloud starts a scenario, which opens or locks down doors on this
/// device and on others, once, until it is ended. Any thread may call it; scenarios run one by one on its worker.
class CEmergencyRuleConfigControl : public Singleton<CEmergencyRuleConfigControl> {
public:
    enum class Outcome { Failed = -1, NothingToDo = 0, Done = 1 };

    int Init();
    /// Drops the waiting tasks and the remembered events, and stops inputs from being routed here.
    void DeInit();

    bool HasValidEmergencyRuleConfig() const { return m_hasRules; }
    /// Replaces all rules with those of the JSON document at a device path. On -1 the old rules stay in force. Given
    /// the store's count of erasures, it takes none once an erasure has come since.
    int ImportFromFile(std::string_view path, std::optional<uint64_t> erasures = std::nullopt);
    /// The same for the text of the file at `path`, read once by the caller, which may keep the file's trigger rules
    /// along with the emergency rules.
    int ImportFromText(std::string_view text, std::string_view path, std::optional<uint64_t> erasures = std::nullopt,
                       const std::optional<PendingTriggerRules>& triggerRules = std::nullopt);

    // These queue a task, and return 0 or -1.
    int OnLocalEmergencyInputTriggered(int inputIndex);
    int OnLocalEmergencyInputRecovered(int inputIndex);
    int OnCloudEmergencyScenarioSync(const DCLIENT_EMERGENCY_SCENARIO_SYNC_T& scenario);
    int EnqueueEmergencyTask(EMERGENCY_SCENARIO_TASK_T task);

    Outcome HandleEmergencyScenarioTriggered(EMERGENCY_SCENARIO_TASK_T task);
    Outcome HandleEmergencyScenarioRecovered(EMERGENCY_SCENARIO_TASK_T task);

    /// Carries a command out through `carryOut`, which says whether it did, unless it repeats: the same command of the
    /// same event was carried out within the last 30 seconds, each repeat counting as a new one, and its opposite (the
    /// close of a keep-open, the end of a lockdown, and the other way round) has not been carried out since. A command
    /// that was refused or did nothing leaves no trace. Returns false for a repeat, which is not carried out.
    /// `lasts` is how long what it does lasts by itself (a keep-open's time limit): once that has run out, there is
    /// nothing left to repeat.
    ///
    /// Commands run one at a time, so that a request arriving twice at once is carried out once.
    bool CarryOutUnlessRepeated(std::string_view eventId, EmergencyCommand command,
                                const std::function<bool()>& carryOut, std::optional<Duration> lasts = std::nullopt);
    /// Forgets that the command was carried out, so that its event is carried out again when it comes again.
    void ForgetCarriedOut(std::string_view eventId, EmergencyCommand command);

    // A record with an event id is handed to the report queue, which resends it until it is acknowledged. `send` is
    // called once it is in the offline store.
    void ReportEmergencyAlarmOffline(const DCLIENT_ALARM_MSG_T& alarm, int inputIndex, std::function<void()> send);
    void ReportEmergencyAlarmRestoreOffline(const DCLIENT_ALARM_RESTORE_MSG_T& restore, int inputIndex,
                                            std::function<void()> send);

private:
    struct EMERGENCY_EVENT_DEDUP_CACHE_T {
        std::string eventId;
        EmergencyCommand command;
        int64_t seen;                  ///< Seconds of the uptime.
        std::optional<Duration> ends;  ///< The uptime at which what was carried out ends by itself.
    };
    /// Needs `m_recentLock`.
    bool IsRepeated(std::string_view eventId, EmergencyCommand command);
    void NoteCarriedOut(std::string_view eventId, EmergencyCommand command, std::optional<Duration> lasts);

    void OnEmergencyTaskRun();
    void ExecuteRule(const EMERGENCY_RULE_INFO_T& rule, EMERGENCY_SCENARIO_TASK_T::Kind kind,
                     const EMERGENCY_SCENARIO_TASK_T& task);

    std::atomic<bool> m_hasRules = false;
    CLock m_scenarioLock;
    CLock m_recentLock;  ///< Held while a command is carried out.
    std::vector<EMERGENCY_EVENT_DEDUP_CACHE_T> m_recent;
    /// Tasks that may wait; beyond that a task is refused, with one log line until one is taken again.
    static constexpr size_t kMaxWaitingTasks = 100;
    WorkQueue<EMERGENCY_SCENARIO_TASK_T> m_tasks{kMaxWaitingTasks};
    std::atomic<bool> m_refusing = false;
    Worker m_thread;
};

inline CEmergencyRuleConfigControl* GetEmergencyRuleConfigControl() {
    return CEmergencyRuleConfigControl::GetInstance();
}
