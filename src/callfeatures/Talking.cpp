/*
 * Decides what each key means during a conversation, which depends on the screen's display mode
 * and on whether another call waits. ClaimsOf names the calls that a press relies on; OnKeyDown
 * then finds the call record, stores the consulted call's id in it and lets OnKey choose the step.
 * The operations it chooses, such as CTalking::OnHold, work on call ids, so they can be used
 * without this screen.
 */
#include "callfeatures/Talking.h"

#include "callfeatures/CallSteps.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "common/KeyCodes.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

using namespace steps;

namespace {

/// The screen shows the call with nothing in front of it.
bool IsUndisturbed(const TALKING_DLG_DATA_T& screen) {
    constexpr CallScreenMode kModes[] = {kModeNormal, kModeSeveralCalls, kModeConsulting, kModeCanConfer, kModeNetcast};
    return std::ranges::count(kModes, screen.nDisplayMode) > 0;
}

void OnHookDown(const TALKING_DLG_DATA_T& screen) {
    if (!PutHandsetDown(Volume::Talk))
        return;
    if (screen.nDisplayMode == kModeConsulting) {
        TransferByHook(screen.nCallID);
    } else {
        // The home screen is opened before TurnToRemainingCalls, so that it does not cover a call
        // shown by that step.
        GetUIManage()->OpenHome();
        Logic().HangUp(screen.nCallID);
        PauseAfterHangUp();
        TurnToRemainingCalls();
    }
    // Counted anew because both branches above can change the number of calls.
    if (Logic().GetCallCount() == 0)
        Logic().SetIdleMode();
}

void OnTransferKey(uint32_t key, const TALKING_DLG_DATA_T& screen) {
    // While a call waits during a consultation, soft key 1 still completes the transfer, but the
    // transfer key begins another. The target 0 below lets OnTransfer offer the other calls, which
    // kDialTarget would rule out.
    if (screen.nDisplayMode == kModeConsulting ||
        (key == KEY_CODE_FUNC_1 && screen.nDisplayMode == kModeConsultingCallWaiting))
        TransferToConsulted(screen.nCallID);
    else
        CTalking::OnTransfer(screen.nCallID, 0);
}

/// "Answer" or "Hold".
int OnSoftKey2(const TALKING_DLG_DATA_T& screen) {
    // Without a waiting call this key holds, and in a mode that IsUndisturbed does not list it
    // does nothing and gives -1.
    if (!HasWaitingCall(screen))
        return IsUndisturbed(screen) ? CTalking::OnHold(screen.nCallID) : -1;
    TakeWaitingCall(screen.nIncomingCallID);
    return 0;
}

/// "Reject", "Conf" or "New".
int OnSoftKey3(const TALKING_DLG_DATA_T& screen, int account) {
    // A waiting call takes precedence over the conference and the new call. During a consultation
    // with no call waiting, the key does nothing and gives 0.
    if (HasWaitingCall(screen))
        RefuseWaitingCall(screen.nIncomingCallID);
    else if (screen.nDisplayMode == kModeCanConfer)
        return Confer(screen.nCallID);
    else if (screen.nDisplayMode != kModeConsulting)
        return CTalking::OnNewCall(account, screen.nCallID, 0);
    return 0;
}

int OnKey(uint32_t key, const TALKING_DLG_DATA_T& screen, int account) {
    const int callId = screen.nCallID;
    switch (key) {
    case KEY_CODE_UP:
    case KEY_CODE_DOWN:
        BrowseCalls(key, callId);
        break;
    case KEY_CODE_CANCEL:
    case KEY_CODE_FUNC_4:
        return CTalking::OnCancel(callId);
    case KEY_CODE_MUTE:
        CTalking::OnMute(callId);
        break;
    case KEY_CODE_VOL_UP:
    case KEY_CODE_VOL_DOWN:
        Control().AddTalkVol(VolumeStep(key, screen.nDisplayMode));
        break;
    case KEY_CODE_HEADSET:
        RefreshVoice(Volume::Talk);
        break;
    case KEY_CODE_FORWARD:
        CTalking::OnCallPark(callId);
        break;
    case KEY_CODE_HANDFREE:
        // ToggleHandsFree answers whether the press is to end the call; otherwise it has dealt
        // with the voice itself.
        if (ToggleHandsFree(screen.nVoiceMode))
            CTalking::OnCancel(callId);
        break;
    case KEY_CODE_HOOK:
        OnHookDown(screen);
        break;
    case KEY_CODE_FUNC_1:
    case KEY_CODE_TRANSFER:
        OnTransferKey(key, screen);
        break;
    case KEY_CODE_FUNC_2:
        return OnSoftKey2(screen);
    case KEY_CODE_FUNC_3:
        return OnSoftKey3(screen, account);
    case KEY_CODE_LINE_1:
    case KEY_CODE_LINE_2:
    case KEY_CODE_LINE_3:
    // The first expansion key is treated as a line key: its code is looked up as the key of a
    // call.
    case kFirstExpansionKey:
        CTalking::ProcessLineKey(screen.nAccountID, callId, static_cast<int>(key));
        break;
    case kKeyVideoSwitch:
        return IsUndisturbed(screen) ? Logic().OnVideoAudioSwitch(callId, screen.nSwitchParam) : -1;
    default:
        if (const auto dtmf = DtmfOfKey(key))
            Logic().SendDtmf(callId, *dtmf);
    }
    return 0;
}

}  // namespace

CallClaims CTalking::ClaimsOf(uint32_t msg, uint32_t key, const TALKING_DLG_DATA_T& screen) const {
    if (msg != MSG_CTRL_DIALOG_KEY_DOWN)
        return {};
    // On this screen soft keys 2 and 3 act on the waiting call, where the outgoing-call screen
    // uses 1 and 2.
    const bool isOnWaitingCall = HasWaitingCall(screen) && (key == KEY_CODE_FUNC_2 || key == KEY_CODE_FUNC_3);
    CallClaims claims = ClaimsOfOneCall(key, screen.nCallID, kWithVoice, isOnWaitingCall ? screen.nIncomingCallID : 0);
    // A transfer key hands over no call that is not there any more.
    if (screen.nTransCallID > 0 && (key == KEY_CODE_FUNC_1 || key == KEY_CODE_TRANSFER))
        claims.push_back({screen.nTransCallID, kListed});
    return claims;
}

int CTalking::OnKeyDown(uint32_t key, const TALKING_DLG_DATA_T* screen) {
    if (!screen) {
        kt_log_err("CTalking::OnKeyDown pTalkingDlgData is NULL.");
        return -1;
    }
    CALL_DATA* call = RequireCall(screen->nCallID, "CTalking::OnKeyDown");
    if (!call)
        return -1;
    // This must precede OnKey: the transfer steps are given just the call's id, so the target has
    // to be in the record. A consulted call that has gone leaves the record unchanged.
    if (screen->nTransCallID > 0 && FindCall(screen->nTransCallID))
        call->transfer_cid = screen->nTransCallID;
    return OnKey(key, *screen, call->account);
}

// A release claims no call, so lifting the handset refreshes the voice even when the screen's call
// has ended.
int CTalking::OnKeyUp(uint32_t key, const TALKING_DLG_DATA_T* /*screen*/) {
    if (key == KEY_CODE_HOOK)
        RefreshVoice(Volume::Talk);
    return 0;
}
