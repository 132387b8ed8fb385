// What an input sets off besides its relays: action URL, e-mail, emergency, and the alarms of a door.

#include <cstdint>
#include <limits>

#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "common/Message.h"
#include "common/items/Alarms.h"
#include "common/items/Inputs.h"
#include "common/items/Status.h"
#include "common/messages/Door.h"
#include "core/DoorControl.h"
#include "doors/AlarmControl.h"
#include "doors/InputControl.h"
#include "doors/RelayControl.h"
#include "events/ActionUrlControl.h"
#include "events/ActivityControl.h"
#include "events/EventLogControl.h"
#include "management/DclientControl.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "schedules/EmergencyRuleConfigControl.h"

namespace {

constexpr int kLongestDoorOpenTimeout = 300;

// The local emergency action; larger values are minutes.
constexpr int kNoEmergencyAction = 0;
constexpr int kUnlockUntilEnded = 1;
static_assert(uint64_t{item::kMaxLocalEmergencyMinutes} * kSecondsPerMinute * kTicksPerSecond <=
              std::numeric_limits<uint32_t>::max());

int ActionUrlOf(int input) {
    return IsExitButton(input) ? ACTION_URL_INPUT + IndexInKind(input) : ACTION_URL_INPUT6 + SensorIndex(input);
}

void LogInputEvent(EventLogType type, int input) {
    const EVENT_LOG_EXT_DATA_T source = InputEventSource(input + 1);
    GetEventLogControl()->AddEx(type, event_status::kOccurred, std::to_string(input + 1), &source);
}

void RequestEmail() {
    char path[129];
    CopyText(path, CInputControl::GetSnapshotPath(CInputControl::SnapshotKind::Smtp));
    PostToLoop(MSG_CTRL_DOORPHONE_ACTION_EMAIL, kActionByInput, 0, path, sizeof path);
}

bool CheckInput(bool valid) {
    if (!valid)
        kt_log_info("[%s-%s-%d], Input Id is invalid.\n", KT_HERE);
    return valid;
}

int FirstRegisteredAccount() {
    const std::optional<int> account = CCallLogic::FirstRegisteredAccount();
    if (account)
        kt_log_info("Account %d registered", *account);
    return account.value_or(0);
}

}  // namespace

void CInputControl::OnActionEvent(int input) const {
    const Input& state = m_inputs[input];
    if (state.actionUrl)
        CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(ActionUrlOf(input));
    if (state.email)
        RequestEmail();
    if (!state.opensDoors)
        return;

    CEmergencyRuleConfigControl& rules = *GetEmergencyRuleConfigControl();
    if (!rules.HasValidEmergencyRuleConfig()) {
        if (state.localEmergency)
            StartLocalEmergency(input);
    } else if (rules.OnLocalEmergencyInputTriggered(input) != 0) {
        kt_log_err("[%s-%s-%d] enqueue emergency input trigger failed, input:%d", KT_HERE, input + 1);
    }
}

void CInputControl::StartLocalEmergency(int input) const {
    kt_log_info("%s-%s-%d emergency alarm triggered, nPos = %d", KT_HERE, input);
    CDclientControl::GetInstance()->SendAlarm("This is a emergency alarm message", 0, kAlarmEmergency, 0, 0, "");
    LogInputEvent(EventLogType::EmergencyAction, input);

    if (m_localEmergencyAction == kNoEmergencyAction) {
        kt_log_info("%s: %d - %s, local action select none. \n", __FILE_NAME__, __LINE__, __func__);
        return;
    }
    GetRelayControl()->TrigByLocalEmergency(true);
    if (m_localEmergencyAction > kUnlockUntilEnded)
        CDoorControl::GetInstance()->SetTimer(TIMER_ID_LOCAL_EMERGENCY, static_cast<uint32_t>(m_localEmergencyAction) *
                                                                            kSecondsPerMinute * kTicksPerSecond);
}

