#include "callfeatures/CallCompControl.h"
#include "callfeatures/Talking.h"
#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "calls/RobinCallControl.h"
#include "calls/SequenceCallControl.h"
#include "common/items/CallFeatures.h"
#include "common/records/Account.h"
#include "core/DoorControl.h"
#include "doors/LedControl.h"
#include "management/DclientControl.h"
#include "platform/config/CallLog.h"
#include "platform/util/Log.h"
#include "settings/AccountSetting.h"
#include "ui/UIManage.h"

using namespace calls;

namespace {

constexpr int kIntercomVideo = 3;

bool FollowsMedia() {
    return item::kIntercomOption.Get() == "1";
}

void HoldActiveCallUnlessItIs(int callId) {
    CCallLogic& logic = *GetCallLogicInstance();
    const CALL_DATA* active = logic.GetCallDataByID(logic.GetActiveCallID());
    if (active && active->cid != callId && active->status == kCallTalking && logic.Hold(active->cid) < 0)
        kt_log_err("Hold old call failed, the transcation is proceeding.");
}

/// The conference server has answered this call, so the others are transferred to it.
void GatherNetworkConference(const CALL_DATA& call) {
    CCallLogic& logic = *GetCallLogicInstance();
    CONFERENCE_DATA_T conference{};
    CAccountControl::GetInstance()->GetConferenceData(call.account, &conference);
    int memberId = call.cid;
    for (int left = logic.GetCallCount() - 1; left > 0; --left) {
        const CALL_DATA* member = logic.GetPrevCall(memberId);
        if (!member)
            return;
        memberId = member->cid;
        CTalking::OnTransfer(call.cid, memberId, TextOf(conference.szUri));
    }
}

}  // namespace

bool CCallControl::WaitsForMedia() const {
    return FollowsMedia() && m_rtpFlag == 0;
}

int CCallControl::OnEstablishedCall(int callId, const CALL_DATA* report) {
    kt_log_warn("CCallControl::%s nCallID = %d", __func__, callId);
    if (!report) {
        kt_log_err("%s failed: pCallData is NULL.", __func__);
        return -1;
    }
    // An answer may cross this device's hang-up. It must not end the calls that have followed.
    CALL_DATA* call = ExpectCall(callId);
    if (!call)
        return -1;
    GetRobinCallControl()->OnEstablished();
    GetSequenceCallControl()->OnEstablished();
    CDoorControl::GetInstance()->ResetDtmfMatch();
    m_nCurCallId = callId;
    Logic().HangUpAllIPCallExceptCallID(callId);

    const CALL_DATA before = *call;
    call->voice_params.intercom = FollowsMedia() && call->video_mode == kIntercomVideo ? 1 : 0;
    if (!FollowsMedia() || m_rtpFlag != 1)
        StopRingAndTone();
    Logic().SetTalkVolume(CCallLogic::kStoredVolume);
    Logic().UpdateEstablished(*report);
    NameFromPhoneBook(*call);
    return FollowEstablishment(before, *call);
}

int CCallControl::FollowEstablishment(const CALL_DATA& before, const CALL_DATA call) {
    if (call.status == kCallHeld) {
        kt_log_warn("Can't Established call in hold status.");
        return 0;
    }
    if (before.status == kCallRinging || before.status == kCallRingback)
        CDclientControl::GetInstance()->NotifyDeviceAcceptedCall(call.cid, call.remote_username);
    const bool hasOtherMedia = call.video_mode != before.video_mode;
    const bool staysInConference =
        call.IsConnected() && call.IsInConference() && TopScreen() == DLG_ID_CONFERENCE && !hasOtherMedia;
    if (staysInConference || call.status == kCallHeldByRemote) {
        Logic().StartTalking(true, call.cid);
        if (!staysInConference)
            GetUIManage()->OpenHold(call.cid);
        return UpdateStatus();
    }
    m_lastEstablishedCallId = call.cid;
    if (hasOtherMedia && !WaitsForMedia())
        GetUIManage()->OpenTalking(call.cid);
    Raise(ACTION_URL_ESTABLISHED, call.cid);
    if (before.status == kCallTalking && call.status == kCallTalking) {
        Logic().StartTalking(true, call.cid);
        return UpdateStatus();
    }
    StartConversation(call);
    if ((call.flags & kCallFlagNetworkConference) && before.IsDialingOut())
        GatherNetworkConference(call);
    return 0;
}

void CCallControl::StartConversation(const CALL_DATA& call) {
    HoldActiveCallUnlessItIs(call.cid);
    Logic().StartTalking(true, call.cid);
    if (!WaitsForMedia())
        GetUIManage()->OpenTalking(call.cid);
    GetLedControl()->SetTalkLed();
    UpdateStatus();
    CCallCompControl::GetInstance()->CallCompUnSub(call.account, TextOf(call.remote_username));
}

int CCallControl::OnRemoteHeld(int callId, bool held, const VOICE_PARAMS_T* voice) {
    CALL_DATA* call = GetCallDataByID(callId);
    if (!call)
        kt_log_debug("CCallControl::OnRemoteHeld no call with id %d.", callId);
    if (!call || !voice)
        return -1;
    call->voice_params = *voice;
    call->TerminateTexts();
    if (held)
        GetUIManage()->OpenHold(callId);
    else
        GetUIManage()->OpenTalking(callId);
    Logic().StartTalking(false, callId);
    Logic().StartTalking(true, callId);
    return UpdateStatus();
}

int CCallControl::OnRemoteHold(int callId, bool hold) {
    const CALL_DATA* call = GetCallDataByID(callId);
    if (!call) {
        kt_log_err("%s failed, no call %d exist.", __func__, callId);
        return -1;
    }
    if (hold) {
        if (Logic().Hold(callId) < 0) {
            kt_log_err("Hold failed, the transcation is proceeding.");
            return -1;
        }
    } else if (call->status >= kCallTalking) {
        if (Logic().Resume(callId, kCallTalking) < 0) {
            kt_log_err("Resume failed, the transcation is proceeding.");
            return -1;
        }
    } else if (call->history_type == kHistoryReceived || call->history_type == kHistoryMissed) {
        OnAnswer(callId);
        return 0;
    }
    ActiveCall(call);
    return 0;
}
