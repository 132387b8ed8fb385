#include "access/AuthenticationControl.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "calls/ZolpCallControl.h"
#include "common/Message.h"
#include "common/items/Readers.h"
#include "common/messages/Peers.h"
#include "common/records/Alarm.h"
#include "core/Control.h"
#include "core/DoorControl.h"
#include "doors/AlarmControl.h"
#include "doors/Inputs.h"
#include "doors/LiftControl.h"
#include "doors/MediaControl.h"
#include "doors/Output12VControl.h"
#include "doors/RelayControl.h"
#include "events/ActivityControl.h"
#include "events/EventLogControl.h"
#include "events/OfflineDataControl.h"
#include "management/DclientControl.h"
#include "platform/device/Device.h"
#include "platform/ipc/Ipc.h"
#include "platform/offline/OfflineDataManager.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "readers/RFCardControl.h"
#include "readers/RS485Control.h"
#include "ui/UIManage.h"

namespace {

constexpr int kWatchdogSeconds = 60;
constexpr int kTicksBetweenFeeds = 30 * kTicksPerSecond;

constexpr const char* kExtensionBoardMarker = "/tmp/extend_board";
constexpr const char* kBootRecordMarker = "/tmp/check_boot_get_ntp_time";

/// The position of a timer in the row of `count` ids from `first` on, if it is one of them.
std::optional<int> IndexIn(uint32_t id, DoorTimerId first, int count) {
    if (id < first || id >= first + count)
        return std::nullopt;
    return static_cast<int>(id - first);
}

void RaiseDoorOpenedTimeout(int input) {
    GetAlarmControl()->SendTrackedAlarm(kAlarmDoorOpenedTimeout, kSensorInputs[input]);
    const EVENT_LOG_EXT_DATA_T source = InputEventSource(input + 1);
    GetEventLogControl()->AddEx(EventLogType::AlarmDoorOpened, event_status::kOccurred, std::to_string(input + 1),
                                &source);
}

/// A device that no time server has answered for a day still gets its boot record.
void RecordBootUnlessDone() {
    if (FileExists(kBootRecordMarker))
        return;
    TouchFile(kBootRecordMarker);
    GetEventLogControl()->Add(EventLogType::DeviceState, event_status::kOccurred);
    CControl::OnDeviceEventLog();
}

void EndWiegandDelay(int reader) {
    kt_log_info("[%s-%s-%d], TIMER_ID_SETDELAY_WIEGAND time out", KT_HERE);
    item::kReaderTampered[reader].Set(0);
    ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_WIEGAND_DELAY_END, reader + 1, 0);
}

void UploadOfflineData() {
    kt_log_err("%s-%s-%d, sync activity!\n", KT_HERE);
    COfflineDataControl::GetInstance()->ReloadCfg();
    if (OfflineDataManager* manager = COfflineDataControl::GetInstance()->GetManager())
        manager->TrigUploadOfflineData();
    kt_log_err("%s-%s-%d, sync activity finished!\n", KT_HERE);
}

void EndWaitForSecondFactor(int factorReader) {
    kt_log_info("[%s-%s-%d] TIMER_ID_AUTHENTICATION_TIMEOUT", KT_HERE);
    GetAuthenticationControl()->OnAuthenticationTimeout(factorReader);
}

/// The reader, as `FactorReaderOf` gives it, that waits for a second factor on this timer.
std::optional<int> FactorReaderOfTimer(uint32_t id) {
    if (const auto osdp = IndexIn(id, TIMER_ID_AUTHENTICATION_TIMEOUT, kReaderChannelCount))
        return FactorReaderOf(*osdp, false);
    if (const auto wiegand = IndexIn(id, TIMER_ID_WIEGAND_FACTOR_TIMEOUT, kReaderPortCount))
        return FactorReaderOf(*wiegand, true);
    return std::nullopt;
}

