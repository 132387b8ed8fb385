#include <utility>

#include "access/AuthenticationControl.h"
#include "access/DoorPass.h"
#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/Message.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/records/DoorHistory.h"
#include "common/records/FloorRequest.h"
#include "core/DeviceEventControl.h"
#include "core/DoorControl.h"
#include "core/FactoryReset.h"
#include "doors/AlarmControl.h"
#include "doors/InterlockControl.h"
#include "doors/LiftControl.h"
#include "doors/MediaControl.h"
#include "doors/RelayControl.h"
#include "doors/UserOpening.h"
#include "events/ActionEventControl.h"
#include "events/ActionURIControl.h"
#include "events/DoorHistoryControl.h"
#include "events/ThirdCamPicControl.h"
#include "management/DclientControl.h"
#include "platform/config/Users.h"
#include "platform/device/Device.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "readers/Osdp485Control.h"
#include "readers/RFCardControl.h"
#include "settings/SettingControl.h"

namespace {

/// Changes within this many ticks of the first go into one report.
constexpr uint32_t kReportDelayTicks = 3;

// How many whole seconds the reset button is held for each of its jobs.
constexpr int kAnnounceBelowSeconds = 2;
constexpr int kRebootFromSeconds = 6;
constexpr int kRebootUntilSeconds = 10;
constexpr int kFactoryResetSeconds = 17;

void OpenDoor(int relay, bool withWebRelays, const void* data, int len) {
    OpenDoorFor(relay, withWebRelays, WholeRecord<USER_DATA_T>(data, len).value_or(USER_DATA_T{}));
}

void OpenDoorsOfPass(const void* data, int len) {
    std::optional<DoorPass> pass = WholeRecord<DoorPass>(data, len);
    if (!pass)
        return;
    switch (pass->recorder) {
    case PassRecorder::Authentication:
        return GetAuthenticationControl()->OnPassAtTheDoors(*pass);
    case PassRecorder::CardKeys:
        return GetICKeyControl()->OnPassAtTheDoors(*pass);
    case PassRecorder::PinKeys:
        return GetPrivateKeyControl()->OnPassAtTheDoors(*pass);
    case PassRecorder::PublicPin:
        return GetPrivateKeyControl()->OnPublicPinAtTheDoors(*pass);
    }
}

void ReloadAccessRules() {
    GetRelayControl()->ReloadCfg();
    GetICKeyControl()->ReloadCfg();
    GetPrivateKeyControl()->ReloadCfg();
    GetAuthenticationControl()->ReloadCfg();
}

// Each of these takes the messages for one group of components, and ignores the rest.

void RouteToDoors(uint32_t msg, int wParam, int lParam, const void* data, int len) {
    switch (msg) {
    case MSG_CTRL_DOORPHONE_OPEN_DOOR:
        kt_log_info("MSG_CTRL_DOORPHONE_OPEN_DOOR");
        OpenDoor(wParam, true, data, len);
        break;
    case MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY:
        kt_log_info("MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY");
        OpenDoor(wParam, false, data, len);
        break;
    case MSG_CTRL_DOORPHONE_OPEN_DOOR_FOR_HTTP:
        if (const auto opening = WholeRecord<CInterlockControl::HttpOpening>(data, len))
            CInterlockControl::OpenForHttp(*opening);
        break;
    case MSG_CTRL_DOORPHONE_TRIG_RELAY_BY_API:
        GetRelayControl()->TrigByAPI(wParam, lParam, ApiOrderSource::New);
        break;
    case MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE:
        GetRelayControl()->ReloadAllDoorScheduleStatus();
        break;
    case MSG_CTRL_DOORPHONE_SCHEDULE_LOCKDOWN_CHANGED:
        GetRelayControl()->OnDoorScheduleLockDownChange(wParam);
        break;
    case MSG_CTRL_DOORPHONE_STOP_ALARM:
        kt_log_info("MSG_CTRL_DOORPHONE_STOP_ALARM");
        GetAlarmControl()->StopTamperAlarm(false);
        break;
    case MSG_CTRL_DOORPHONE_RELOAD_ALARM_CFG:
        GetDeviceEventControl()->ReloadCfg();
        GetAlarmControl()->ReloadCfg();
        break;
    case MSG_CTRL_DOORPHONE_SEND_LIFT_DATA:
        if (const auto request = WholeRecord<FLOOR_CTRL_DATA_T>(data, len))
            GetLiftControl()->SendLiftData(*request);
        break;
    case MSG_CTRL_DOORPHONE_EXBOARD_INPUT:
        // The twelve door inputs are all on the main board. The door monitor follows the extension board's.
        kt_log_debug("extension board input %d is at %d", wParam, lParam);
        break;
    }
}

void RouteToAccess(uint32_t msg, int wParam, int lParam, const void* data, int len) {
    switch (msg) {
    case MSG_CTRL_DOORPHONE_IMPORT_CARD:
        GetICKeyControl()->ImportCard();
        break;
    case MSG_CTRL_DOORPHONE_IMPORT_USER:
        GetUserControl()->ImportUserData();
        break;
    case MSG_CTRL_DOORPHONE_CARD_LIST_CHANGED:
        GetICKeyControl()->ReloadCfg();
        GetRFCardControl()->ReloadCfg();
        break;
    case MSG_CTRL_DOORPHONE_RELOAD_ACCESS_CFG:
        ReloadAccessRules();
        break;
    case MSG_CTRL_DOORPHONE_LICENSE_PLATE_INPUT:
        if (data)
            GetAuthenticationControl()->OnMessage(kAuthenticateLicensePlate, kNoChannel, kNoChannel, TextOf(data, len));
        break;
    case MSG_CTRL_DOORPHONE_OPEN_DOORS_OF_PASS:
        OpenDoorsOfPass(data, len);
        break;
    case MSG_CTRL_DOORPHONE_OSDP_DISCOVER:
        GetOsdp485Control()->OsdpDeviceDescover(wParam);
        break;
    case MSG_CTRL_DOORPHONE_OSDP_SET_SCBK:
        if (data)
            GetOsdp485Control()->OsdpSetSCBKValue(wParam, lParam, TextOf(data, len));
        break;
    }
}

void RouteToEvents(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    switch (msg) {
    case MSG_CTRL_DOORPHONE_ACTION_EMAIL:
    case MSG_CTRL_DOORPHONE_ACTION_FTP:
        GetActionEventControl()->OnCtrlMessage(msg, wParam, lParam, data);
        break;
    case MSG_CTRL_DOORPHONE_ACTION_URI:
        if (data)
            GetActionURIControlInstance()->AddActionURI(std::string(TextOf(data, len)));
        break;
    case MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY:
        if (const auto entry = WholeRecord<DOOR_HISTORY_DATA_T>(data, len))
            GetDoorHistoryControl()->Add(*entry);
        break;
    case MSG_CTRL_DOORPHONE_IMPORT_DOOR_LOG:
        GetDoorHistoryControl()->ImportDoorLog();
        break;
    case MSG_CTRL_DOORPHONE_RELOAD_DOOR_HISTORY:
        GetDoorHistoryControl()->Reload();
        break;
    case MSG_CTRL_DOORPHONE_THIRD_CAM_RETRY:
        CThirdCamPicControl::GetInstance()->RetryGetSnapshot(static_cast<int>(wParam));
        break;
    case MSG_CTRL_DOORPHONE_NOTIFY_DCLIENT:
        ipc_send(peer::kManagement, MSG_P2D_WEB_NOTIFY, 0, 0);
        break;
    case MSG_CTRL_DOORPHONE_CAMERA_MESSAGE:
        CDclientControl::GetInstance()->ReportCameraMessage(wParam, lParam, data, len);
        break;
    }
}

}  // namespace

