#include <algorithm>

#include "callfeatures/ACD.h"
#include "callfeatures/BLFControl.h"
#include "callfeatures/CallCompControl.h"
#include "callfeatures/FeatureKeySyncLogic.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "calls/CallRecord.h"
#include "calls/CallSupport.h"
#include "calls/ZolpCallControl.h"
#include "common/messages/Peers.h"
#include "common/messages/Screen.h"
#include "common/messages/Sip.h"
#include "common/messages/SipRequests.h"
#include "common/records/Account.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "settings/AccountSetting.h"

using namespace calls;

namespace {

struct EventName {
    uint32_t id;
    const char* name;
};

/// These go into the call trace.
constexpr EventName kCallEvents[] = {
    {MSG_S2P_TRYING, "MSG_S2P_TRYING"},
    {MSG_S2P_RINGBACK, "MSG_S2P_RINGBACK"},
    {MSG_S2P_ESTABLISHED_CALL, "MSG_S2P_ESTABLISHED_CALL"},
    {MSG_S2P_REESTABLISHED_CALL, "MSG_S2P_ESTABLISHED_CALL"},
    {MSG_S2P_REMOTE_HELD, "MSG_S2P_REMOTE_HELD"},
    {MSG_S2P_FORWARDED, "MSG_S2P_FORWARDED"},
    {MSG_S2P_REMOTE_TRANSFERED, "MSG_S2P_REMOTE_TRANSFERED"},
    {MSG_S2P_INCOMING, "MSG_S2P_INCOMING"},
    {MSG_S2P_INCOMING_RING_TYPE, "MSG_S2P_INCOMING_RING_TYPE"},
    {MSG_S2P_REINVITE_ALERT, "MSG_S2P_REINVITE_ALERT"},
};

constexpr EventName kOtherEvents[] = {
    {MSG_S2P_VOICE_MSG, "MSG_S2P_VOICE_MSG"},
    {MSG_S2P_TXT_MSG, "MSG_S2P_TXT_MSG"},
    {MSG_S2P_TXT_MSG_RESULT, "MSG_S2P_TXT_MSG_RESULT"},
    {MSG_S2P_CALLEE_CHANGED, "MSG_S2P_CALLEE_CHANGED"},
    {MSG_S2P_CLICK_TO_DIAL, "MSG_S2P_CLICK_TO_DIAL"},
    {MSG_S2P_TRANSFER_RESULT, "MSG_S2P_TRANSFER_RESULT"},
    {MSG_S2P_RESET_MWI, "MSG_S2P_RESET_MWI"},
    {MSG_S2P_ACD_STATE_CHANGE, "MSG_S2P_ACD_STATE_CHANGE"},
    {MSG_S2P_REG_STATUS, "MSG_S2P_REG_STATUS"},
    {MSG_S2P_BLF_NOTIFY, "MSG_S2P_BLF_NOTIFY"},
    {MSG_S2P_BLF_SUBSCRIBE_ANSWERED, "MSG_S2P_BLF_SUBSCRIBE_ANSWERED"},
    {MSG_S2P_REMOTE_HOLD, "MSG_S2P_REMOTE_HOLD"},
    {MSG_S2P_REMOTE_MAKECALL, "MSG_S2P_REMOTE_MAKECALL"},
    {MSG_S2P_REFRESH_CALL_INFO, "MSG_S2P_REFRESH_CALL_INFO"},
    {MSG_S2P_UPDATE_CALL, "MSG_S2P_UPDATE_CALL"},
    {MSG_S2P_AOC_INFO, "MSG_S2P_AOC_INFO"},
    {MSG_S2P_CALL_RECORD_RESPONSE, "MSG_S2P_CALL_RECORD_RESPONSE"},
    {MSG_S2P_HOTELING_STATUS, "MSG_S2P_HOTELING_STATUS"},
    {MSG_S2P_FEATURE_KEY_SYNC_NOTIFY, "MSG_S2P_FEATURE_KEY_SYNC_NOTIFY"},
    {MSG_S2P_FKS_SUBSCRIBE_ANSWERED, "MSG_S2P_FKS_SUBSCRIBE_ANSWERED"},
    {MSG_NETCAST2P_CONNECT, "MSG_NETCAST2P_CONNECT"},
    {MSG_NETCAST2P_HOLD, "MSG_S2P_REMOTE_HOLD"},
};

void LogEvent(uint32_t msg, int callId) {
    if (const auto event = std::ranges::find(kCallEvents, msg, &EventName::id); event != std::end(kCallEvents))
        kt_log_err("SIP_LOG:%s, callid = %d", event->name, callId);
    if (const auto event = std::ranges::find(kOtherEvents, msg, &EventName::id); event != std::end(kOtherEvents))
        kt_log_info("OnSipMessage  %s", event->name);
}

/// An event's data as a padded and terminated record. It is null when there is none, and lasts for one statement.
template <PlainRecord Record>
class Payload {
public:
    Payload(const void* data, int len) : m_record(PaddedRecord<Record>(data, len)), m_exists(data && len > 0) {}
    operator Record*() { return m_exists ? &m_record : nullptr; }

private:
    Record m_record;
    bool m_exists;
};

/// The events whose record tells the state of the call that the event names, and the states that they can tell.
struct StateReport {
    uint32_t id;
    CallStatus first;
    CallStatus last;
};

/// A call that has not been answered must stay in the time-out for its direction: only the established report
/// connects a call.
constexpr StateReport kStateReports[] = {
    {MSG_S2P_TRYING, kCallDialing, kCallRingback},
    {MSG_S2P_RINGBACK, kCallDialing, kCallRingback},
    {MSG_S2P_ESTABLISHED_CALL, kCallTalking, kCallHeldByRemote},
    {MSG_S2P_REESTABLISHED_CALL, kCallTalking, kCallHeldByRemote},
    {MSG_S2P_INCOMING, kCallRinging, kCallRinging},
};

/// The record is about the call that the event names, whatever id it holds itself; an offer, whose id must match, is
/// checked when it is taken in.
bool IsSoundReport(uint32_t msg, int callId, CALL_DATA* report) {
    const auto kind = std::ranges::find(kStateReports, msg, &StateReport::id);
    if (!report || kind == std::end(kStateReports))
        return true;
    if (msg != MSG_S2P_INCOMING)
        report->cid = callId;
    if (report->status >= kind->first && report->status <= kind->last)
        return true;
    kt_log_err("OnSipMessage failed, call %d cannot be in status %d on event 0x%x.", callId, report->status, msg);
    return false;
}

/// A refused offer is listed nowhere, so no time-out would end it: it is hung up at once, unless its id is that of a
/// call that is up, which must not end for it.
void HangUpRefusedOffer(uint32_t msg, int callId, const CALL_DATA& offer) {
    if (msg == MSG_S2P_INCOMING && !CCallControl::GetCallDataByID(callId))
        CCallLogic::PostMessageByProtocol(offer.protocol, offer.account, CCallLogic::Operation::HangUp, callId,
                                          kSipServerInternalError);
}

CCallControl::Reason ReasonIn(const void* data, int len) {
    return data && len > 0 ? CCallControl::Reason(TextOf(data, len)) : std::nullopt;
}

int OnOffer(CCallControl& control, int callId, int featureAccount, CALL_DATA* offer) {
    CCallControl::OnHandlerRemoteCall(offer);
    return control.OnIncoming(callId, featureAccount, offer);
}

int OnRecordResponse(int callId, int sipStatus, const void* text) {
    TellScreen(MSG_INFO_UPDATE_CALL_RECORD_ICON, CCallRecord::ProcessSIPResponseMessage(callId, sipStatus, text));
    return UpdateStatus();
}

int OnHotelingStatus(int account, const HOTELING_STATUS_T* status) {
    if (!status)
        return -1;
    CAccountControl::GetInstance()->SetHotelingStatus(account, status);
    kt_log_info("MSG_S2P_HOTELING_STATUS:nAccountID=%d, szGuestUser=%s", account, status->szGuestUser);
    return TellScreen(MSG_INFO_HOTELING_STATUS, account, TextOf(status->szGuestUser).empty() ? 0 : 1);
}

int OnMissedCallCount(uint32_t change) {
    CCallLogic& logic = *GetCallLogicInstance();
    if (change == kMissedCallsCleared)
        logic.SetMissedCall(0);
    else if (change == kMissedCallAdded)
        logic.CountMissedCall();
    return 0;
}

}  // namespace

