#include "doors/InputControl.h"

#include <utility>

#include "common/Message.h"
#include "common/items/Inputs.h"
#include "common/items/Relays.h"
#include "common/messages/Door.h"
#include "common/records/DoorHistory.h"
#include "core/DoorControl.h"
#include "doors/AlarmControl.h"
#include "doors/DoorLock.h"
#include "doors/InterlockControl.h"
#include "doors/LedControl.h"
#include "doors/MediaControl.h"
#include "doors/Periodic.h"
#include "doors/RelayControl.h"
#include "events/ActionUrlControl.h"
#include "events/ActivityControl.h"
#include "events/EventLogControl.h"
#include "events/EventTriggerRuleControl.h"
#include "management/DclientControl.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "schedules/EmergencyRuleConfigControl.h"

namespace {

constexpr int kTicksPerSecondOfDelay = 10;

/// The doors whose status this input reports, as "A,C".
std::string GetInputBoundRelayLetters(int input) {
    std::string letters;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (SensorNamed(item::kRelayStatusInput[relay].Get()) != input)
            continue;
        if (!letters.empty())
            letters += ',';
        letters += RelayLetter(relay);
    }
    return letters;
}

void ReportActivity(int relay, ActivityResult result, AccessFailure failure, std::string_view traceId = {}) {
    constexpr uint32_t kExitSide = 2;
    GetActivityControlInstance()->OnActivityEvent({.type = ACTIVITY_EVENT_TYPE_E::Input,
                                                   .result = result,
                                                   .initiator = RelayName(relay),
                                                   .relays = std::to_string(relay + 1),
                                                   .area = result == ActivityResult::Success ? kExitSide : 0,
                                                   .failDetailCode = failure,
                                                   .traceId = traceId});
}

}  // namespace

void CInputControl::Init() {
    {
        const DoorLock guard(m_stateLock);
        for (int input = 0; input < kInputCount; ++input)
            m_inputs[input].level = GetInputLevel(input);
    }
    if (m_thread.IsRunning())
        return;
    ReloadCfg();
    m_thread.Start("Inputs", [this] { OnThreadRun(); });
    CActionUrlCtrl::GetInstance()->Init();
}

void CInputControl::OnInputEvent(int code, int level) {
    if (code < DeviceEvent::kFirstInput || !IsInputIndex(code - DeviceEvent::kFirstInput))
        return;
    const int input = code - DeviceEvent::kFirstInput;
    LogChange(input, level);

    const DoorLock guard(m_stateLock);
    if (input == m_tamperInput) {
        GetAlarmControl()->OnAlarmEvent(0, level);
        return;
    }
    Input& state = m_inputs[input];
    if (std::exchange(state.level, level) != level)
        ReportChange(input, level);
    UpdateLedState();
    if (level != state.triggerLevel)
        OnReleased(input);
    else if (state.enabled)
        OnTriggered(input);
}

void CInputControl::LogChange(int input, int level) const {
    if (level != 0 && level != 1)
        return;
    const bool triggered = level == GetInputTrigLevel(input);
    EVENT_LOG_EXT_DATA_T source = InputEventSource(input + 1);
    source.bHasState = 1;
    source.nState = triggered;

    const EventLogType type = IsAuxInput(input)     ? EventLogType::AuxChange
                              : IsExitButton(input) ? EventLogType::InputChange
                                                    : EventLogType::DpsChange;
    EventLogControl& log = *GetEventLogControl();
    log.AddEx(type, level ? event_status::kHigh : event_status::kLow, std::to_string(IndexInKind(input) + 1), &source);
    if (const std::string doors = GetInputBoundRelayLetters(input); !doors.empty())
        log.AddEx(EventLogType::RelayStateChange,
                  triggered ? event_status::kSensorTriggered : event_status::kSensorReleased, doors, &source);
}

