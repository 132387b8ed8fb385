#include <algorithm>

#include "common/Message.h"
#include "common/items/Account.h"
#include "common/messages/Management.h"
#include "core/DoorControl.h"
#include "core/Utilities.h"
#include "events/ActivityControl.h"
#include "events/EventReportControl.h"
#include "events/ManagementReports.h"
#include "events/OfflineDataControl.h"
#include "platform/config/RetransLog.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/NetworkSetting.h"

// How an activity is told: to the management client, and in the log.

namespace {

using Type = ACTIVITY_EVENT_TYPE_E;

constexpr uint32_t kAckTimeoutTicks = 5 * kTicksPerSecond;

constexpr std::pair<Type, const char*> kTypeNames[] = {
    {Type::Call, "Call"},
    {Type::TempKey, "TempKey"},
    {Type::LocalKey, "LocalKey"},
    {Type::Rfcard, "Rfcard"},
    {Type::Face, "Face"},
    {Type::Remote, "Remote"},
    {Type::PmUnlock, "PM unlock"},
    {Type::AutoUnlock, "Auto unlock"},
    {Type::Input, "Input"},
    {Type::LicensePlate, "License plate"},
    {Type::Http, "HTTP"},
    {Type::CardAndPin, "Card and Pin"},
    {Type::PinAndCard, "Pin and Card"},
    {Type::FaceAndCard, "Face and Card"},
    {Type::FaceAndPin, "Face and Pin"},
    {Type::AppleWallet, "Apple Wallet"},
    {Type::Nfc, "Nfc"},
    {Type::Ble, "Ble"},
    {Type::PmLock, "PM Lock"},
    {Type::AutoLock, "Auto Lock"},
};

constexpr std::pair<AccessFailure, const char*> kFailureNames[] = {
    {AccessFailure::NotFound, "Not found"},
    {AccessFailure::InHoliday, "In holiday"},
    {AccessFailure::NotInSchedule, "Not in schedule"},
    {AccessFailure::ForbiddenUnlockType, "Forbidden opendoor type"},
    {AccessFailure::AntiPassback, "Antipass failed"},
    {AccessFailure::LockDown, "Lock down"},
    {AccessFailure::NotInValidTime, "Not in valid time"},
    {AccessFailure::AntiSpoof, "Antispoone failed"},
    {AccessFailure::OutOfBleRange, "Out of ble range"},
    {AccessFailure::QrCode, "QR failed"},
    {AccessFailure::TempKeyExhausted, "TempKey exhausted"},
    {AccessFailure::TempKeyDisabled, "TempKey disabled"},
    {AccessFailure::ReservationTime, "Reservation time"},
    {AccessFailure::ReservationPinExhausted, "Reservation pin exhausted"},
    {AccessFailure::ReservationStatus, "Reservation status error"},
    {AccessFailure::NotInWhiteList, "Not in whitelist"},
    {AccessFailure::DtmfDisabled, "DTMF disabled"},
    {AccessFailure::HttpDisabled, "HTTP disabled"},
    {AccessFailure::SecondFactorTimeout, "Double verification timeout"},
    {AccessFailure::RelayInterlock, "Relay interlock"},
    {AccessFailure::NotInUserValidTime, "Not in user valid time"},
    {AccessFailure::ParkingRestriction, "Parking restriction"},
};

template <class Value, size_t N>
const char* NameOf(Value value, const std::pair<Value, const char*> (&names)[N]) {
    const auto found = std::ranges::find(names, value, &std::pair<Value, const char*>::first);
    return found != std::end(names) ? found->second : "Unknown";
}

DCLIENT_REPORT_MOTION_CAPTURE_T MotionReport(const ACTIVITY_EVENT_T& event) {
    DCLIENT_REPORT_MOTION_CAPTURE_T report{};
    CopyText(report.szPicName, event.capture.name);
    return report;
}

std::string OwnIdentity() {
    const std::string user = item::kAccountUserName[0].Get();
    return user.empty() ? CNetworkSetting::GetInstance()->GetLocalIp() : user;
}

DCLIENT_REPORT_CALL_CAPTURE_T CallReport(const ACTIVITY_EVENT_T& event) {
    DCLIENT_REPORT_CALL_CAPTURE_T report{.nDirection = event.result};
    CopyText(report.szPicName, event.capture.name);
    const bool incoming = event.result == ActivityResult::IncomingCall;
    if (incoming || event.result == ActivityResult::OutgoingCall) {
        CopyText(incoming ? report.szCaller : report.szCallee, event.initiator);
        CopyText(incoming ? report.szCallee : report.szCaller, OwnIdentity());
    }
    return report;
}

DCLIENT_REPORT_ACTIVITY_T AccessReport(const ACTIVITY_EVENT_T& event) {
    DCLIENT_REPORT_ACTIVITY_T report{.nSeq = CEventReportControl::GetInstance()->GetNextReportSequence(),
                                     .nType = event.type,
                                     .nResponse = event.result,
                                     .nTime = event.time,
                                     .nArea = event.area,
                                     .nFailDetailCode = event.failDetailCode,
                                     .nFailType = event.failType};
    CopyText(report.szPicName, event.capture.name);
    CopyText(report.szTCPicName, event.externalPicture.name);
    CopyText(report.szInitiator, event.initiator);
    CopyText(report.szPerID, event.perId);
    CopyText(report.szRelay, event.relays);
    CopyText(report.szEntryMode, event.entryMode);
    CopyText(report.szTraceID, event.traceId);
    return report;
}

ACTIVITY_REPORT_NODE_T NodeOf(const DCLIENT_REPORT_ACTIVITY_T& report) {
    ACTIVITY_REPORT_NODE_T node{.Seq = report.nSeq,
                                .Type = static_cast<uint32_t>(report.nType),
                                .Response = static_cast<uint32_t>(report.nResponse),
                                .Time = report.nTime,
                                .FailDetailCode = static_cast<uint32_t>(report.nFailDetailCode),
                                .FailType = static_cast<uint32_t>(report.nFailType)};
    CopyText(node.PicName, report.szPicName);
    CopyText(node.Initiator, report.szInitiator);
    CopyText(node.PerID, report.szPerID);
    CopyText(node.Relay, report.szRelay);
    CopyText(node.EntryMode, report.szEntryMode);
    CopyText(node.TraceID, report.szTraceID);
    return node;
}

/// The report is sent once it is in the offline store.
void AddEventToCBBManager(const ACTIVITY_REPORT_NODE_T& node, const DCLIENT_REPORT_ACTIVITY_T& report) {
    CEventReportControl::GetInstance()->AddReportLogNode(
        std::to_string(node.Seq), OFFLINE_DATA_TYPE::Activity,
        COfflineDataControl::ConvertActivityReportNodeToMap(node),
        [report] { ipc_send(peer::kManagement, MSG_P2D_REPORT_ACTIVITY, 0, 0, report); });
}

}  // namespace

