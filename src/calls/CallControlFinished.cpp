#include "callfeatures/CallCompControl.h"
#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "calls/RobinCallControl.h"
#include "calls/SequenceCallControl.h"
#include "common/items/CallFeatures.h"
#include "common/items/Phone.h"
#include "common/messages/Screen.h"
#include "common/messages/Sip.h"
#include "common/records/CallScreens.h"
#include "doors/LedControl.h"
#include "platform/config/CallLog.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

using namespace calls;

namespace {

bool RequestRedial() {
    CCallLogic& logic = *GetCallLogicInstance();
    const int enabled = item::kAutoRedialEnable.Get();
    const int times = item::kAutoRedialTimes.Get();
    kt_log_debug("auto redial enable=%d, times=%d", enabled, times);
    if (enabled != 1)
        return false;
    if (logic.GetAutoRedialCount() >= times || logic.GetCallCount() > 0) {
        logic.SetAutoRedialCount(0);
        return false;
    }
    GetUIManage()->OpenBack(0);
    logic.SetAutoRedialCount(logic.GetAutoRedialCount() + 1);
    TellScreen(MSG_UI_AUTO_REDIAL);
    return true;
}

/// Moves on to whoever is to be tried next, once the last of the calls that rang together has failed.
void AfterFailedDial(const CALL_DATA& call, std::string_view reason) {
    if (RequestRedial() || GetCallLogicInstance()->IsinIncomingOrSending())
        return;
    StopRingAndTone();
    if (item::kCallCompletionEnable.IsOn())
        CCallCompControl::GetInstance()->OnFailedCall(call.cid);
    RobinCallControl& robin = *GetRobinCallControl();
    if (GetSequenceCallControl()->GetSequenceCallType() != SequenceCallControl::kNoSequence)
        GetSequenceCallControl()->OnFailedCall();
    else if (!robin.IsEnable())
        CCallLogic::DialFallbackOf(call);
    else if (EqualsIgnoringCase(reason, "Temporarily Unavailable"))
        robin.OnDialOutTimeout();
    else
        robin.OnFailedCall();
}

void StopToneWithoutCalls() {
    const RobinCallControl& robin = *GetRobinCallControl();
    if (GetCallLogicInstance()->GetFirstCall() || (robin.IsEnable() && robin.GetQueueNum()))
        return;
    kt_log_debug("No call, just stop tone");
    GetCallLogicInstance()->PlayTone(false);
}

/// The conference screen stands in for the talking and the hold screen of a member.
bool ShowConferenceOf(const CALL_DATA& call) {
    if (!call.IsInConference())
        return false;
    GetUIManage()->OpenConf(call.cid, GetCallLogicInstance()->GetOtherConfCallID(call.cid));
    return true;
}

}  // namespace

int CCallControl::OnFinishedCall(int callId, int finishCode, Reason reason) {
    kt_log_info("OnFinishedCall %d, %d, %s", callId, finishCode, std::string(reason.value_or("")).c_str());
    if (reason && EqualsIgnoringCase(*reason, "Busy Here"))
        GetSequenceCallControl()->OnHangUp();
    const CALL_DATA* listed = GetCallDataByID(callId);
    if (!listed) {
        if (!Logic().RemoveCallNodeInWaitList(callId))
            StopToneWithoutCalls();
        return 0;
    }
    const CALL_DATA call = *listed;
    Raise(ACTION_URL_TERMINATED, callId);
    if (call.history_type == kHistoryMissed)
        Raise(ACTION_URL_MISSEDCALL, callId);
    Logic().HangUp(callId, 0, finishCode == kFinishNotMissed);
    UpdateStatus();
    if (reason && (TopScreen() == DLG_ID_SENDING || TopScreen() == DLG_ID_TRANSFER_SENDING))
        AfterFailedDial(call, *reason);
    else
        AfterOtherCallEnded(call);
    return 0;
}

void CCallControl::AfterOtherCallEnded(const CALL_DATA& call) {
    if (call.status == kCallRinging && call.waiting_tone)
        Logic().PlayTone(false);
    if (call.history_type == kHistoryMissed && ShowsCall() && Logic().GetCallCount() > 0) {
        TellScreen(MSG_INFO_HIDE_MSGBOX);
    } else if (ShowsConversation()) {
        StopRingAndTone();
        TellScreen(MSG_INFO_CALL_ENDED, kLongNoticeTicks, call.cid, "The other party hang up");
    } else {
        if (!call.IsConnected())
            StopRingAndTone();
        ActiveFirstCall(0);
        StopToneWithoutCalls();
    }
}

