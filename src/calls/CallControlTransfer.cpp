#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "calls/IncomingCall.h"
#include "calls/TransLogic.h"
#include "common/messages/SipRequests.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

using namespace calls;

namespace {

/// The first digit of a SIP status.
enum StatusClass { kProvisional = 1, kSuccess = 2, kFirstFailure = 4 };

/// The SIP process keeps the call, in case the transfer fails after all.
void Park(const CALL_DATA& call) {
    CTransLogic::GetInstance()->AddToTransCallList(&call);
    GetCallLogicInstance()->HangUp(call.cid, kSipEndOnlyHere);
}

void OnTransferAccepted(CCallControl& control, int callId, std::string_view reason) {
    CCallLogic& logic = *GetCallLogicInstance();
    const CALL_DATA* call = logic.GetCallDataByID(callId);
    const bool isLeaving = call && !(call->flags & kCallFlagNetworkConference);
    if (call)
        Raise(ACTION_URL_TRANSFERFINISHED, callId);
    if (const CALL_DATA* consultation = logic.GetCallByTransCID(callId); consultation && consultation->cid > 0)
        Park(*consultation);

    call = logic.GetCallDataByID(callId);
    if (Contains(ToUpper(reason), "OK")) {
        kt_log_debug("%s:receive 200ok, cid=%d", "OnTransferResult", callId);
        if (call)
            logic.HangUp(callId);
        CTransLogic::GetInstance()->HangUp(callId, 0);
    } else {
        kt_log_debug("%s:add cid=%d to transcalllist", "OnTransferResult", callId);
        if (call && isLeaving)
            Park(*call);
        else
            CTransLogic::GetInstance()->AddToTransCallList(call);
    }
    if (isLeaving)
        control.ActiveFirstCall(0);
    GetUIManage()->ReActive();
}

}  // namespace

int CCallControl::BlindTransfer(std::string_view number) {
    const int callId = GetUIManage()->GetCurCallID();
    if (!GetCallDataByID(callId))
        return -1;
    Logic().Transfer(callId, 0, number);
    Raise(ACTION_URL_BLINDTRANSFER, callId);
    return Raise(ACTION_URL_TRANSFERCALL, callId);
}

int CCallControl::OnTransferResult(int callId, int sipStatus, Reason reason) {
    const std::string text(reason.value_or(""));
    kt_log_debug("OnTransferResult, callid=%d, status code=%d, failstr=%s", callId, sipStatus, text.c_str());
    const int statusClass = sipStatus / 100;
    if (statusClass == kSuccess)
        OnTransferAccepted(*this, callId, text);
    if (statusClass == kSuccess || statusClass == kProvisional)
        return 0;
    if (GetCallDataByID(callId))
        ShowNotice(reason ? text : "Trans fail!", kLongNoticeTicks);
    Raise(ACTION_URL_TRANSFERFAILED, callId);
    if (statusClass >= kFirstFailure) {
        kt_log_debug("%s:receive >400 status code=%d, cid=%d, reason=%s", __func__, sipStatus, callId, text.c_str());
        OnTransRecall(callId);
    }
    return 0;
}

int CCallControl::OnTransRecall(int callId) {
    const CALL_DATA* parked = CTransLogic::GetInstance()->GetCallDataByID(callId);
    if (!parked) {
        kt_log_err("OnRecall failed, pCallData is NULL.");
        return -1;
    }
    if (!IsFreeCallId(callId))  // The call to a conference server has never left.
        return CTransLogic::GetInstance()->HangUpOnlyInTrans(callId);
    return IncomingCall(*this, *parked).Recall();
}