void CActivityControl::PrintFailedDetailLog(Type type, AccessFailure failDetail) {
    kt_log_info("[%s-%s-%d] eEvent:%d eFailedDetail:%d\n", KT_HERE, static_cast<int>(type),
                static_cast<int>(failDetail));
    kt_log_err("[%s-%s-%d] OPENDOOR_LOG: Type: %s, Status: Failed, Reason: %s \n", KT_HERE, NameOf(type, kTypeNames),
               NameOf(failDetail, kFailureNames));
}

void CActivityControl::ReportEvent(const ACTIVITY_EVENT_T& event) {
    if (event.type == Type::Motion) {
        ipc_send(peer::kManagement, MSG_P2D_REPORT_MOTION, 0, 0, MotionReport(event));
    } else if (event.type == Type::CallCapture) {
        ipc_send(peer::kManagement, MSG_P2D_REPORT_CALL_CAPTURE, 0, 0, CallReport(event));
    } else {
        SetCurOpenActivity(AccessReport(event));
    }
}

void CActivityControl::SetCurOpenActivity(const DCLIENT_REPORT_ACTIVITY_T& report) {
    AddOpenActivityToList(report.nSeq);
    AddEventToCBBManager(NodeOf(report), report);
}

void CActivityControl::AddOpenActivityToList(uint32_t sequence) {
    {
        const AutoLock lock(m_openLock);
        m_openActivities.push_back(sequence);
    }
    kt_log_debug("%s-%s-%d: set timer TIMER_ID_REPORT_ACTIVITY_ACK_TIMEOUT", KT_HERE);
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_REPORT_ACTIVITY_ACK_TIMEOUT, kAckTimeoutTicks);
}

std::optional<uint32_t> CActivityControl::TakeOldestOpenActivity() {
    const AutoLock lock(m_openLock);
    if (m_openActivities.empty())
        return std::nullopt;
    const uint32_t sequence = m_openActivities.front();
    m_openActivities.pop_front();
    return sequence;
}

void CActivityControl::ReSetCurOpenActivity() {
    TakeOldestOpenActivity();
}

int CActivityControl::AddOpenActivityToReTransFile() {
    const std::optional<uint32_t> sequence = TakeOldestOpenActivity();
    if (!sequence)
        return -1;
    kt_log_err("ReTransLog:%s-%s-%d IPC ACK failed for seq=%s, let CBB timeout handle it", KT_HERE,
               std::to_string(*sequence).c_str());
    return 0;
}

void CActivityControl::AbandonOpenActivities() {
    while (AddOpenActivityToReTransFile() == 0) {
    }
}
