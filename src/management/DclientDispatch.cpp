#include <algorithm>
#include <string>

#include "access/AntiPassbackControl.h"
#include "access/ParkingRestrictionControl.h"
#include "calls/CallControl.h"
#include "common/items/Management.h"
#include "common/messages/Management.h"
#include "common/records/Alarm.h"
#include "common/records/EmergencyRequests.h"
#include "core/DoorControl.h"
#include "doors/AlarmControl.h"
#include "doors/InputControl.h"
#include "doors/InterlockControl.h"
#include "doors/RelayControl.h"
#include "events/ActivityControl.h"
#include "events/EventReportControl.h"
#include "events/EventTriggerRuleControl.h"
#include "events/OfflineDataControl.h"
#include "management/ClientRequests.h"
#include "management/DclientControl.h"
#include "management/OrderedDeliveries.h"
#include "management/PersonnelBackup.h"
#include "platform/config/PlatformUsers.h"
#include "platform/util/Log.h"
#include "schedules/EmergencyRuleConfigControl.h"

namespace {

constexpr int kSyncActivityDelayTicks = 2 * kTicksPerSecond;

void OnAlarmDealt(const DCLIENT_ALARM_DEAL_NOTIFY_T& notice) {
    if (GetAlarmControl()->IsFerdFamilyMode()) {
        GetAlarmControl()->ClearAlarmByFerdSzID(notice.szID);
        return;
    }
    kt_log_err("[%s-%s-%d] MSG_D2P_ALARM_DEAL_NOTIFY szID:%s szResult:%s\n", KT_HERE, notice.szID, notice.szResult);
    GetAlarmControl()->Stop();
}

void OnRemoteMakeCall() {
    kt_log_debug("%s %d: MSG_D2P_REMOTE_ACTION_MAKE_CALL.", __func__, __LINE__);
}

/// The number between square brackets, or -1.
int CallIdIn(const std::string& text) {
    constexpr size_t kMaxLength = 11;
    const size_t open = text.find('[');
    const size_t close = text.find(']', open);
    if (close == std::string::npos)
        return -1;
    const std::string callId = text.substr(open + 1, std::min(close - open - 1, kMaxLength));
    kt_log_err("clid=%s", callId.c_str());
    return ToInt(callId);
}

void OnRemoteHangUp(const ClientMessage& message) {
    kt_log_debug("%s %d: MSG_D2P_REMOTE_ACTION_HANGUP_CALL.", __func__, __LINE__);
    GetCallControl()->OnRemoteFinishedCall(CallIdIn(message.Text()));
}

void OnBackupRequest(const ClientMessage& message) {
    if (message.HasData())
        OnHandleDataBackup(message.Text());
}

void OnScenarioSync(const DCLIENT_EMERGENCY_SCENARIO_SYNC_T& scenario) {
    GetEmergencyRuleConfigControl()->OnCloudEmergencyScenarioSync(scenario);
}

void OnDoorStatusRequest() {
    GetInputControl()->ReportInputStatus();
    GetRelayControl()->ReportRelayStatus();
}

void OnSyncActivity(const ClientMessage& message) {
    if (message.lParam != 0)
        return;
    if (item::kDeviceId.Get().empty()) {
        CDoorControl::GetInstance()->SetTimer(TIMER_ID_SYNC_ACTIVITY, kSyncActivityDelayTicks);
    } else if (OfflineDataManager* manager = COfflineDataControl::GetInstance()->GetManager()) {
        kt_log_info("%s-%s-%d, sync activity!\n", KT_HERE);
        manager->TrigUploadOfflineData();
        kt_log_info("%s-%s-%d, sync activity finished!\n", KT_HERE);
    }
}

// The platform's verdicts.

void OnTempKeyResult(const DCLIENT_CHECK_KEY_T& answer) {
    CDoorControl::GetInstance()->OnRecvRemoteKeyStatus(&answer);
}

void OnAntiPassbackAnswer(const DCLIENT_RESPONSE_ANTIPASSBACK_OPEN_DOOR_T& answer) {
    kt_log_debug("[%s-%d]: MSG_D2P_RESPONSE_ANTIPASSBACK_OPEN_DOOR", __func__, __LINE__);
    // For a temporary key that belongs to no user, the person's id is the key itself.
    const bool isPerson = UserList(cfg_get_all_userdata_by_perid(answer.szPersonnelID)) != nullptr;
    kt_log_err("[%s-%d]: anti-passback result = <%d>(0-succeed;1-failed), userid = <%s>", __func__, __LINE__,
               static_cast<int>(answer.nResult),
               isPerson ? answer.szPersonnelID : Masked(answer.szPersonnelID).c_str());
    CAntiPassbackControl::GetInstance()->AntiPassbackVerifyRes(&answer);
}

struct InterlockAnswer {
    DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T verdict;
    char userId[32];