int CCallControl::OnRemoteFinishedCall(int callId) {
    if (!ExpectCall(callId))
        return -1;
    kt_log_info("OnRemoteFinishedCall %d", callId);
    return OnFinishedCall(callId, 0, std::nullopt);
}

int CCallControl::OnFailedCall(int callId, int /*code*/, Reason /*reason*/) {
    if (!ExpectCall(callId))
        return -1;
    kt_log_info("OnFailedCall %d", callId);
    return OnFinishedCall(callId, 0, std::nullopt);
}

int CCallControl::ActiveCall(const CALL_DATA* call) {
    if (!call)
        return -1;
    const int callId = call->cid;
    CUIManage& ui = *GetUIManage();
    if (call->status == kCallTalking) {
        if (!ShowConferenceOf(*call))
            ui.OpenTalking(callId);
    } else if (call->status == kCallHeld || call->status == kCallHeldByRemote) {
        if (call->status == kCallHeldByRemote || !ShowConferenceOf(*call))
            ui.OpenHold(callId);
    } else if (call->status == kCallRinging) {
        ActiveRingingCall(callId, call->protocol);
    } else if (call->IsDialingOut()) {
        ui.OpenSend(callId);
        GetLedControl()->SetSendLed();
    } else {
        kt_log_err("Active Call failed, call status %d is invalid.", call->status);
        Logic().HangUp(kAllCalls);
        ui.OpenBack(0);
        Logic().SetIdleMode();
        return -1;
    }
    return UpdateStatus();
}

void CCallControl::ActiveRingingCall(int callId, int protocol) {
    if (protocol == kProtocolNetcast) {
        OnAnswer(callId);
        Logic().StartTalking(true, callId);
    } else if (protocol == kProtocolSip) {
        GetUIManage()->OpenReceiving(callId);
        StopRingAndTone();
        RingAsOnlyCall(callId);
    }
}

/// A call that has come to ring alone, such as a waiting call whose other has ended, rings as a new one would. Its
/// screen starts a remote ring once that has arrived.
void CCallControl::RingAsOnlyCall(int callId) {
    const CALL_DATA* call = GetCallDataByID(callId);
    if (!call || Logic().GetCallCount() != 1 || TextOf(call->ringtone).starts_with(kRemoteRingPrefix) ||
        Logic().GetRingVolume() <= 0)
        return;
    const bool inHeadset = Logic().GetHeadsetMode() && item::kPlayRingType.IsOn();
    Logic().SetVoiceMode(inHeadset ? kVoiceModeHeadset : kVoiceModeHandsFree);
    Logic().PlayTone(true, kRingbackTone);
}

int CCallControl::ActiveFirstCall(int callId) {
    const CALL_DATA* call = GetCallDataByID(callId);
    if (!call && !Logic().GetHighPriorityCall() && Logic().MoveHPCallFromWaitListToCallList(true) == 0)
        Logic().SetPhoneTalking(true);
    if (!call)
        call = Logic().GetHighPriorityCall();
    if (!call) {
        Logic().SetPhoneTalking(false);
        return BackFromTalking();
    }
    Logic().SetTalkVolume(CCallLogic::kStoredVolume);
    GetUIManage()->DelDlgBehindTalking();
    ActiveCall(call);
    return 0;
}

int CCallControl::BackFromTalking() {
    Logic().HangUp(kAllCalls);
    const bool showedCall = ShowsCall();
    if (!HasDialScreen()) {
        Logic().SetIdleMode();
        if (showedCall)
            GetUIManage()->OpenBack(0);
    } else if (TopScreen() == DLG_ID_DIAL) {
        GetUIManage()->ReActive();
    } else {
        GetUIManage()->OpenBack(0);
    }
    CCallCompControl::GetInstance()->UpdateDisplay(-1);
    return 0;
}

int CCallControl::OnDialBack() {
    if (GetUIManage()->DelDlgButTalking() <= 0)
        return 0;
    Logic().PlayTone(false);
    kt_log_debug("CCallControl::OnDialBack()->CurDlgChanged");
    if (Logic().GetCallCount() > 0)
        return ActiveFirstCall(0);
    Logic().SetIdleMode();
    GetUIManage()->ReActive();
    return 0;
}

int CCallControl::OnBackToIdle() {
    kt_log_debug("CCallControl::OnBackToIdle()");
    if (Logic().GetCallCount() > 0)
        return 0;
    GetUIManage()->OpenHome();
    return Logic().SetIdleMode();
}

int CCallControl::ResumeVoiceMode() {
    return SetVoiceMode(Logic().GetHeadsetMode() ? kVoiceModeHeadset : kVoiceModeHandsFree);
}

int CCallControl::ProcessCallForwarded(int /*callId*/) {
    return ShowsConversation() ? PlayTone(false) : 0;
}
