// Raising and stopping the three kinds of alarm.

#include "doors/AlarmControl.h"

#include "common/Message.h"
#include "common/items/Alarms.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "doors/DoorLock.h"
#include "doors/InputControl.h"
#include "doors/MediaControl.h"
#include "doors/RelayControl.h"
#include "events/ActionUrlControl.h"
#include "events/EventLogControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/NoWait.h"
#include "platform/util/Log.h"

namespace {

/// For this long a tamper alarm is not raised a second time.
constexpr int kTamperPeriodTicks = 60 * kTicksPerSecond;

constexpr int OutputBit(int relay) {
    return 1 << (relay - kDoorRelayCount);
}

/// Opens a relay, or toggles a bistable one, together with the web relays.
void Trigger(int relay) {
    GetRelayControl()->Trig(relay, OpenDoorMode::Inside, true);
}

bool IsBistable(int relay) {
    if (GetRelayControl()->GetRelayMode(relay) == kRelayBistable)
        return true;
    kt_log_info("[%s-%s-%d], Monostable state does not require reset.\n", KT_HERE);
    return false;
}

void FireBreakInUrl(int input) {
    CActionUrlCtrl& urls = *CActionUrlCtrl::GetInstance();
    if (!urls.GetActionURLEnabled())
        return;
    if (const int relay = GetRelayControl()->GetGuardedDoor(input); relay >= 0)
        urls.TriggerActionUrlEvent(ACTION_URL_RELAYABREAKINALARM + relay);
    else
        kt_log_err("[%s-%s-%d], Invalid Input value. nInputId = %d\n", KT_HERE, input);
}

}  // namespace

int AlarmControl::Init() {
    ReloadCfg();
    return 0;
}

void AlarmControl::ReloadCfg() {
    const bool tamperEnabled = item::kTamperAlarm.IsOn();
    if (m_tamperEnabled.exchange(tamperEnabled) && !tamperEnabled)
        StopTamperAlarm(false);
    ReloadDisarm();
    for (int relay = 0; relay < kRelayCount; ++relay)
        ReloadBreakIn(relay);
}

void AlarmControl::ReloadBreakIn(int relay) {
    const int input = GetRelayControl()->GetDoorSensorInput(relay);
    if (input == kNoInput)
        return;
    const int wanted = item::kBreakInOutputs[relay].Get();
    // A break-in must not open another door.
    int outputs = wanted;
    for (int output = kDoorRelayCount; output < kRelayCount; ++output) {
        if (GetRelayControl()->IsDoor(output))
            outputs &= ~OutputBit(output);
    }
    // Saved at once, so that what another process saves later takes the place of this.
    if (outputs != wanted) {
        item::kBreakInOutputs[relay].Set(outputs);
        SaveDoorSettingsInBackground();
    }
    m_breakIns[input].outputs = outputs;
    m_breakIns[input].email = item::kBreakInEmail[relay].IsOn();
}

void AlarmControl::OnAlarmEvent(int /*source*/, int level) {
    const IpcNoWait noWait;  // The exit buttons' events come on the same thread.
    if (m_lastTamperLevel.exchange(level) != 1 && level == 1 && StartTamperAlarm())
        ReportTamperAlarm();
    SendTamperState();
}

bool AlarmControl::StartTamperAlarm() {
    int inactive = 0;
    if (!m_tamperEnabled || !m_tamperTicks.compare_exchange_strong(inactive, kTamperPeriodTicks))
        return false;
    kt_log_info("[%s--%s] TamperAlarm Start", __FILE_NAME__, __func__);
    GetMediaControl()->PlayAlarm(true);
    const EVENT_LOG_EXT_DATA_T source = DeviceEventSource();
    GetEventLogControl()->AddEx(EventLogType::TamperChange, event_status::kOccurred, {}, &source);
    if (CActionUrlCtrl::GetInstance()->GetActionURLEnabled())
        CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(ACTION_URL_TAMPERALARMTRIGGERED);
    return true;
}

void AlarmControl::ReportTamperAlarm() {
    AddAlarmMap(AlarmKind::Tamper);
    SendTrackedAlarm(kAlarmTamper);
}

void AlarmControl::OnTimer() {
    // The sound goes on when the period is over. A stop from another thread wins over this count.
    if (int ticks = m_tamperTicks; ticks > 0)
        m_tamperTicks.compare_exchange_strong(ticks, ticks - 1);
}