int CCallControl::OnSipMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    LogEvent(msg, static_cast<int>(wParam));
    OnCallEvent(msg, static_cast<int>(wParam), static_cast<int>(lParam), data, len);
    OnEndOfCallEvent(msg, static_cast<int>(wParam), static_cast<int>(lParam), ReasonIn(data, len));
    OnLineEvent(msg, wParam, lParam, data, len);
    return 0;
}

int CCallControl::OnCallEvent(uint32_t msg, int callId, int lParam, const void* data, int len) {
    Payload<CALL_DATA> report(data, len);
    if (!IsSoundReport(msg, callId, report)) {
        HangUpRefusedOffer(msg, callId, *report);
        return -1;
    }
    switch (msg) {
    case MSG_S2P_TRYING:
        return OnTrying(callId, report);
    case MSG_S2P_RINGBACK:
        return OnRingback(callId, lParam, report);
    case MSG_S2P_ESTABLISHED_CALL:
    case MSG_S2P_REESTABLISHED_CALL:
        return OnEstablishedCall(callId, report);
    case MSG_S2P_INCOMING:
    case MSG_NETCAST2P_CONNECT:
        return OnOffer(*this, callId, lParam, report);
    case MSG_S2P_REMOTE_HELD:
        return OnRemoteHeld(callId, lParam != 0, Payload<VOICE_PARAMS_T>(data, len));
    case MSG_S2P_REMOTE_HOLD:
    case MSG_NETCAST2P_HOLD:
        return OnRemoteHold(callId, lParam != 0);
    case MSG_S2P_REFRESH_CALL_INFO:
        return OnRefreshCallInfo(callId, lParam == 1, report);
    case MSG_S2P_UPDATE_CALL:
        return OnUpdateCall(callId, report);
    case MSG_S2P_REINVITE_ALERT:
        return OnReInviteAlert(callId, lParam, report);
    case MSG_S2P_AOC_INFO:
        return OnAocInfo(lParam, Payload<AOC_INFO_DATA_T>(data, len));
    case MSG_S2P_CALL_RECORD_RESPONSE:
        return OnRecordResponse(callId, lParam, len > 0 ? data : nullptr);
    default:
        return 0;
    }
}

