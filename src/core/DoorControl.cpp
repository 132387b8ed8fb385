#include "core/DoorControl.h"

#include <utility>

#include "access/AntiPassbackControl.h"
#include "access/AuthenticationControl.h"
#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "access/UserDataControl.h"
#include "calls/CallLogic.h"
#include "calls/ZolpCallControl.h"
#include "common/Message.h"
#include "common/items/Controller.h"
#include "common/items/Readers.h"
#include "common/items/Status.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "core/DeviceEventControl.h"
#include "doors/AlarmControl.h"
#include "doors/InputControl.h"
#include "doors/InterlockControl.h"
#include "doors/LedControl.h"
#include "doors/LiftControl.h"
#include "doors/MediaControl.h"
#include "doors/Output12VControl.h"
#include "doors/RelayControl.h"
#include "doors/WebRelayControl.h"
#include "events/ActionEventControl.h"
#include "events/ActionURIControl.h"
#include "events/DoorHistoryControl.h"
#include "events/EventReportControl.h"
#include "events/EventTriggerRuleControl.h"
#include "events/FTPControl.h"
#include "events/HttpControl.h"
#include "events/OfflineDataControl.h"
#include "events/SMTPControl.h"
#include "events/TFTPControl.h"
#include "platform/util/Log.h"
#include "readers/Osdp485Control.h"
#include "readers/RFCardControl.h"
#include "readers/RS485Control.h"
#include "readers/WiegandControl.h"
#include "schedules/EmergencyRuleConfigControl.h"
#include "schedules/RelaySchedule.h"

namespace {

constexpr int kRingModePrompt = 2;
constexpr Duration kRelaySchedulePeriod = 500ms;
constexpr uint32_t kPromptedDoorCount = 3;

void StartUploaders() {
    GetSMTPControl()->Init();
    GetTFTPControl()->Start();
    GetFTPControl()->Start();
    GetHttpControl()->Start();
}

/// The administrator's card mode ends with the run that entered it, before any reader is read.
void EndAdminCardMode() {
    item::kAdminCardMode.Set(0);
    SaveAndAnnounceSection(section::kDoor);
}

void StartReporting() {
    COfflineDataControl::GetInstance()->Init();
    CEventReportControl::GetInstance()->Init();
    GetEventTriggerRuleControl()->Init();
}

}  // namespace

CDoorControl::CDoorControl() : m_nDtmfWhiteList(item::kDtmfWhiteList.IsOn()) {}

int CDoorControl::Init() {
    EndAdminCardMode();
    InitWatchdog();
    GetRS485Control()->Init();
    GetDeviceEventControl()->Init();
    StartUploaders();
    GetRelayControl()->Init();
    GetInputControl()->Init();
    GetWiegandControl()->Init();
    GetICKeyControl()->Init();
    GetPrivateKeyControl()->Init();
    GetLedControl()->Init();
    GetWebRelayControl()->Init();
    GetDoorHistoryControl()->Init();
    GetActionEventControl()->Init();
    GetActionURIControlInstance()->Init();
    GetAlarmControl()->Init();
    GetUserDataControl()->Start();
    GetUserControl()->TakeUpImport();
    GetICKeyControl()->TakeUpImport();
    GetOutput12VControl()->Init();
    GetLiftControl()->Init();
    OnSetExternelLed();
    GetOsdp485Control()->Init();
    StartReporting();
    GetEmergencyRuleConfigControl()->Init();
    GetMediaControl()->Init();
    CAntiPassbackControl::GetInstance()->Init();
    CInterlockControl::GetInstance()->Init();
    GetAuthenticationControl()->Init();
    // Last, since a card that waits as the device starts is read at once: what decides and records it is ready.
    GetRFCardControl()->Init();
    GetRelayScheduleInstance()->Start();
    return m_relayScheduleThread.Start("RelaySchedule", OnRelayScheduleRun) ? 0 : -1;
}

void CDoorControl::ReloadCfg() {
    m_nDtmfWhiteList = item::kDtmfWhiteList.IsOn();
    m_nCloudServerType = CZolpCallControl::GetInstance()->GetCloudServerType();
    CInterlockControl::GetInstance()->ReloadCfg();
}

void CDoorControl::OnRelayScheduleRun() {
    GetRelayScheduleInstance()->ReloadCfg();
    GetRelayScheduleInstance()->ReloadSchedule();
    GetRelayScheduleInstance()->ReloadCloudSchedule();

    CRelayControl* relays = GetRelayControl();
    do {
        relays->CheckRelayScheduleUpdate();
        for (int relay = 0; relay < kRelayCount; ++relay) {
            if (relays->GetRelayOpenStatus(relay) == kRelayDoor)
                relays->CheckRelaySchedule(relay);
        }
    } while (Worker::Sleep(kRelaySchedulePeriod));
}

void CDoorControl::OnSetExternelLed() {
    GetLedControl()->SetLedState(kLedRunning, LED_STATE_BLINK, kLedBlinkMs, kLedBlinkMs);
    GetLedControl()->SetLedState(kLedSpare, LED_STATE_OFF);
    UpdateNetworkLed();
}

void CDoorControl::UpdateNetworkLed() {
    const bool isUp = item::kTunnelState.Get() == kTunnelUp;
    GetLedControl()->SetLedState(kLedPlatform, isUp ? LED_STATE_ON : LED_STATE_OFF);
}

const DEVICE_GROUP_T* CDoorControl::GetCloudDevList() {
    return CZolpCallControl::GetInstance()->GetZOLPDevInfoList();
}

int CDoorControl::OnOpenDoor(uint32_t doorIndex) {
    if (doorIndex >= kPromptedDoorCount)
        return -1;
    kt_log_info("%s: nDoorIndex=%d  ", __func__, static_cast<int>(doorIndex));
    const std::optional<Duration> previous = std::exchange(m_lastOpenDoor, Clock::Uptime());
    if (previous && *m_lastOpenDoor - *previous <= 1s)
        return 0;

    GetCallLogicInstance()->PlayRing(true, kRingModePrompt, "/config/Door/Media/openlocksuccess.wav");
    static constexpr char kNotice[] = "Open Lock Success";
    CControl::GetActive()->PostMessage(MSG_INFO_DOOR_NOTICE, kTicksPerSecond, 0, kNotice, sizeof kNotice);
    return 0;
}