    void TerminateTexts() { Terminate(verdict.szTraceID, userId); }
};
static_assert(sizeof(InterlockAnswer) == 68 && offsetof(InterlockAnswer, userId) == 36);

void OnInterlockAnswer(const InterlockAnswer& answer) {
    kt_log_debug("[%s-%d]: MSG_D2P_REQUEST_INTERLOCK_OPEN_DOOR_ACK", __func__, __LINE__);
    kt_log_err("[%s-%d]: interlock result = <%d>(0-succeed;1-failed), userid = <%s>", __func__, __LINE__,
               static_cast<int>(answer.verdict.nResult), answer.userId);
    CInterlockControl::GetInstance()->InterlockVerifyRes(&answer.verdict);
}

void OnParkingAnswer(const ClientMessage& message) {
    kt_log_debug("%s-%s-%d, MSG_D2P_RESPONSE_PARKING_RESTRICTION_OPEN_DOOR \n", KT_HERE);
    const auto answer = message.Read<DCLIENT_CHECK_LICENSE_PLATE_ACK_T>();
    if (!answer) {
        kt_log_err("[%s,%s,%d] lpData is null \n", KT_HERE);
        return;
    }
    kt_log_err("[%s-%d]: parking restriction result = <%d>(1-succeed;0-failed)", __func__, __LINE__, answer->nResult);
    CParkingRestrictionControl::GetInstance()->OnRequestAck(&*answer);
}

// Acknowledgements of the device's reports.

void OnAlarmAck(const DCLIENT_ALARM_MSG_T& alarm) {
    if (alarm.nSequenceNum != 0)
        CEventReportControl::GetInstance()->NotifyReportLogAck(std::to_string(alarm.nSequenceNum));
}

void OnReportLogAck(const DCLIENT_REPORT_LOG_ACK_T& ack) {
    if (ack.Result == DCLIENT_REPORT_LOG_ACK_T::kAccepted && ack.Key[0] != '\0')
        CEventReportControl::GetInstance()->NotifyReportLogAck(ack.Key);
}

void OnEventTriggerAck(const DCLIENT_REPORT_LOG_ACK_T& ack) {
    GetEventTriggerRuleControl()->NotifyReportEventTriggerAck(ack.Key,
                                                              ack.Result == DCLIENT_REPORT_LOG_ACK_T::kAccepted);
}

void OnActivityAck(const ClientMessage& message) {
    CDoorControl::GetInstance()->KillTimer(TIMER_ID_REPORT_ACTIVITY_ACK_TIMEOUT);
    kt_log_info("MSG_D2P_REPORT_ACTIVITY_ACK KillTimer");
    const auto ack = message.Read<DCLIENT_REPORT_ACTIVITY_ACK_T>();
    if (!ack)
        return;
    // The platform has answered, whatever its word: the report is not sent again.
    CEventReportControl::GetInstance()->NotifyReportLogAck(std::to_string(ack->nSeq));
    if (ack->nResponse == 0) {
        kt_log_info("ReTransLog:%s-%s-%d  Report Activity Success", KT_HERE);
        GetActivityControlInstance()->ReSetCurOpenActivity();
    } else {
        kt_log_err("ReTransLog:%s-%s-%d  Report Activity Failed", KT_HERE);
        GetActivityControlInstance()->AddOpenActivityToReTransFile();
    }
}

void OnSyncActivityAck(const ClientMessage& message) {
    kt_log_debug("[%s %d]:MSG_D2P_SYNC_ACTIVITY_ACK", __func__, __LINE__);
    const auto ack = message.Read<DCLIENT_SYNC_ACTIVITY_ACK_T>();
    if (!ack) {
        kt_log_err("[%s %d] MSG_D2P_SYNC_ACTIVITY_ACK, lpData is NULL!", __func__, __LINE__);
        return;
    }
    const auto response = static_cast<int>(ack->nResponse);
    kt_log_info("[%s %d] pSyncActivityMsg->nResponse is %d!  pSyncActivityMsg->nSeq:%u", __func__, __LINE__, response,
                ack->nSeq);
    if (response == 0)
        COfflineDataControl::GetInstance()->OnDeleteOfflineData(std::to_string(ack->nSeq));
    else
        kt_log_err("[%s %d] MSG_D2P_SYNC_ACTIVITY_ACK, nResponse is %d!", __func__, __LINE__, response);
}

void OnDoorStatusAck(const DCLIENT_DOOR_STATUS_ACK_T& ack) {
    if (CDclientControl::GetInstance()->GetDoorStatusReportInfo().sequence == ack.Sequence)
        CDoorControl::GetInstance()->KillTimer(TIMER_ID_REPORT_DOOR_STATUS_TIMEOUT);
}

// A handler's parameter says what it gets: nothing, the message, or a full-size copy of its record. One that takes a
// record is not called for a message without data.

int Call(void (*handler)(), const ClientMessage& /*message*/) {
    handler();
    return 0;
}

int Call(void (*handler)(const ClientMessage&), const ClientMessage& message) {
    handler(message);
    return 0;
}

template <class Result, class Record>
int Call(Result (*handler)(const Record&), const ClientMessage& message) {
    if (const auto record = message.Read<Record>()) {
        if constexpr (std::is_void_v<Result>)
            handler(*record);
        else
            return handler(*record);
    }
    return 0;
}

template <auto handler>
int Serve(const ClientMessage& message) {
    return Call(handler, message);
}

struct Case {
    uint32_t id;
    int (*serve)(const ClientMessage&);
};

constexpr Case kCases[] = {
    {MSG_D2P_ALARM_DEAL_NOTIFY, Serve<OnAlarmDealt>},
    {MSG_D2P_ALARM_REPORT_ACK, Serve<OnAlarmAck>},
    {MSG_D2P_TEMP_KEY_RESULT, Serve<OnTempKeyResult>},
    {MSG_D2P_CLEAR_CLOUD_KEYS, Serve<OnClearCloudKeys>},
    {MSG_D2P_ZOLP_LIST_UPDATE_1, Serve<OnZolpListUpdate>},
    {MSG_D2P_ZOLP_LIST_UPDATE_2, Serve<OnZolpListUpdate>},
    {MSG_D2P_REMOTE_ACTION_MAKE_CALL, Serve<OnRemoteMakeCall>},
    {MSG_D2P_REMOTE_ACTION_HANGUP_CALL, Serve<OnRemoteHangUp>},
    {MSG_D2P_REMOTE_CONTROL, Serve<OnRemoteControl>},
    {MSG_D2P_REQUEST_APP_OPEN_DOOR, Serve<OnAppOpenDoor>},
    {MSG_D2P_REQUEST_PERSONEL_DATA, Serve<OnBackupRequest>},
    {MSG_D2P_REPORT_ACTIVITY_ACK, Serve<OnActivityAck>},
    {MSG_D2P_SYNC_ACTIVITY, Serve<OnSyncActivity>},
    {MSG_D2P_SYNC_ACTIVITY_ACK, Serve<OnSyncActivityAck>},
    {MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR, Serve<OnEmergencyKeepOpenRequest>},
    {MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR, Serve<OnEmergencyCloseRequest>},
    {MSG_D2P_RESPONSE_ANTIPASSBACK_OPEN_DOOR, Serve<OnAntiPassbackAnswer>},
    {MSG_D2P_DOOR_STATUS_ACK, Serve<OnDoorStatusAck>},
    {MSG_D2P_REQUEST_DOOR_STATUS, Serve<OnDoorStatusRequest>},
    {MSG_D2P_REQUEST_LOCKDOWN_DOOR, Serve<OnLockdownRequest>},
    {MSG_D2P_RESPONSE_PARKING_RESTRICTION_OPEN_DOOR, Serve<OnParkingAnswer>},
    {MSG_D2P_REQUEST_INTERLOCK_OPEN_DOOR_ACK, Serve<OnInterlockAnswer>},
    {MSG_D2P_EMERGENCY_SCENARIO_SYNC, Serve<OnScenarioSync>},
    {MSG_D2P_EVENT_TRIGGER_REPORT_ACK, Serve<OnEventTriggerAck>},
    {MSG_D2P_REPORT_LOG_ACK_1, Serve<OnReportLogAck>},
    {MSG_D2P_REPORT_LOG_ACK_2, Serve<OnReportLogAck>},
};

struct FileCase {
    uint32_t id;
    const ClientFileReadings& readings;
};

/// The files that may be large: each is read and parsed on a worker, and acted on by the loop.
const FileCase kFileCases[] = {
    {MSG_D2P_PRIVATE_KEY_FILE, kPrivateKeyFileReadings},  {MSG_D2P_RF_KEY_FILE, kRfKeyFileReadings},
    {MSG_D2P_ZOLP_ADDRESS_FILE, kAddressFileReadings},    {MSG_D2P_DEVICE_INFO_FILE, kDeviceInfoFileReadings},
    {MSG_D2P_TIME_ZONE_FILE, kTimeZoneFileReadings},      {MSG_D2P_RULE_CONFIG_FILE, kRuleConfigFileReadings},
    {MSG_D2P_ACCESS_CONTROL_INFO, kUserInfoFileReadings}, {MSG_D2P_ACCESS_CONTROL_META, kUserMetaFileReadings},
    {MSG_D2P_SCHEDULE_INFO, kScheduleFileReadings},
};

}  // namespace

ClientFileReadings ReadingOf(uint32_t id) {
    const FileCase* found = std::ranges::find(kFileCases, id, &FileCase::id);
    return found == std::end(kFileCases) ? ClientFileReadings() : found->readings;
}

std::vector<uint32_t> ClientFileIds() {
    std::vector<uint32_t> ids;
    for (const FileCase& file : kFileCases)
        ids.push_back(file.id);
    return ids;
}

int ServeClientMessage(uint32_t id, const ClientMessage& message) {
    const Case* found = std::ranges::find(kCases, id, &Case::id);
    return found == std::end(kCases) ? 0 : found->serve(message);
}

int CDclientControl::OnDclientMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    if (ClassOf(msg) != MessageClass::Management)
        return -1;
    kt_log_info("CDclientMsgAdapter msg=%X  wParam = %x  lParam = %x", msg, wParam, lParam);
    if (msg != MSG_P2P_PLATFORM_FILE_READ)
        return m_deliveries->Take(msg, {wParam, lParam, data, len});
    m_deliveries->OnFileRead();
    return 0;
}
