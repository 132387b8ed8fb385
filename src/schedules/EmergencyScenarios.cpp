/*
 * Carries out one task that starts or ends a scenario. Under one lock, the two handlers ask the
 * stored state and the rule whether there is anything to do, store the new state and fill in
 * missing origin data. ExecuteRule then moves the lifts and serves the rule's targets, here or by
 * a request to another device. An alarm, or a restore message for a local recovery, closes the
 * task. The event id ties these steps together, and repeated commands are recognised by it.
 */
#include "common/items/Controller.h"
#include "common/items/Status.h"
#include "common/records/Alarm.h"
#include "common/records/EmergencyRequests.h"
#include "core/Utilities.h"
#include "doors/LiftControl.h"
#include "events/EventLogControl.h"
#include "management/DclientControl.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "schedules/EmergencyInputs.h"
#include "schedules/EmergencyRuleConfigControl.h"

namespace {

constexpr size_t kMessageIdLength = 63;
constexpr size_t kEventSaltLength = 10;
constexpr int kRuleRequest = 0;
constexpr int kCloudRecovery = 1;
constexpr int kNoTimeLimit = 0;

using Task = EMERGENCY_SCENARIO_TASK_T;
using Target = EMERGENCY_RULE_TARGET_INFO_T;
using Outcome = CEmergencyRuleConfigControl::Outcome;

const char* SourceOf(const Task& task) {
    return task.local ? "local" : "cloud";
}

std::string GetNormalizedLocalMac() {
    return NormalizeMac(item::kMacAddress.Get());
}

std::string GenerateEmergencyEventID() {
    // The salt keeps two events of the same second apart. With equal ids, the second one's command
    // could pass for a repeat and be left undone.
    const std::string salt =
        RandomText("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", kEventSaltLength);
    return "EmergencyTrigger-" + Md5Text(GetNormalizedLocalMac() + std::to_string(Clock::WallSeconds()) + salt);
}

std::string GenerateEmergencyMsgUUID() {
    return RandomText("0123456789ABCDEF", kMessageIdLength);
}

// Fills only what is empty, so a cloud task keeps the id and sender it came with. The id is
// settled here once, before lifts, doors and alarm are given it.
void FillInOrigin(Task& task) {
    if (task.eventId.empty())
        task.eventId = GenerateEmergencyEventID();
    if (task.initiator.empty())
        task.initiator = item::kDeviceLocation.Get();
    if (task.mac.empty())
        task.mac = GetNormalizedLocalMac();
}

/// The rule to run for a trigger; nothing, after logging why, when there is nothing to do.
std::optional<EMERGENCY_RULE_INFO_T> RuleToStart(int input, bool local) {
    const std::optional<EmergencyScenarioState> state = cfg_get_emrule_state(input);
    std::optional<EMERGENCY_RULE_INFO_T> rule = cfg_get_emrule_by_input(input);
    // Without a stored state a trigger goes ahead, as no scenario is known to be active.
    // AutoLinkDoor holds back this device's own input alone: a cloud task for the same rule still
    // runs.
    if (state && state->active)
        kt_log_info("[%s-%s-%d] emergency scenario already active, input=%d", KT_HERE, input);
    else if (!rule)
        kt_log_info("[%s-%s-%d] no emergency rule found for input=%d", KT_HERE, input);
    else if (local && !rule->autoLinkDoor)
        kt_log_info("[%s-%s-%d] skip local input trigger: AutoLinkDoor is disabled, input=%d", KT_HERE, input);
    else
        return rule;
    return std::nullopt;
}

/// Without a state the scenario counts as active: a lockdown that began before a restart must still be ended.
std::optional<EMERGENCY_RULE_INFO_T> RuleToEnd(int input, bool local) {
    const std::optional<EmergencyScenarioState> state = cfg_get_emrule_state(input);
    std::optional<EMERGENCY_RULE_INFO_T> rule = cfg_get_emrule_by_input(input);
    // With AutoRecover off, a scenario outlasts the recovery of its local input, and the cloud can
    // still end it.
    if (state && !state->active)
        kt_log_info("[%s-%s-%d] emergency scenario already inactive, input=%d", KT_HERE, input);
    else if (!rule)
        kt_log_info("[%s-%s-%d] no emergency rule found for recover input=%d", KT_HERE, input);
    else if (local && !rule->autoRecover)
        kt_log_info("[%s-%s-%d] skip local input recover: AutoRecover is disabled, input=%d", KT_HERE, input);
    else
        return rule;
    return std::nullopt;
}

EmergencyCommand CommandFor(EmergencyType type, Task::Kind kind) {
    // Whatever is not Egress is taken as a lockdown, which relies on MakeRule admitting no third
    // type.
    if (type == EmergencyType::Egress)
        return kind == Task::Kind::Trigger ? EmergencyCommand::KeepOpen : EmergencyCommand::Close;
    return kind == Task::Kind::Trigger ? EmergencyCommand::LockdownOn : EmergencyCommand::LockdownOff;
}

bool IsLocalTargetMatched(const Target& target, std::string_view ownMac) {
    // Without the test for empty, a device that does not know its own address would take a target
    // with an empty one for itself.
    return !ownMac.empty() && NormalizeMac(target.mac) == ownMac;
}

const char* LockdownModeOf(EmergencyCommand command) {
    return command == EmergencyCommand::LockdownOn ? kLockdownOn : kLockdownOff;
}

/// 0 when it was carried out.
int ExecuteHere(EmergencyCommand command, const Target& target, const Task& task, std::string_view messageId) {
    CDclientControl& link = *CDclientControl::GetInstance();
    if (command == EmergencyCommand::KeepOpen)
        return link.HandleEmergencyKeepOpenDoor(kRuleRequest, task.initiator, task.mac, messageId, target.relays,
                                                target.securityRelays, kNoTimeLimit, task.eventId, task.local);
    if (command == EmergencyCommand::Close)
        return link.HandleEmergencyCloseDoor(task.local ? kRuleRequest : kCloudRecovery, task.initiator, task.mac,
                                             messageId, target.relays, target.securityRelays, task.eventId, task.local);
    return link.HandleLockdownDoor(LockdownModeOf(command), target.relays);
}

/// Carries the command out here unless it repeats; a lockdown is stored and acknowledged after the request lock.
void ExecuteHereUnlessRepeated(CEmergencyRuleConfigControl& rules, EmergencyCommand command, const Target& target,
                               const Task& task) {
    const std::string messageId = GenerateEmergencyMsgUUID();
    bool carriedOut = false;
    // The callback's result decides whether the command is remembered as carried out. `carriedOut`
    // keeps it for the acknowledgement, because the return value tells only whether the command
    // was a repeat.
    const bool handled = rules.CarryOutUnlessRepeated(
        task.eventId, command, [&] { return carriedOut = ExecuteHere(command, target, task, messageId) == 0; });
    // A lockdown that was refused is acknowledged too, with `carriedOut` false; a repeat is not
    // acknowledged again.
    if (handled && (command == EmergencyCommand::LockdownOn || command == EmergencyCommand::LockdownOff))
        CDclientControl::GetInstance()->AcknowledgeLockdownDoor(LockdownModeOf(command), task.initiator, task.mac,
                                                                messageId, task.eventId, target.relays,
                                                                target.securityRelays, task.local, carriedOut);
}

void RequestOfOtherDevice(EmergencyCommand command, const Target& target, const Task& task) {
    CDclientControl& link = *CDclientControl::GetInstance();
    // Puts the arguments that the three requests share in front and the particular ones last, so
    // these member functions must keep that common order. A new message id is made for each
    // request, while the event id stays the same.
    const auto send = [&](auto request, auto... particulars) {
        (link.*request)(target.ip, target.relays, target.securityRelays, task.eventId, task.local, task.initiator,
                        task.mac, GenerateEmergencyMsgUUID(), target.mac, particulars...);
    };
    if (command == EmergencyCommand::KeepOpen)
        send(&CDclientControl::SendLanEmergencyKeepOpenDoor, kRuleRequest, kNoTimeLimit);
    else if (command == EmergencyCommand::Close)
        send(&CDclientControl::SendLanEmergencyCloseDoor, task.local ? kRuleRequest : kCloudRecovery);
    else
        send(&CDclientControl::SendLanLockdownDoor, LockdownModeOf(command));
}

void ExecuteEmergencyElevatorControl(bool open, const std::string& eventId) {
    // The lifts come from a list of their own and not from the rule's targets, so one rule with
    // EnableAllFloor moves the whole list.
    const std::vector<EMERGENCY_ELEVATOR_CONTROL_INFO_T> lifts = cfg_get_emrule_elevators();
    if (lifts.empty())
        kt_log_info("[%s-%s-%d] no emergency elevator config found", KT_HERE);
    for (const auto& [mac, ip, floors] : lifts) {
        if (open)
            GetLiftControl()->OnEmergencyOpenFloorsByConfig(mac, ip, floors, eventId);
        else
            GetLiftControl()->OnEmergencyCloseFloorsByConfig(mac, ip, floors, eventId);
    }
}

void LogLocalTrigger(int input) {
    const EVENT_LOG_EXT_DATA_T origin = InputEventSource(input);
    GetEventLogControl()->AddEx(EventLogType::EmergencyAction, event_status::kOccurred, std::to_string(input), &origin);
}

}  // namespace