int CCallControl::OnEndOfCallEvent(uint32_t msg, int callId, int lParam, Reason reason) {
    const std::string text(reason.value_or(""));
    switch (msg) {
    case MSG_S2P_CALL_FAILED:
        kt_log_err("SIP_LOG:Call Failed. Reason:%s, CallId = %d", text.c_str(), callId);
        CZolpCallControl::GetInstance()->OnCallFailed(callId);
        return OnFinishedCall(callId, 0, reason);
    case MSG_S2P_CALL_FINISHED:
        kt_log_err("SIP_LOG:Call Finished. Reason:%s, CallId = %d", text.c_str(), callId);
        return OnFinishedCall(callId, lParam, reason);
    case MSG_NETCAST2P_DISCONNECT:
        kt_log_info("OnMessage  MSG_NETCAST2P_DISCONNECT");
        return OnFinishedCall(callId, 0, reason);
    case MSG_S2P_TRANSFER_RESULT:
        return OnTransferResult(callId, lParam, reason);
    default:
        return 0;
    }
}

int CCallControl::OnLineEvent(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    const auto account = static_cast<int>(wParam);
    const auto value = static_cast<int>(lParam);
    switch (msg) {
    case MSG_S2P_REG_STATUS:
        return OnRegisterStatus(account, value);
    case MSG_S2P_VOICE_MSG:
        return OnVoiceMsg(account, Payload<SIP_MWI_T>(data, len));
    case MSG_S2P_RESET_MWI:
        return OnResetMwi(account);
    case MSG_S2P_TXT_MSG:
        return OnTextMsg(account, Payload<SIP_SMS_T>(data, len));
    case MSG_S2P_TXT_MSG_RESULT:
        return OnTxtMsgResult(value, TextOf(data, len));
    case MSG_S2P_REMOTE_MAKECALL:
        return ReasonIn(data, len) ? OnRemoteMakeCall(value, TextOf(data, len)) : -1;
    case MSG_S2P_SET_TIMER:
        return SetTimer(TimerIdOf(MessageClass::Sip, wParam), lParam);
    case MSG_S2P_KILL_TIMER:
        return KillTimer(TimerIdOf(MessageClass::Sip, wParam));
    case MSG_S2P_ACD_STATE_CHANGE:
        return CACD::OnACDUpdateState(Payload<ACD_ACCOUNT_STATE>(data, len));
    case MSG_S2P_BLF_NOTIFY:
        CBLFControl::GetInstance()->OnSipNotifyMessage(msg, wParam, lParam, data, len);
        return CCallCompControl::GetInstance()->OnSipNotifyMessage(msg, wParam, lParam, data, len);
    case MSG_S2P_BLF_SUBSCRIBE_ANSWERED:
        return CBLFControl::GetInstance()->OnSipNotifyMessage(msg, wParam, lParam, data, len);
    case MSG_S2P_HOTELING_STATUS:
        return OnHotelingStatus(account, Payload<HOTELING_STATUS_T>(data, len));
    case MSG_S2P_FEATURE_KEY_SYNC_NOTIFY:
        return CFeatureKeySyncLogic::OnSipFeatureConfigChanged(account, Payload<SIP_FEATUEE_KEY_CFG_T>(data, len));
    case MSG_S2P_FKS_SUBSCRIBE_ANSWERED:
        return CFeatureKeySyncLogic::GetInstance()->OnSubscribeAnswered(account);
    case MSG_S2P_MISSED_CALL_COUNT:
        return OnMissedCallCount(lParam);
    case MSG_S2P_PASS_ON:
        return ipc_send(peer::kService, MSG_P2SERVICE_SIP_PASS_ON, wParam, lParam);
    default:
        return 0;
    }
}
