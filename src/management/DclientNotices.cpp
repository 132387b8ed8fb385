#include "calls/CallLogic.h"
#include "common/items/Management.h"
#include "common/messages/Management.h"
#include "common/records/Relay.h"
#include "core/DoorControl.h"
#include "doors/InputControl.h"
#include "doors/RelayControl.h"
#include "management/ClientRecords.h"
#include "management/DclientControl.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"

namespace {

constexpr size_t kMaxNoticeLength = 511;
constexpr int kDoorStatusAckTicks = 10 * kTicksPerSecond;

/// A caller's number comes from the network, and must not be able to end the string that it stands in.
std::string JsonEscaped(std::string_view text) {
    std::string escaped;
    for (const char character : text) {
        if (character == '"' || character == '\\' || static_cast<unsigned char>(character) < ' ')
            escaped += Format("\\u%04x", static_cast<unsigned>(character));
        else
            escaped += character;
    }
    return escaped;
}

bool SendsNotices() {
    return item::kJsonNotices.Get() == 1;
}

void SendNotice(const char* request, int session, const std::string& body) {
    const std::string text = Format("{\n\"Request\":\"%s\",\n\"Session\":\"%.16d\",\n\"Body\":[\n\"%s\"\n]\n}\n",
                                    request, session, body.c_str())
                                 .substr(0, kMaxNoticeLength);
    PostMsgToDclient(MSG_P2D_JSON_REQUEST, 0, 0, text.c_str(), static_cast<int>(text.size()) + 1);
}

void SendCallNotice(const char* status, int callId, const char* number) {
    if (number && SendsNotices())
        SendNotice("ReportCall", callId, Format("Status.%s=%s;[%d]", status, JsonEscaped(number).c_str(), callId));
}

void SendActionNotice(const char* request, const char* action, int number, int state) {
    if (!SendsNotices())
        return;
    const int session = GetCallLogicInstance()->GetRandomCallID();
    SendNotice(request, session, Format("Action.%s=%d;%d", action, number, state));
}

std::string RandomSequence() {
    return Format("%.10u", static_cast<unsigned>(kt_rand()) % INT32_MAX + 1);
}

std::string DoorStatusText(int type) {
    switch (type) {
    case kMonitorNone:
        return "2222";
    case kMonitorInputs:
        return GetInputControl()->GetReportInputStatus();
    case kMonitorRelays:
        return GetRelayControl()->GetReportRelayStatus();
    default:
        return "";
    }
}

int SendDoorStatus(std::string_view status, std::string_view sequence) {
    DCLIENT_DOOR_STATUS_T report{};
    CopyText(report.Status, status);
    CopyText(report.Sequence, sequence);
    return PostMsgToDclient(MSG_P2D_DOOR_STATUS, report);
}

}  // namespace

void CDclientControl::NotifyDeviceOutgoingCall(int callId, const char* number) {
    SendCallNotice("OutgoingCall", callId, number);
}

void CDclientControl::NotifyDeviceEndCall(int callId, const char* number) {
    SendCallNotice("EndCall", callId, number);
}

void CDclientControl::NotifyDeviceIncomingCall(int callId, const char* number) {
    SendCallNotice("IncomingCall", callId, number);
}

void CDclientControl::NotifyDeviceAcceptedCall(int callId, const char* number) {
    SendCallNotice("AcceptedCall", callId, number);
}

void CDclientControl::NotifyDeviceTriggerInput(int input, int state) {
    SendActionNotice("TriggerInput", "TriggerInput", input, state);
}

void CDclientControl::NotifyDeviceTriggerRelay(int relay, int state) {
    SendActionNotice("ReportRelay", "RelayTriggered", relay, state);
}

int CDclientControl::OnMaintenanceAlarmReport(int code, int level, std::string_view text) {
    DCLIENT_MAINTENANCE_ALARM_T alarm{};
    alarm.Code = code;
    alarm.Level = level;
    CopyText(alarm.Time, std::to_string(Clock::WallSeconds()));
    CopyText(alarm.Sequence, RandomSequence());
    CopyText(alarm.Source, "phone");
    CopyText(alarm.Text, text);
    return PostMsgToDclient(MSG_P2D_MAINTENANCE_ALARM, alarm);
}

int CDclientControl::SendAccessInfo(uint32_t card, int bits) {
    DCLIENT_ACCESS_INFO_T info{};
    CDoorControl::ParseICCardData(card, info.Card, sizeof info.Card, bits);
    PostMsgToDclient(MSG_P2D_ACCESS_INFO, info);
    return 0;
}

int CDclientControl::ReportCameraMessage(uint32_t wParam, uint32_t lParam, const void* data, int length) {
    return PostMsgToDclient(MSG_P2D_CAMERA_MESSAGE, wParam, lParam, data, length);
}

void CDclientControl::SetReportDoorType(int type) {
    m_doorMonitorType = type;
}

int CDclientControl::ReportLatestDoorStatus() {
    const int type = m_doorMonitorType;
    const std::string status = DoorStatusText(type);
    if (!NoteDoorStatus(type, status)) {
        kt_log_info("%s-%s-%d:DoorStatus Same as the previous one, canncel report", KT_HERE);
        return 0;
    }

    const std::string sequence = RandomSequence();
    SetDoorStatusReportInfo(sequence, type, false);
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_REPORT_DOOR_STATUS_TIMEOUT, kDoorStatusAckTicks);
    return SendDoorStatus(status, sequence);
}

bool CDclientControl::NoteDoorStatus(int type, const std::string& status) {
    const AutoLock lock(m_doorStatusLock);
    const bool isNew = type != m_lastDoorMonitorType || status != m_lastDoorStatus;
    m_lastDoorMonitorType = type;
    m_lastDoorStatus = status;
    return isNew;
}

int CDclientControl::RetransmitDoorStatus() {
    const DOOR_STATUS_REPORT_INFO_T report = GetDoorStatusReportInfo();
    if (report.retransmitted) {
        kt_log_info(
            "[%s-%s-%d], The status has already been retransmitted and there is no need to retransmit it again\n",
            KT_HERE);
        return 0;
    }
    SetDoorStatusReportInfo(report.sequence, report.type, true);
    return SendDoorStatus(DoorStatusText(report.type), report.sequence);
}

int CDclientControl::SetDoorStatusReportInfo(std::string_view sequence, int type, bool retransmitted) {
    const AutoLock lock(m_doorStatusLock);
    m_doorStatusReport = {retransmitted, type, std::string(sequence)};
    return 0;
}

DOOR_STATUS_REPORT_INFO_T CDclientControl::GetDoorStatusReportInfo() {
    const AutoLock lock(m_doorStatusLock);
    return m_doorStatusReport;
}

void CDclientControl::ReportDoorRelayStatus(const DCLIENT_REPORT_DOOR_RELAY_STATUS_T* status) {
    if (status)
        PostMsgToDclient(MSG_P2D_DOOR_RELAY_STATUS, *status);
    else
        kt_log_err("%s-%s-%d, pstDoorRelayStatus is NULL\n", KT_HERE);
}