void CInputControl::ReportChange(int input, int level) const {
    ReportInputStatus();
    GetRelayControl()->ReportRelayStatus();
    if (level == 0 || level == 1)
        CDclientControl::GetInstance()->NotifyDeviceTriggerInput(input + 1, !level);
}

void CInputControl::UpdateLedState() const {
    bool doorInputActive = false;
    bool auxInputActive = false;
    for (int input = 0; input < kInputCount; ++input) {
        const Input& state = m_inputs[input];
        (IsAuxInput(input) ? auxInputActive : doorInputActive) |= state.enabled && state.level == state.triggerLevel;
        GetLedControl()->UpdataInputRGBState(input);
    }
    const auto show = [](LedId led, bool active) {
        GetLedControl()->SetLedState(led, active ? LED_STATE_BLINK : LED_STATE_OFF, kLedBlinkMs, kLedBlinkMs);
    };
    show(kLedDoorInputs, doorInputActive);
    show(kLedAuxInputs, auxInputActive);
}

void CInputControl::OnTriggered(int input) {
    Input& state = m_inputs[input];
    if (state.delaySeconds != 0) {
        state.countdown = int64_t{state.delaySeconds} * kTicksPerSecondOfDelay;
    } else {
        WorkRelays(input);
        OnActionEvent(input);
    }
    StartCheckBreakIn(input, state.doorRelay);
}

void CInputControl::OnReleased(int input) {
    CEmergencyRuleConfigControl& rules = *GetEmergencyRuleConfigControl();
    if (rules.HasValidEmergencyRuleConfig() && rules.OnLocalEmergencyInputRecovered(input) != 0)
        kt_log_err("[%s-%s-%d] enqueue emergency input recover failed, input:%d", KT_HERE, input + 1);
    // A press shorter than the delay still opens.
    if (IsExitButton(input))
        return;

    m_inputs[input].countdown = kIdle;
    if (IsDoorPositionSensor(input))
        CDoorControl::GetInstance()->KillTimer(TIMER_ID_DOOR_OPENED_TIMEOUT + IndexInKind(input));
    const int relay = GetRelayControl()->GetDoorIdByDoorSensorBindInputId(input);
    if (m_inputs[input].enabled && relay >= 0 && item::kRelockWhenDoorClosed[relay].IsOn())
        GetRelayControl()->RelockWhenDoorClosed(relay);
}

void CInputControl::OnThreadRun() {
    RunEvery(Duration(1s) / kTicksPerSecondOfDelay, [this] {
        const DoorLock guard(m_stateLock);
        for (int input = 0; input < kInputCount; ++input)
            Tick(input);
    });
}

void CInputControl::Tick(int input) {
    Input& state = m_inputs[input];
    if (state.countdown <= 0) {
        CheckTimeAlert(input);
    } else if (--state.countdown == 0 && state.enabled) {
        state.openedRelay = state.openRelay;
        WorkRelays(input);
        OnActionEvent(input);
        OnAlarmDoorOpened(input);
    }
}

void CInputControl::WorkRelays(int input) const {
    const Input& state = m_inputs[input];
    const int relay = GetRelayControl()->CoverInputTrigRelay(state.openRelay - 1, input);
    if (IsRelayIndex(relay))
        OpenUnlessInterlocked(relay, input);
    GetRelayControl()->CloseRelay(state.closeRelay - 1);
}

void CInputControl::OpenUnlessInterlocked(int relay, int input) const {
    // Where the platform is asked, its answer opens or refuses.
    if (CInterlockControl::GetInstance()->CheckInputRelayTrigInterlock(relay, input) == 0)
        return;
    if (GetRelayControl()->CheckRelayInterlock(relay))
        OnInputRelayInterlocked(relay, input);
    else
        TrigRelay(relay, input);
}

