#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "calls/IncomingCall.h"
#include "common/items/CallFeatures.h"
#include "common/messages/Screen.h"
#include "core/DoorControl.h"
#include "management/DclientControl.h"
#include "platform/util/Log.h"
#include "settings/FeatureControl.h"
#include "ui/UIManage.h"

using namespace calls;

namespace {

/// The bit of `remote_flags` with which a caller asks to be answered automatically.
constexpr int kAsksForAnswer = 0x1;
/// As an `auto_answer_delay`: after two seconds of ringing.
constexpr int kAnswerAfterRinging = 3;
constexpr int kAnswerMuted = 2;

}  // namespace

int CCallControl::OnHandlerRemoteCall(CALL_DATA* offer) {
    if (!offer) {
        kt_log_err("[%s-%d]: Bad parameters", __func__, __LINE__);
        return -1;
    }
    if (offer->remote_flags & kAsksForAnswer)
        offer->auto_answer_delay = kAnswerAfterRinging;
    return 0;
}

int CCallControl::OnIncoming(int callId, int featureAccount, CALL_DATA* offer) {
    if (!offer) {
        kt_log_err("OnIncoming failed, pCallData is NULL.");
        return -1;
    }
    // No later event could end a call that is listed under another id, or tell two with the same id apart.
    if (callId != offer->cid || !IsFreeCallId(callId)) {
        kt_log_err("%s failed, invalid callid %d.", __func__, callId);
        return -1;
    }
    CDoorControl::GetInstance()->ResetDtmfMatch();  // The id may be the one that the last caller had.
    return IncomingCall(*this, *offer).Receive(featureAccount);
}

int CCallControl::OnAnswer(int callId) {
    return OnAnswerWithMode(callId, item::kAnswerModePriority.Get());
}

int CCallControl::OnAnswerWithMode(int callId, int mode) {
    if (GetCallDataByID(callId))
        GetUIManage()->DelDlgBehindDial();
    CALL_DATA* call = GetCallDataByID(callId);
    if (!call) {
        kt_log_err("%s failed, no call %d exist.", __func__, callId);
        return -1;
    }
    if (!WaitsForMedia())
        StopRingAndTone();
    if (call->status == kCallRinging || call->status == kCallRingback)
        CDclientControl::GetInstance()->NotifyDeviceAcceptedCall(callId, call->remote_username);
    Logic().AnswerCall(callId, mode);
    if (mode == kAnswerMuted)
        Logic().Mute(callId, true);
    call->status = kCallTalking;  // First, or it would be ended with the calls that are still dialling out.
    Logic().HoldAllCallExceptCallID(callId);
    ShowTalking(callId);
    Raise(ACTION_URL_ANSWERNEWINCALL, callId);
    return 0;
}

int CCallControl::OnAnswerWithCallData(int callId, CALL_DATA* call) {
    if (callId < 0 || !call)
        return -1;
    const bool isListed = call == GetCallDataByID(callId);
    if ((call->remote_flags & kAsksForAnswer) && call->video_mode == kWithVideo)
        OnAnswerWithMode(callId, kAnswerMuted);
    else
        OnAnswer(callId);
    if (!isListed)
        call->status = kCallTalking;
    return 0;
}

int CCallControl::OnAutoAnswerDelay(int callId) {
    if (ShowsMessageBox()) {
        kt_log_info("%s: InMsgboxDlg", __func__);
        return 0;
    }
    CALL_DATA* call = GetCallDataByID(callId);
    if (!call) {
        kt_log_err("%s failed, invalid callid %d.", __func__, callId);
        return -1;
    }
    Logic().PlayRing(false);
    Beep();
    return OnAnswerWithCallData(callId, call);
}

int CCallControl::RejectCall(int callId) {
    const CALL_DATA* call = GetCallDataByID(callId);
    if (call && call->status == kCallRinging && call->waiting_tone)
        Logic().PlayTone(false);
    FORWARD_DATA busy{};
    CFeatureControl::GetInstance()->GetBusyFWDDataByMode(&busy, call ? call->account : kWholePhone);
    Raise(busy.nEnable ? ACTION_URL_FWDINCOMINGCALL : ACTION_URL_REJECTINCOMINGCALL, callId);
    if (busy.nEnable)
        Logic().Forward(callId, TextOf(busy.szTarget), true);
    else
        Logic().Reject(callId);
    TellScreen(MSG_INFO_HIDE_MSGBOX);
    return UpdateStatus();
}

int CCallControl::OnReInviteAlert(int callId, int /*offeredMedia*/, const CALL_DATA* report) {
    if (!report)
        return -1;
    const CALL_DATA* call = GetCallDataByID(callId);
    const int line = call ? call->account : report->account;
    if (call && ShowsConversation()) {
        GetUIManage()->OpenTalking(callId);
        const bool hasName = !TextOf(report->remote_displayname).empty();
        TellScreen(MSG_INFO_REINVITE_ALERT, callId, 0, hasName ? report->remote_displayname : report->remote_username);
    }
    Logic().AnswerReInviteVideoAlert(callId, line, report->video_mode);
    return 0;
}

int CCallControl::AnswerReInviteVideoAlert(int callId, int video) {
    const CALL_DATA* call = GetCallDataByID(callId);
    return call ? Logic().AnswerReInviteVideoAlert(callId, call->account, video) : -1;
}