/// Returns whether the timer is one of those that exist once for each input or reader.
bool RunIndexedTimer(uint32_t id) {
    if (const auto input = IndexIn(id, TIMER_ID_DOOR_OPENED_TIMEOUT, kDoorRelayCount)) {
        RaiseDoorOpenedTimeout(*input);
    } else if (const auto tampered = IndexIn(id, TIMER_ID_WIEGAND_TAMPER, kReaderPortCount)) {
        item::kReaderTampered[*tampered].Set(0);
    } else if (const auto delayed = IndexIn(id, TIMER_ID_SETDELAY_WIEGAND, kReaderPortCount)) {
        EndWiegandDelay(*delayed);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int CDoorControl::SetTimer(uint32_t id, uint32_t period, int allowDuplicate) {
    m_timers.Set(id, period, allowDuplicate != 0);
    return 0;
}

void CDoorControl::HangUpAfterOpening(int callId, uint32_t ticks) {
    if (callId == 0)
        return;
    m_hangUpCall = callId;
    SetTimer(TIMER_ID_WEB_RELAY_HANG_UP, ticks);
}

int CDoorControl::KillTimer(uint32_t id) {
    m_timers.Kill(id);
    return 0;
}

int CDoorControl::KillAllTimer() {
    m_timers.KillAll();
    return 0;
}

void CDoorControl::InitWatchdog() {
    devctrl_set_watchdog(kWatchdogSeconds);
}

void CDoorControl::OnWatchdog() {
    m_nWatchdogTick = (m_nWatchdogTick + 1) % kTicksBetweenFeeds;
    if (m_nWatchdogTick == 0)
        InitWatchdog();
}

void CDoorControl::OnTimer(uint32_t timerId) {
    if (timerId != kBaseTick)
        return;
    OnWatchdog();
    GetOutput12VControl()->OnTimer();
    GetAlarmControl()->OnDisarmTimer();
    GetActivityControlInstance()->OnTimer(kBaseTick);
    GetAlarmControl()->OnTimer();
    if (FileExists(kExtensionBoardMarker))
        GetRS485Control()->OnTimer();

    SoftTimers::Expiries room;
    for (const SoftTimers::Expiry expiry : m_timers.Tick(room))
        OnExpiry(expiry);
}

/// Another thread may arm an id anew at any moment, as a reader does for the next person's first factor. That new
/// timer must outlive the expiry of the old one.
void CDoorControl::OnExpiry(SoftTimers::Expiry expiry) {
    if (const auto factorReader = FactorReaderOfTimer(expiry.id)) {
        if (m_timers.Retire(expiry))
            EndWaitForSecondFactor(*factorReader);
    } else if (RunOneShotTimer(expiry.id) || RunIndexedTimer(expiry.id)) {
        m_timers.Retire(expiry);
    } else {
        RunRepeatingTimer(expiry.id);
    }
}

void CDoorControl::RunRepeatingTimer(uint32_t id) {
    switch (id) {
    case TIMER_ID_DOOR_EVENT:
        DoorEventAction();
        break;
    case TIMER_ID_ROUND_CALL:
        CZolpCallControl::GetInstance()->OnTimer(id);
        break;
    case TIMER_ID_ADMIN_CARD_MODE:
        GetRFCardControl()->OnExitAdminCardMode();
        break;
    case TIMER_ID_REQUEST_USER_INFO_TIMEOUT:
        kt_log_err("user %s-%d TIMER_ID_REQUEST_USER_INFO_TIMEOUT time out ", "OnTimer", __LINE__);
        CDclientControl::GetInstance()->SendMsgToRequestUserInfo();
        break;
    case TIMER_ID_CHECK_TMP_KEY:
        CDclientControl::GetInstance()->CheckingTmpKey();
        break;
    case TIMER_ID_LONG_PRESS_RESET_FACTORY:
        OnResetButtonSecond();
        break;
    default:
        if (const auto reader = IndexIn(id, TIMER_ID_CARD_KEEP_ACTIVE, kReaderPortCount))
            GetRFCardControl()->OnCardKeepActiveTimeout(*reader);
    }
}

/// Returns whether the timer is one of these.
bool CDoorControl::RunOneShotTimer(uint32_t id) {
    switch (id) {
    case TIMER_ID_SPARE:
        return true;
    case TIMER_ID_WEB_RELAY_HANG_UP:
        // Ended as by the cancel key, whatever screen shows it, but not once the user has turned to another call.
        if (const int callId = m_hangUpCall.exchange(0);
            callId != 0 && callId == GetUIManage()->GetCurCallID() && GetCallLogicInstance()->GetCallDataByID(callId))
            GetCallControl()->OnCancel(callId);
        return true;
    case TIMER_ID_OPEN_DOOR_WARNING:
        ipc_send(peer::kCamera, MSG_P2CAMERA_OPEN_DOOR_WARNING, 1, 0);
        return true;
    case TIMER_ID_LONG_PRESS_ADB_ENABLED:
        // Only logged: this library starts no debug daemon, nor any other program.
        kt_log_err("%s-%d TIMER_ID_LONG_PRESS_ADB_ENABLED time out ", "OnTimer", __LINE__);
        return true;
    case TIMER_ID_ALL_FLOORS_EXIT_DELAY_EXCUTE:
        kt_log_err("%s-%d TIMER_ID_ALL_FLOORS_EXIT_DELAY_EXCUTE time out ", "OnTimer", __LINE__);
        GetLiftControl()->SendMsgCloseAllFloors();
        return true;
    case TIMER_ID_REPORT_DOOR_STATUS_TIMEOUT:
        kt_log_info("[%s-%s-%d] TIMER_ID_REPORT_DOOR_STATUS_TIMEOUT time out ", KT_HERE);
        CDclientControl::GetInstance()->RetransmitDoorStatus();
        return true;
    case TIMER_ID_LOCAL_EMERGENCY:
        GetRelayControl()->TrigByLocalEmergency(false);
        return true;
    case TIMER_ID_BOOT_RECORD:
        RecordBootUnlessDone();
        return true;
    case TIMER_ID_REPORT_DOOR_STATUS:
        m_bInputStatusPending = false;
        CDclientControl::GetInstance()->ReportLatestDoorStatus();
        return true;
    case TIMER_ID_REPORT_RELAY_STATUS:
        m_bRelayStatusPending = false;
        GetRelayControl()->ReportDoorRelayStatus();
        return true;
    case TIMER_ID_RETRANSLOG_STATUS_TIMEOUT:
        kt_log_info("[%s-%s-%d] TIMER_ID_RETRANSLOG_STATUS_TIMEOUT time out ", KT_HERE);
        CDclientControl::GetInstance()->SetReTransLogStatus(0);
        return true;
    case TIMER_ID_LOCKDOWN_ALARM_TIMEOUT:
        kt_log_info("[%s-%s-%d] TIMER_ID_LOCKDOWN_ALARM_TIMEOUT time out ", KT_HERE);
        GetMediaControl()->PlayLockDownAlarm(false);
        return true;
    case TIMER_ID_REPORT_ACTIVITY_ACK_TIMEOUT:
        kt_log_err("ReTransLog:%s-%s-%d, Report Activity ack timeout", KT_HERE);
        GetActivityControlInstance()->AbandonOpenActivities();
        return true;
    case TIMER_ID_SYNC_ACTIVITY:
        UploadOfflineData();
        return true;
    default:
        return false;
    }
}
