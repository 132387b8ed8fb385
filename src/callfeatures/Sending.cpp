/*
 * Handles the keys of a call that is still going out: ending it, taking or refusing a call that
 * waits, and transferring before the consulted party has answered. ClaimsOf names the calls that a
 * press relies on, and OnKeyDown passes the screen copy to OnKey, which picks the step. Cancelling
 * goes through CTalking::OnCancel, after which CCallCompControl is told of the failed call. Key
 * releases and the voice-mode request claim no call.
 */
#include "callfeatures/Sending.h"

#include "callfeatures/CallCompControl.h"
#include "callfeatures/CallSteps.h"
#include "callfeatures/Talking.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "calls/CallSupport.h"
#include "common/KeyCodes.h"
#include "platform/util/Log.h"

using namespace steps;

namespace {

int CancelAsFailed(int callId) {
    CTalking::OnCancel(callId);
    return CCallCompControl::GetInstance()->OnFailedCall(callId);
}

void OnHookDown(const TALKING_DLG_DATA_T& screen) {
    if (!PutHandsetDown(Volume::Tone))
        return;
    // In these two modes there is a consultation, so putting the handset down completes the
    // transfer instead of abandoning the call.
    if (screen.nDisplayMode == kModeDialingConsultation || screen.nDisplayMode == kModeConsultingCallWaiting) {
        TransferByHook(screen.nCallID);
    } else {
        StopDialling();
        // This names the screen's call alone, whereas Cancel goes through CTalking::OnCancel,
        // which ends every call that is not ringing in.
        Logic().HangUp(screen.nCallID);
        PauseAfterHangUp();
        CCallCompControl::GetInstance()->OnFailedCall(screen.nCallID);
        TurnToRemainingCalls();
    }
    LeaveToIdleWithoutCalls();
}

void OnLineKey(uint32_t key, int callId) {
    CALL_DATA* onKey = Logic().GetCallDataByAccountkey(static_cast<int>(key));
    // A line key without a call does nothing, so the outgoing call goes on.
    if (!onKey)
        return;
    if (onKey->cid != callId)
        Control().ActiveCall(onKey);
    CSending::HangupCall(callId);
}

void OnKey(uint32_t key, const TALKING_DLG_DATA_T& screen) {
    const int callId = screen.nCallID;
    switch (key) {
    case KEY_CODE_UP:
    case KEY_CODE_DOWN:
        BrowseCalls(key, callId);
        break;
    case KEY_CODE_CANCEL:
        CancelAsFailed(callId);
        break;
    case KEY_CODE_VOL_UP:
    case KEY_CODE_VOL_DOWN:
        Control().AddToneVol(VolumeStep(key, screen.nDisplayMode), 1);
        break;
    case KEY_CODE_HEADSET:
    case KEY_CODE_HANDFREE:
        // Hands-free ends the call if the screen already showed hands-free mode; from another mode
        // the press just refreshes the voice.
        if (key == KEY_CODE_HANDFREE && screen.nVoiceMode == kVoiceModeHandsFree)
            CancelAsFailed(callId);
        else
            RefreshVoice(Volume::Tone);
        break;
    case KEY_CODE_HOOK:
        OnHookDown(screen);
        break;
    case KEY_CODE_FUNC_1:
    case KEY_CODE_TRANSFER:
        // The consultation is tested first, so soft key 1 transfers in that mode and answers a
        // waiting call in others. The transfer key has no effect outside that mode.
        if (screen.nDisplayMode == kModeDialingConsultation)
            CSending::Transfer(callId);
        else if (key == KEY_CODE_FUNC_1 && HasWaitingCall(screen))
            HoldAllAndAnswer(screen.nIncomingCallID);
        break;
    case KEY_CODE_FUNC_2:
        if (HasWaitingCall(screen))
            Control().RejectCall(screen.nIncomingCallID);
        break;
    case KEY_CODE_FUNC_4:
        CTalking::OnCancel(callId);
        break;
    case KEY_CODE_LINE_1:
    case KEY_CODE_LINE_2:
    case KEY_CODE_LINE_3:
        OnLineKey(key, callId);
        break;
    default:
        if (const auto dtmf = DtmfOfKey(key))
            Logic().SendDtmfSendingAndIncoming(callId, *dtmf);
    }
}

}  // namespace

int CSending::OnRequest(uint32_t msg, uint32_t /*wParam*/, const TALKING_DLG_DATA_T* /*screen*/) {
    if (msg == MSG_CTRL_REQUEST_MODE)
        OnRequestMode();
    return 0;
}

void CSending::OnRequestMode() {
    ShowVoiceMode();
}

CallClaims CSending::ClaimsOf(uint32_t msg, uint32_t key, const TALKING_DLG_DATA_T& screen) const {
    if (msg != MSG_CTRL_DIALOG_KEY_DOWN)
        return {};
    // Just the two soft keys that answer or refuse need the waiting call; for the rest 0 is
    // passed, and a waiting call that has ended does not block them.
    const bool isOnWaitingCall = HasWaitingCall(screen) && (key == KEY_CODE_FUNC_1 || key == KEY_CODE_FUNC_2);
    return ClaimsOfOneCall(key, screen.nCallID, kGoingOut, isOnWaitingCall ? screen.nIncomingCallID : 0);
}

int CSending::OnKeyDown(uint32_t key, const TALKING_DLG_DATA_T* screen) {
    if (!screen) {
        kt_log_err("CSending::OnKeyDown pTalkingDlgData is NULL.");
        return -1;
    }
    OnKey(key, *screen);
    return 0;
}

int CSending::OnKeyUp(uint32_t key, const TALKING_DLG_DATA_T* /*screen*/) {
    if (key == KEY_CODE_HOOK)
        RefreshVoice(Volume::Tone);
    return 0;
}

int CSending::HangupCall(int callId) {
    calls::StopRingAndTone();
    return CancelAsFailed(callId);
}

int CSending::Transfer(int callId) {
    const CALL_DATA* call = FindCall(callId);
    // Both ends of the transfer must still be listed. If call 5 has transfer_cid 3, calls 5 and 3
    // are joined; if either is gone, the first call is shown and the result is still 0.
    if (!call || !FindCall(call->transfer_cid)) {
        Control().ActiveFirstCall(0);
        return 0;
    }
    CTalking::OnTransfer(callId, call->transfer_cid);
    // Both calls stay listed until the SIP process reports the result.
    Control().ActiveFirstCall(callId);
    return 0;
}