void AlarmControl::StopTamperAlarm(bool inMapLock) {
    kt_log_info("[%s--%s] TamperAlarm Stop", __FILE_NAME__, __func__);
    if (!inMapLock)
        SendPendingAlarmDealMsg();
    m_tamperTicks = 0;
    GetMediaControl()->PlayAlarm(false);
    GetEventLogControl()->Add(EventLogType::TamperChange, event_status::kTamperStopped);
    SendTamperState();
    DelAlarmMap(AlarmKind::Tamper, 0, inMapLock);
}

void AlarmControl::SendTamperState() const {
    ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_TAMPER_STATE, m_tamperTicks > 0, 0);
}

void AlarmControl::StartBreakInAlarm(int input) {
    if (!IsInputIndex(input))
        return;
    OpenBreakInOutputs(input);
    AddAlarmMap(AlarmKind::BreakIn, input);
    const EVENT_LOG_EXT_DATA_T source = InputEventSource(input + 1);
    GetEventLogControl()->AddEx(EventLogType::BreakInAlarm, event_status::kOccurred, std::to_string(input + 1),
                                &source);
    SendTrackedAlarm(kAlarmBreakIn, input);
    if (m_breakIns[input].email)
        PostToLoop(MSG_CTRL_DOORPHONE_ACTION_EMAIL, kActionByBreakIn);
    FireBreakInUrl(input);
}

void AlarmControl::OpenBreakInOutputs(int input) {
    const int outputs = m_breakIns[input].outputs;
    for (int relay = kDoorRelayCount; relay < kRelayCount; ++relay) {
        if ((outputs & OutputBit(relay)) && !GetRelayControl()->GetRelayDataStatus(relay)) {
            Trigger(relay);
            m_breakIns[input].openedOutputs = outputs;
        }
    }
}

void AlarmControl::StopBreakInAlarm(int input, bool inMapLock) {
    if (!IsInputIndex(input))
        return;
    if (!inMapLock)
        SendPendingAlarmDealMsg();
    GetEventLogControl()->Add(EventLogType::BreakInAlarm, event_status::kAlarmStopped, std::to_string(input + 1));
    GetInputControl()->SetBreakInTriggered(input, false);
    ResetBreakInTriggerRelay(input);
    DelAlarmMap(AlarmKind::BreakIn, input, inMapLock);
}

void AlarmControl::ResetBreakInTriggerRelay(int input) const {
    const int outputs = m_breakIns[input].openedOutputs;
    if (outputs == 0)
        kt_log_info("[%s-%s-%d], Input%d Break-In doesn't Trig Relay\n", KT_HERE, input + 1);
    for (int relay = kDoorRelayCount; relay < kRelayCount; ++relay) {
        if ((outputs & OutputBit(relay)) && IsBistable(relay) && GetRelayControl()->GetRelayDataStatus(relay) &&
            !CheckRelayIsTrigByOtherInput(relay, input))
            Trigger(relay);
    }
}

bool AlarmControl::CheckRelayIsTrigByOtherInput(int relay, int input) const {
    for (const int other : kSensorInputs) {
        if (other != input && (m_breakIns[other].openedOutputs & OutputBit(relay)) &&
            GetInputControl()->GetAlarmBreakInTriggered(other)) {
            kt_log_info("[%s-%s-%d], Output%d has also been triggered by other Input Break-in.\n", KT_HERE, relay + 1);
            return true;
        }
    }
    return false;
}

void AlarmControl::StopTimeAlertAlarm(int input, bool inMapLock, bool forceClose) {
    if (!IsInputIndex(input)) {
        kt_log_err("%s-%s-%d, Input is invalid, No Time Alert\n", KT_HERE);
        return;
    }
    if (!inMapLock)
        SendPendingAlarmDealMsg();
    GetEventLogControl()->Add(EventLogType::AlarmDoorOpened, event_status::kAlarmStopped, std::to_string(input + 1));
    GetInputControl()->SetTimeAlertTriggered(input, false);
    ResetTimeAlertTriggerOutput(input, forceClose);
    DelAlarmMap(AlarmKind::TimeAlert, input, inMapLock);
}

void AlarmControl::ResetTimeAlertTriggerOutput(int input, bool forceClose) {
    CRelayControl& relays = *GetRelayControl();
    const int relay = GetInputControl()->GetInputOpenRelay(input) - 1;
    if (relay < 0)
        kt_log_info("[%s-%s-%d], Input%d Time Alert doesn't Trig Relay\n", KT_HERE, input + 1);
    else if (forceClose && relays.GetRelayMode(relay) == kRelayMonostable)
        relays.ForceCloseRelay(relay);
    else if (IsBistable(relay) && relays.GetRelayDataStatus(relay))
        Trigger(relay);
}