Outcome CEmergencyRuleConfigControl::HandleEmergencyScenarioTriggered(Task task) {
    // Held until the requests and the alarm are done, so that checking the state and changing it
    // are one step: a second trigger of the input waits, and then finds the scenario active.
    const AutoLock guard(m_scenarioLock);
    // Index 0 is input 1, and index 11 is input 12. Rules, states and the event log take the
    // number from 1, the alarm messages the index from 0.
    const int input = task.inputIndex + 1;
    const std::optional<EMERGENCY_RULE_INFO_T> rule = RuleToStart(input, task.local);
    if (!rule)
        return Outcome::NothingToDo;
    // Stored before any door moves. Were the doors opened first and the storing failed, a state
    // still stored as inactive would make RuleToEnd turn the recovery away, and the doors would
    // stay open.
    if (cfg_set_emrule_state(input, true, SourceOf(task)) != 0) {
        kt_log_err("[%s-%s-%d] set emergency scenario state active failed, input=%d", KT_HERE, input);
        return Outcome::Failed;
    }

    FillInOrigin(task);
    kt_log_info("[%s-%s-%d] emergency triggered, source=%s, input=%d, eventId=%s, type=%d, action=%s", KT_HERE,
                SourceOf(task), input, task.eventId.c_str(), static_cast<int>(rule->type), rule->action.c_str());
    if (task.local)
        LogLocalTrigger(input);
    // ExecuteRule gives back no result, so `Done` means that the rule was run, not that the doors
    // obeyed.
    ExecuteRule(*rule, Task::Kind::Trigger, task);
    kt_log_info("%s-%s-%d: send alarm to input %d, eventId %s.\n", KT_HERE, task.inputIndex, task.eventId.c_str());
    CDclientControl::GetInstance()->SendAlarm("This is a emergency alarm message", 0, kAlarmEmergency, 0, 0,
                                              task.inputIndex, task.eventId);
    return Outcome::Done;
}