void CDoorControl::RebootAfterReset(bool erased) {
    if (erased)
        devctrl_reboot();
}

int CDoorControl::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    kt_log_debug("CDoorControl MSG_CTRL msg = %X", msg);
    switch (msg) {
    case MSG_CTRL_DOORPHONE_RESET_BUTTON:
        OnResetButton(wParam == 0);
        break;
    case MSG_CTRL_DOORPHONE_RESET_FACTORY:
        RebootAfterReset(CSettingControl::GetInstance()->ResetToFactory() >= 0);
        break;
    case MSG_CTRL_DOORPHONE_INPUT_STATUS_CHANGED:
        ScheduleReport(m_bInputStatusPending, TIMER_ID_REPORT_DOOR_STATUS);
        break;
    case MSG_CTRL_DOORPHONE_RELAY_STATUS_CHANGED:
        ScheduleReport(m_bRelayStatusPending, TIMER_ID_REPORT_RELAY_STATUS);
        break;
    case MSG_CTRL_DOORPHONE_STOP_LOCAL_EMERGENCY:
        GetRelayControl()->TrigByLocalEmergency(false);
        KillTimer(TIMER_ID_LOCAL_EMERGENCY);
        break;
    default:
        RouteToDoors(msg, static_cast<int>(wParam), static_cast<int>(lParam), data, len);
        RouteToAccess(msg, static_cast<int>(wParam), static_cast<int>(lParam), data, len);
        RouteToEvents(msg, wParam, lParam, data, len);
    }
    return 0;
}

void CDoorControl::ScheduleReport(bool& isPending, DoorTimerId timer) {
    if (!std::exchange(isPending, true))
        SetTimer(timer, kReportDelayTicks);
}

void CDoorControl::OnResetButton(bool isPressed) {
    if (isPressed) {
        m_nResetButtonSeconds = 0;
        SetTimer(TIMER_ID_LONG_PRESS_RESET_FACTORY, kTicksPerSecond);
        return;
    }
    KillTimer(TIMER_ID_LONG_PRESS_RESET_FACTORY);
    const std::optional<int> seconds = std::exchange(m_nResetButtonSeconds, std::nullopt);
    if (!seconds)
        return;
    if (*seconds < kAnnounceBelowSeconds)
        GetMediaControl()->PlayIPAddress();
    else if (*seconds >= kRebootFromSeconds && *seconds <= kRebootUntilSeconds)
        devctrl_reboot();
}

void CDoorControl::OnResetButtonSecond() {
    kt_log_debug("%s-%d TIMER_ID_LONG_PRESS_RESET_FACTORY time tick ", "OnTimer", __LINE__);
    m_nResetButtonSeconds = m_nResetButtonSeconds.value_or(0) + 1;
    if (m_nResetButtonSeconds < kFactoryResetSeconds)
        return;
    KillTimer(TIMER_ID_LONG_PRESS_RESET_FACTORY);
    RebootAfterReset(EraseDevice() != Erasure::Nothing);
}