void CInputControl::OnAlarmDoorOpened(int input) {
    const Input& state = m_inputs[input];
    if (!IsSensor(input)) {
        kt_log_err("%s-%s-%d, Input is invalid \n", KT_HERE);
        return;
    }
    if (!state.timeoutEnabled || state.delaySeconds < 1 || state.delaySeconds > kLongestDoorOpenTimeout) {
        kt_log_info("%s-%s-%d, m_nInputDelay is invalid \n", KT_HERE);
        return;
    }
    if (state.reportTimeout)
        GetAlarmControl()->SendTrackedAlarm(kAlarmDoorOpenedTimeout, input);
    LogInputEvent(EventLogType::AlarmDoorOpened, input);
    SetTimeAlertTriggered(input, true);
    GetAlarmControl()->AddAlarmMap(AlarmKind::TimeAlert, input);
    if (CActionUrlCtrl::GetInstance()->GetActionURLEnabled())
        CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(ACTION_URL_ALARM_DOOR_OPEN_TIMEOUT_A + SensorIndex(input));
}

/// Ends the alert of a door that has closed, or whose input or time-out was switched off.
void CInputControl::CheckTimeAlert(int input) const {
    const Input& state = m_inputs[input];
    const bool released = state.countdown < 0;
    if (state.timeAlertRaised && (released || !state.enabled || !state.timeoutEnabled))
        GetAlarmControl()->StopTimeAlertAlarm(input, false, released && state.closeAtRestore);
}

void CInputControl::StartCheckBreakIn(int input, int doorRelay) {
    if (doorRelay == 0)
        return;
    if (m_inputs[input].WorksRelays()) {
        kt_log_info(
            "[%s-%s-%d]: Input is bound to [Trigger Door] or [Close Door], cannot trigger BreakIn Alarm. InputId=%d",
            KT_HERE, input);
    } else if (m_inputs[input].breakInEnabled && !GetRelayControl()->IsOutputOpen(doorRelay - 1)) {
        SetBreakInTriggered(input, true);
        GetAlarmControl()->StartBreakInAlarm(input);
    }
}

void CInputControl::SetTimeAlertTriggered(int input, bool on) {
    if (CheckInput(IsInputIndex(input)))
        m_inputs[input].timeAlertRaised = on;
}

bool CInputControl::GetTimeAlertTriggered(int input) const {
    return IsInputIndex(input) && m_inputs[input].timeAlertRaised;
}

void CInputControl::SetBreakInTriggered(int input, bool on) {
    if (CheckInput(IsSensor(input)))
        m_inputs[input].breakInRaised = on;
}

bool CInputControl::GetAlarmBreakInTriggered(int input) const {
    return CheckInput(IsSensor(input)) && m_inputs[input].breakInRaised;
}

std::vector<int> CInputControl::GetBreakInRelayIdToInputId(int relayNumber) const {
    std::vector<int> inputs;
    for (const int input : kSensorInputs) {
        if (m_inputs[input].doorRelay == relayNumber && m_inputs[input].breakInRaised)
            inputs.push_back(input);
    }
    return inputs;
}

int CInputControl::PrepareTrackedAlarmMsg(DCLIENT_ALARM_MSG_T& msg) const {
    if (GetAlarmControl()->RegisterPendingAlarmSzID(msg.AlarmCode, msg.szID, sizeof msg.szID) == 0)
        return 0;
    kt_log_err("[%s-%s-%d], failed to register pending alarm szID, alarm_code = %u\n", KT_HERE, msg.AlarmCode);
    return -1;
}

int CInputControl::GSensorEvent(int /*value*/) const {
    if (item::kTamperAlarm.IsOn())
        GetAlarmControl()->ReportTamperAlarm();
    return 0;
}

int CInputControl::InputSipCall() const {
    if (item::kPhoneState.Get() != kPhoneIdle)
        return 1;
    const int account = FirstRegisteredAccount();
    kt_log_debug("%s:Get Avaiable SIP account %d", __func__, account);
    const std::string number = item::kInputCallNumber.Get();
    if (number.empty())
        return 0;
    return GetCallControl()->OnDialOut(account, 0, number, item::kInputCallName.Get(), kCallFlagListed, 1);
}

std::string CInputControl::GetSnapshotPath(SnapshotKind kind) {
    const char* prefix = kind == SnapshotKind::Smtp ? "smtp" : kind == SnapshotKind::Tftp ? "tftp" : "ftp";
    return Format("%s/%s-%u.jpg", kCaptureFolder, prefix, kt_gettimeofday().sec);
}