Outcome CEmergencyRuleConfigControl::HandleEmergencyScenarioRecovered(Task task) {
    const AutoLock guard(m_scenarioLock);
    const int input = task.inputIndex + 1;
    const std::optional<EMERGENCY_RULE_INFO_T> rule = RuleToEnd(input, task.local);
    if (!rule)
        return Outcome::NothingToDo;
    // Stored first here too: if the doors were released while the state stayed active, RuleToStart
    // would ignore the next trigger.
    if (cfg_set_emrule_state(input, false, SourceOf(task)) != 0) {
        kt_log_err("[%s-%s-%d] set emergency scenario state inactive failed, input=%d", KT_HERE, input);
        return Outcome::Failed;
    }

    FillInOrigin(task);
    ExecuteRule(*rule, Task::Kind::Recover, task);
    // Sent for a local recovery alone, whereas the alarm of a trigger goes out whatever its
    // source.
    if (task.local)
        CDclientControl::GetInstance()->SendEmergencyAlarmRestore(kAlarmEmergency, task.inputIndex, task.eventId);
    return Outcome::Done;
}

void CEmergencyRuleConfigControl::ExecuteRule(const EMERGENCY_RULE_INFO_T& rule, Task::Kind kind, const Task& task) {
    // Lifts go before doors, and for Egress alone: EnableAllFloor has no effect on a lockdown
    // rule.
    if (rule.type == EmergencyType::Egress && rule.enableAllFloor)
        ExecuteEmergencyElevatorControl(kind == Task::Kind::Trigger, task.eventId);

    const EmergencyCommand command = CommandFor(rule.type, kind);
    const std::string ownMac = GetNormalizedLocalMac();
    for (const Target& target : rule.targets) {
        // Tested before the IP, so a target that names this device is served here even if it has
        // an IP as well. A target with neither a match nor an IP is passed over without a log
        // line.
        if (IsLocalTargetMatched(target, ownMac)) {
            ExecuteHereUnlessRepeated(*this, command, target, task);
        } else if (!target.ip.empty()) {
            RequestOfOtherDevice(command, target, task);
        }
    }
}
