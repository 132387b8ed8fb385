#include <algorithm>

#include "common/records/Relay.h"
#include "events/EventLogControl.h"
#include "events/EventTriggerRuleControl.h"

// How the device's events become the rule engine's.

namespace {

using enum EventLogType;
using namespace event_status;

constexpr struct {
    EventLogType type;
    int status;
    TriggerCode code;
} kTriggerCodes[] = {
    {TamperChange, kOccurred, TriggerCode::TamperAlarm},
    {EmergencyAction, kOccurred, TriggerCode::EmergencyAction},
    {BreakInAlarm, kOccurred, TriggerCode::BreakInAlarm},
    {AlarmDoorOpened, kOccurred, TriggerCode::DoorOpenAlarm},
    {RelayStateChange, kSensorTriggered, TriggerCode::DoorOpened},
    {RelayStateChange, kSensorReleased, TriggerCode::DoorClosed},
    {RelayStateChange, kOpenedByInput, TriggerCode::OpenedByInput},
    {RelayStateChange, kHoldOpenBegan, TriggerCode::HoldOpenBegan},
    {RelayStateChange, kHoldOpenEnded, TriggerCode::HoldOpenEnded},
    {RelayStateChange, kLockdownBegan, TriggerCode::LockdownBegan},
    {RelayStateChange, kLockdownEnded, TriggerCode::LockdownEnded},
    {PinAttempt, kOccurred, TriggerCode::PinAttempt},
    {CardAttempt, kOccurred, TriggerCode::CardAttempt},
    {InvalidDoorAccess, kOccurred, TriggerCode::InvalidAccess},
};

/// The codes whose inputs the rules count in their own way.
constexpr TriggerCode kInputCodes[] = {
    TriggerCode::DoorOpened,    TriggerCode::DoorClosed,  TriggerCode::BreakInAlarm,  TriggerCode::DoorOpenAlarm,
    TriggerCode::OpenedByInput, TriggerCode::InputActive, TriggerCode::InputInactive, TriggerCode::EmergencyAction,
};

/// That count: door sensors from 5, exit buttons from 9, auxiliary inputs from 13.
constexpr int kRuleInputNumbers[kInputCount] = {5, 9, 6, 10, 7, 11, 8, 12, 13, 14, 15, 16};

std::optional<TriggerCode> InputCode(const EventTriggerEventContext& context) {
    if (!context.bHasState || (context.nState != 0 && context.nState != 1))
        return std::nullopt;
    return context.nState == 1 ? TriggerCode::InputActive : TriggerCode::InputInactive;
}

std::optional<TriggerCode> CodeOf(EventLogType type, int status, const EventTriggerEventContext& context) {
    if (type == InputChange || type == DpsChange || type == AuxChange)
        return InputCode(context);
    if ((type == PinAttempt || type == CardAttempt) && context.szCredential.empty())
        return std::nullopt;
    for (const auto& row : kTriggerCodes) {
        if (row.type == type && row.status == status)
            return row.code;
    }
    return std::nullopt;
}

void AddDoorRelayStatusChangeEventLog(int relay, int oldStatus, int newStatus) {
    if (oldStatus == newStatus)
        return;
    const EVENT_LOG_EXT_DATA_T ext = DoorEventSource(relay + 1);
    const auto logIf = [&](bool happened, int state) {
        if (happened)
            GetEventLogControl()->AddEx(RelayStateChange, state, std::string(1, RelayLetter(relay)), &ext);
    };
    logIf(oldStatus == kDoorHeldOpen, kHoldOpenEnded);
    logIf(oldStatus == kDoorLockedDown, kLockdownEnded);
    logIf(newStatus == kDoorHeldOpen, kHoldOpenBegan);
    logIf(newStatus == kDoorLockedDown, kLockdownBegan);
}

}  // namespace

std::optional<EventTriggerEvent> CEventTriggerRuleControl::ConvertEventLogToEventTriggerEvent(
    int type, int status, const EventTriggerEventContext& context) {
    const std::optional<TriggerCode> code = CodeOf(static_cast<EventLogType>(type), status, context);
    if (!context.bValid || !code)
        return std::nullopt;
    int index = context.nSourceIndex;
    if (context.nSourceType == EventSource::Input && std::ranges::count(kInputCodes, *code) != 0) {
        if (index < 1 || index > kInputCount)
            return std::nullopt;
        index = kRuleInputNumbers[index - 1];
    }
    return EventTriggerEvent{.sourceType = context.nSourceType,
                             .sourceIndex = index,
                             .code = *code,
                             .credential = context.szCredential,
                             .perId = context.szPerID,
                             .time = context.nTimeStamp > 0 ? context.nTimeStamp : GetCurrentTimestamp(),
                             .doorLogTraceId = context.szDoorLogTraceID};
}

void CEventTriggerRuleControl::OnDoorRelayStatusReported(const DCLIENT_REPORT_DOOR_RELAY_STATUS_T& report) {
    const AutoLock lock(m_baselineLock);
    for (int relay = 0; m_doorStatusBaseline && relay < kRelayCount; ++relay)
        AddDoorRelayStatusChangeEventLog(relay, (*m_doorStatusBaseline)[relay], report.status[relay]);
    std::ranges::copy(report.status, m_doorStatusBaseline.emplace().begin());
}
