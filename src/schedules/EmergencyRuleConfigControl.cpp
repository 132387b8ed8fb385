#include "schedules/EmergencyRuleConfigControl.h"

#include <algorithm>

#include "common/records/Alarm.h"
#include "common/records/EmergencyRequests.h"
#include "core/Utilities.h"
#include "events/EventReportControl.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "schedules/EmergencyInputs.h"
#include "schedules/EmergencyRuleDocument.h"

namespace {

constexpr int kDuplicateWindowSeconds = 30;

using Task = EMERGENCY_SCENARIO_TASK_T;

EmergencyCommand OppositeOf(EmergencyCommand command) {
    switch (command) {
    case EmergencyCommand::KeepOpen:
        return EmergencyCommand::Close;
    case EmergencyCommand::Close:
        return EmergencyCommand::KeepOpen;
    case EmergencyCommand::LockdownOn:
        return EmergencyCommand::LockdownOff;
    case EmergencyCommand::LockdownOff:
        return EmergencyCommand::LockdownOn;
    }
    return command;
}

std::optional<EmergencyRuleDocument> LoadDocument(const std::string& content, const std::string& path) {
    if (content.empty()) {
        kt_log_err("[%s-%s-%d] load file failed:%s", KT_HERE, path.c_str());
        return std::nullopt;
    }
    std::optional<EmergencyRuleDocument> document = ParseRoot(content);
    if (!document)
        kt_log_err("[%s-%s-%d] parse root failed:%s", KT_HERE, path.c_str());
    return document;
}

std::string UIntToDecString(uint32_t value) {
    return std::to_string(value);
}

std::string GetTimeStampString() {
    uint32_t now = 0;
    GetTimeStamp(&now);
    return UIntToDecString(now);
}

/// Adds what an alarm and its restore have in common, and queues the report under its sequence number.
void ReportOffline(ReportFields fields, uint32_t sequence, int alarmCode, std::string_view eventId, int inputIndex,
                   std::function<void()> send) {
    if (eventId.empty())
        return send();
    fields.insert({{"Time", GetTimeStampString()},
                   {"AlarmCode", UIntToDecString(alarmCode)},
                   {"MsgSeq", UIntToDecString(sequence)},
                   {"EventID", std::string(eventId)},
                   {"Input", GetInputName(inputIndex)}});
    CEventReportControl::GetInstance()->AddReportLogNode(UIntToDecString(sequence), OFFLINE_DATA_TYPE::EmergencyAlarm,
                                                         std::move(fields), std::move(send));
}

}  // namespace

int CEmergencyRuleConfigControl::Init() {
    if (m_thread.IsRunning())
        return 0;
    cfg_init_emrule_db();
    m_hasRules = cfg_get_emrule_count() > 0;
    return m_thread.Start("EmergencyTasks", [this] { OnEmergencyTaskRun(); }) ? 0 : -1;
}

void CEmergencyRuleConfigControl::DeInit() {
    m_hasRules = false;
    m_tasks.TakeAll();
    const AutoLock guard(m_recentLock);
    m_recent.clear();
}

int CEmergencyRuleConfigControl::ImportFromFile(std::string_view path, std::optional<uint64_t> erasures) {
    if (path.empty()) {
        kt_log_err("[%s-%s-%d] invalid file path", KT_HERE);
        return -1;
    }
    return ImportFromText(ReadFile(path).value_or(""), path, erasures);
}

int CEmergencyRuleConfigControl::ImportFromText(std::string_view text, std::string_view path,
                                                std::optional<uint64_t> erasures,
                                                const std::optional<PendingTriggerRules>& triggerRules) {
    const std::string file(path);
    const std::optional<EmergencyRuleDocument> document = LoadDocument(std::string(text), file);
    if (!document)
        return -1;
    if (cfg_replace_emrule_all(document->rules, document->lifts, erasures, triggerRules) != 0) {
        kt_log_err("[%s-%s-%d] cfg_replace_emrule_all failed", KT_HERE);
        return -1;
    }
    m_hasRules = !document->rules.empty();
    kt_log_info("[%s-%s-%d] import emergency rules success, count=%d, elevator=%d, file=%s", KT_HERE,
                static_cast<int>(document->rules.size()), static_cast<int>(document->lifts.size()), file.c_str());
    return 0;
}

int CEmergencyRuleConfigControl::OnLocalEmergencyInputTriggered(int inputIndex) {
    return EnqueueEmergencyTask({.kind = Task::Kind::Trigger, .inputIndex = inputIndex});
}

int CEmergencyRuleConfigControl::OnLocalEmergencyInputRecovered(int inputIndex) {
    return EnqueueEmergencyTask({.kind = Task::Kind::Recover, .inputIndex = inputIndex});
}