void CInputControl::TrigRelay(int relay, int input) const {
    const std::string traceId = CEventTriggerRuleControl::GenerateDoorLogTraceId();
    EVENT_LOG_EXT_DATA_T source = InputEventSource(input + 1);
    CopyText(source.szDoorLogTraceID, traceId);
    GetEventLogControl()->AddEx(EventLogType::RelayStateChange, event_status::kOpenedByInput,
                                std::string(1, RelayLetter(relay)), &source);

    if (GetRelayControl()->IsRelayLockDown(relay)) {
        GetMediaControl()->PlayLockDownAlarm(true);
        Record(input, relay, {.reason = AccessFailure::LockDown}, traceId);
        kt_log_info("%s-%s-%d, OPENDOOR_LOG: Type:Input, relay:%d is lockdown\n", KT_HERE, relay);
        return;
    }
    const bool withWebRelays = input != 0;
    Record(input, relay, GetRelayControl()->Trig(relay, OpenDoorMode::Input, withWebRelays), traceId);
}

void CInputControl::OnInputRelayInterlocked(int relay, int input, bool byServer) const {
    AddOpenDoorHistory(input, relay, {.reason = AccessFailure::RelayInterlock},
                       byServer ? kRefusedByServerInterlock : 0);
    ReportActivity(relay, ActivityResult::Refused, AccessFailure::RelayInterlock);
}

/// A press that shuts a bistable door lets nobody out: neither the history nor the platform hears of it.
void CInputControl::Record(int input, int relay, const RelayOutcome& outcome, std::string_view traceId) const {
    if (outcome.change == RelayOutcome::Change::Shut)
        return;
    AddOpenDoorHistory(input, relay, outcome);
    ReportActivity(relay, ActivityResultOf(outcome), outcome.reason, traceId);
}

void CInputControl::AddOpenDoorHistory(int input, int relay, const RelayOutcome& outcome, int serverAnswer) const {
    if (!GetRelayControl()->IsDoor(relay))
        return;
    DOOR_HISTORY_DATA_T entry = NewDoorHistory(OPEN_DOOR_TYPE_E::Input, outcome.Opened(), kInputNames.at(input),
                                               GetInputTrigLevel(input) == 1 ? "High" : "Low");
    entry.AntiPassback = serverAnswer;
    entry.Failure = outcome.reason;
    CopyText(entry.Relays, std::to_string(relay + 1));
    PostToLoop(MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY, 0, 0, entry);
}

void CInputControl::ReportInputStatus() const {
    if (m_monitorType == kMonitorInputs)
        PostToLoop(MSG_CTRL_DOORPHONE_INPUT_STATUS_CHANGED);
    else if (m_monitorType == kMonitorNone)
        kt_log_debug("[%s-%s-%d], monitor type is none(0:none;1-input;2-relay)\n", KT_HERE);
    else
        kt_log_debug("[%s-%s-%d], not support monitor input status\n", KT_HERE);
}

std::string CInputControl::GetReportInputStatus() const {
    std::string digits;
    for (const int input : kExitButtonInputs) {
        if (m_inputs[input].reported && m_inputs[input].enabled)
            digits += IsTriggered(input) ? '1' : '0';
        else
            digits += '2';
    }
    return digits;
}

bool CInputControl::IsTriggered(int input) const {
    const int trigger = GetInputTrigLevel(input);
    return trigger == item::kUnknownTriggerLevel ? IsSensor(input) : GetInputLevel(input) == trigger;
}

void CInputControl::GetInputOpenStatus(bool* out, int count) const {
    if (count > kInputCount) {
        kt_log_err("%s-%s-%d:nLength:%d > %d, err", KT_HERE, count, kInputCount);
        return;
    }
    for (int input = 0; input < count; ++input)
        out[input] = IsTriggered(input);
}

int CInputControl::GetInputLevel(int input) const {
    return devctrl_get_relay_in(input + 1);
}

int CInputControl::GetInputDoorSensorMap(int sensor) {
    return sensor >= 1 && sensor <= std::ssize(kSensorInputs) ? kSensorInputs[sensor - 1] : kNoInput;
}
