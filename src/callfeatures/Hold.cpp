#include "callfeatures/Hold.h"

#include "callfeatures/CallSteps.h"
#include "callfeatures/Talking.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "common/KeyCodes.h"
#include "platform/util/Log.h"

using namespace steps;

namespace {

bool HasWaitingCall(const HOLD_DLG_DATA_T& screen) {
    return screen.nDisplayMode == kModeCallWaiting || screen.nDisplayMode == kModeHeldByRemoteCallWaiting;
}

/// A call that only the other party holds can be parked and ended like a talking one.
bool ActsAsTalking(const HOLD_DLG_DATA_T& screen) {
    return screen.nDisplayMode == kModeHeldByRemote || screen.nDisplayMode == kModeHeldByRemoteCallWaiting;
}

void OnHandsFree(const HOLD_DLG_DATA_T& screen) {
    if (!ToggleHandsFree(Logic().GetVoiceMode()))
        return;
    if (ActsAsTalking(screen))
        CTalking::OnCancel(screen.nCallID);
    else
        RefreshVoice(Volume::Talk);
}

void OnHookDown(const HOLD_DLG_DATA_T& screen, bool isHeld) {
    if (!PutHandsetDownOnHold(isHeld))
        return;
    if (screen.nDisplayMode == kModeHeldByRemoteConsulting) {
        TransferByHook(screen.nCallID);
        return;
    }
    Logic().HangUp(screen.nCallID);
    PauseAfterHangUp();
    TurnToRemainingCalls();
    LeaveToIdleWithoutCalls();
}

int ResumeCall(int callId) {
    Logic().HoldTalkingAndHeldCall(callId);
    if (!CheckResumed(Logic().Resume(callId, kCallTalking)))
        return -1;
    Control().ActiveCall(FindCall(callId));
    RaiseEvent(ACTION_URL_UNHOLD, callId);
    return 0;
}

/// "Answer", "Hold" or "Resume".
int OnSoftKey2(const HOLD_DLG_DATA_T& screen) {
    if (HasWaitingCall(screen))
        TakeWaitingCall(screen.nIncomingCallID);
    else if (screen.nDisplayMode == kModeHeldByRemote || screen.nDisplayMode == kModeHeldByRemoteConsulting)
        CTalking::OnHold(screen.nCallID);
    else
        return ResumeCall(screen.nCallID);
    return 0;
}

/// "Reject", "Conf" or "New".
int OnSoftKey3(const HOLD_DLG_DATA_T& screen, int account) {
    if (HasWaitingCall(screen))
        RefuseWaitingCall(screen.nIncomingCallID);
    else if (screen.nDisplayMode == kModeCanConfer)
        return Confer(screen.nCallID);
    else if (screen.nDisplayMode != kModeHeldByRemote)
        CTalking::OnNewCall(account, screen.nCallID, 0);
    return 0;
}

int OnKey(uint32_t key, const HOLD_DLG_DATA_T& screen, const CALL_DATA& call) {
    const int callId = call.cid;
    switch (key) {
    case KEY_CODE_UP:
    case KEY_CODE_DOWN:
        BrowseCalls(key, callId);
        break;
    case KEY_CODE_CANCEL:
    case KEY_CODE_FUNC_4:
        CTalking::OnCancel(callId);
        break;
    case KEY_CODE_VOL_UP:
        kt_log_debug("pHoldDlgData->nDisplayMode = %d", screen.nDisplayMode);
        [[fallthrough]];
    case KEY_CODE_VOL_DOWN:
        Control().AddTalkVol(VolumeStep(key, screen.nDisplayMode));
        break;
    case KEY_CODE_HEADSET:
        RefreshVoice(Volume::Talk);
        break;
    case KEY_CODE_FORWARD:
        if (ActsAsTalking(screen))
            CTalking::OnCallPark(callId);
        break;
    case KEY_CODE_HANDFREE:
        OnHandsFree(screen);
        break;
    case KEY_CODE_HOOK:
        OnHookDown(screen, call.status == kCallHeld);
        break;
    case KEY_CODE_FUNC_1:
    case KEY_CODE_TRANSFER:
        if (key == KEY_CODE_TRANSFER || screen.nDisplayMode != kModeHeldByRemote)
            TransferToConsulted(callId);
        break;
    case KEY_CODE_FUNC_2:
        return OnSoftKey2(screen);
    case KEY_CODE_FUNC_3:
        return OnSoftKey3(screen, call.account);
    case KEY_CODE_LINE_1:
    case KEY_CODE_LINE_2:
    case KEY_CODE_LINE_3:
        CTalking::ProcessLineKey(screen.nAccountID, callId, static_cast<int>(key));
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

CallClaims CHold::ClaimsOf(uint32_t msg, uint32_t key, const HOLD_DLG_DATA_T& screen) const {
    if (msg != MSG_CTRL_DIALOG_KEY_DOWN)
        return {};
    const bool isOnWaitingCall = HasWaitingCall(screen) && (key == KEY_CODE_FUNC_2 || key == KEY_CODE_FUNC_3);
    return ClaimsOfOneCall(key, screen.nCallID, kOnHold, isOnWaitingCall ? screen.nIncomingCallID : 0);
}

int CHold::OnKeyDown(uint32_t key, const HOLD_DLG_DATA_T* screen) {
    if (!screen)
        return -1;
    const CALL_DATA* call = RequireCall(screen->nCallID, "CHold::OnKeyDown");
    return call ? OnKey(key, *screen, *call) : -1;
}

int CHold::OnKeyUp(uint32_t key, const HOLD_DLG_DATA_T* /*screen*/) {
    if (key == KEY_CODE_HOOK)
        RefreshVoice(Volume::Talk);
    return 0;
}