int CEmergencyRuleConfigControl::OnCloudEmergencyScenarioSync(const DCLIENT_EMERGENCY_SCENARIO_SYNC_T& scenario) {
    const std::string action(TextOf(scenario.EmergencyAction));
    const std::optional<int> input = ConvertEmergencyActionToInputInfo(ToInt(action)).bindInputIndex;
    if (!input) {
        kt_log_err("[%s-%s-%d] parse cloud trigger input failed, input=%s", KT_HERE, action.c_str());
        return -1;
    }
    if (scenario.Action != scenario.kTrigger && scenario.Action != scenario.kRecover)
        return -1;
    return EnqueueEmergencyTask(
        {.kind = scenario.Action == scenario.kTrigger ? Task::Kind::Trigger : Task::Kind::Recover,
         .inputIndex = *input - 1,
         .local = false,
         .eventId = std::string(TextOf(scenario.EventID)),
         .initiator = std::string(TextOf(scenario.Initiator)),
         .mac = std::string(TextOf(scenario.Mac))});
}

int CEmergencyRuleConfigControl::EnqueueEmergencyTask(Task task) {
    if (!m_thread.IsRunning()) {
        kt_log_err("[%s-%s-%d] emergency task thread not running", KT_HERE);
        return -1;
    }
    if (m_tasks.Push(std::move(task))) {
        m_refusing = false;
        return 0;
    }
    if (!m_refusing.exchange(true))
        kt_log_err("[%s-%s-%d] %zu emergency tasks wait: more are refused until one is taken", KT_HERE,
                   kMaxWaitingTasks);
    return -1;
}

void CEmergencyRuleConfigControl::OnEmergencyTaskRun() {
    while (std::optional<Task> task = m_tasks.Pop()) {
        if (task->kind == Task::Kind::Trigger)
            HandleEmergencyScenarioTriggered(std::move(*task));
        else
            HandleEmergencyScenarioRecovered(std::move(*task));
    }
}

bool CEmergencyRuleConfigControl::CarryOutUnlessRepeated(std::string_view eventId, EmergencyCommand command,
                                                         const std::function<bool()>& carryOut,
                                                         std::optional<Duration> lasts) {
    const AutoLock guard(m_recentLock);
    if (IsRepeated(eventId, command))
        return false;
    if (carryOut())
        NoteCarriedOut(eventId, command, lasts);
    return true;
}

bool CEmergencyRuleConfigControl::IsRepeated(std::string_view eventId, EmergencyCommand command) {
    if (eventId.empty())
        return false;
    const int64_t now = Clock::Uptime() / 1s;
    std::erase_if(m_recent, [&](const auto& entry) {
        return now - entry.seen > kDuplicateWindowSeconds || entry.ends.value_or(kForever) <= Clock::Uptime();
    });
    const auto same = std::ranges::find_if(
        m_recent, [&](const auto& entry) { return entry.eventId == eventId && entry.command == command; });
    if (same == m_recent.end())
        return false;
    same->seen = now;
    kt_log_info("[%s-%s-%d] skip duplicated event, actionType=%d, eventId=%s", KT_HERE, static_cast<int>(command),
                same->eventId.c_str());
    return true;
}

void CEmergencyRuleConfigControl::ForgetCarriedOut(std::string_view eventId, EmergencyCommand command) {
    const AutoLock guard(m_recentLock);
    std::erase_if(m_recent, [&](const auto& entry) { return entry.eventId == eventId && entry.command == command; });
}

void CEmergencyRuleConfigControl::NoteCarriedOut(std::string_view eventId, EmergencyCommand command,
                                                 std::optional<Duration> lasts) {
    if (eventId.empty())
        return;
    const EmergencyCommand opposite = OppositeOf(command);
    std::erase_if(m_recent, [&](const auto& entry) { return entry.eventId == eventId && entry.command == opposite; });
    const Duration now = Clock::Uptime();
    m_recent.push_back({std::string(eventId), command, now / 1s, lasts ? std::optional(now + *lasts) : std::nullopt});
}

void CEmergencyRuleConfigControl::ReportEmergencyAlarmOffline(const DCLIENT_ALARM_MSG_T& alarm, int inputIndex,
                                                              std::function<void()> send) {
    ReportOffline({{"MsgType", "EmergencyAlarm"},
                   {"AlarmZone", UIntToDecString(alarm.AlarmZone)},
                   {"AlarmLocation", UIntToDecString(alarm.AlarmLocation)},
                   {"AlarmCustomize", UIntToDecString(alarm.AlarmCustomize)}},
                  alarm.nSequenceNum, alarm.AlarmCode, TextOf(alarm.szEventID), inputIndex, std::move(send));
}

void CEmergencyRuleConfigControl::ReportEmergencyAlarmRestoreOffline(const DCLIENT_ALARM_RESTORE_MSG_T& restore,
                                                                     int inputIndex, std::function<void()> send) {
    ReportOffline({{"MsgType", "EmergencyAlarmRestore"}}, restore.Sequence, restore.AlarmCode, TextOf(restore.EventID),
                  inputIndex, std::move(send));
}
