#include "callfeatures/Conference.h"

#include "callfeatures/CallSteps.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "common/KeyCodes.h"

using namespace steps;

namespace {

bool HasStatus(int callId, CallStatus status) {
    const CALL_DATA* call = FindCall(callId);
    return call && call->status == status;
}

void RaiseForBoth(ActionUrlEvent event, const CONF_DLG_DATA_T& screen) {
    RaiseEvent(event, screen.nFirstCallID);
    RaiseEvent(event, screen.nSecondCallID);
}

void EndConference() {
    Logic().StopConf();
    Control().ActiveFirstCall(0);
}

int OnHookDown(const CONF_DLG_DATA_T& screen) {
    if (!FindCall(screen.nSecondCallID) && !RequireCall(screen.nFirstCallID, "OnKeyDown"))
        return -1;
    if (!PutHandsetDownOnHold(HasStatus(screen.nFirstCallID, kCallHeld) || HasStatus(screen.nSecondCallID, kCallHeld)))
        return 0;
    Logic().StopConf();
    // A call whose partner has left is in no conference any more.
    for (const int callId : {screen.nFirstCallID, screen.nSecondCallID}) {
        if (HasStatus(callId, kCallTalking))
            Logic().HangUp(callId);
    }
    PauseAfterHangUp();
    TurnToRemainingCalls();
    LeaveToIdleWithoutCalls();
    return 0;
}

/// "Answer".
void OnSoftKey1(const CONF_DLG_DATA_T& screen) {
    if (screen.nDisplayMode != kModeCallWaiting)
        return;
    Logic().HoldConf();
    HoldAllAndAnswer(screen.nIncomingCallID);
}

/// "Hold" or "Resume".
void OnSoftKey2(const CONF_DLG_DATA_T& screen) {
    if (screen.nDisplayMode == kModeNormal) {
        Logic().HoldConf();
        RaiseForBoth(ACTION_URL_HOLD, screen);
        return;
    }
    Logic().HoldAllCall();
    Logic().ResumeConf();
    Control().ActiveFirstCall(0);
    RaiseForBoth(ACTION_URL_UNHOLD, screen);
}

/// "Reject" or "Split".
void OnSoftKey3(const CONF_DLG_DATA_T& screen) {
    if (screen.nDisplayMode == kModeCallWaiting) {
        Control().RejectCall(screen.nIncomingCallID);
        return;
    }
    Logic().SplitConf();
    Control().ActiveFirstCall(0);
}

}  // namespace

CallClaims CConference::ClaimsOf(uint32_t msg, uint32_t key, const CONF_DLG_DATA_T& screen) const {
    if (msg != MSG_CTRL_DIALOG_KEY_DOWN)
        return {};
    // The handset ends what is left of the conference, whoever has left it.
    if (key == KEY_CODE_HOOK)
        return {{screen.nFirstCallID, kAnyButRingingIn, true}, {screen.nSecondCallID, kAnyButRingingIn, true}};
    CallClaims claims{{screen.nFirstCallID, kConferenceMember}, {screen.nSecondCallID, kConferenceMember}};
    if (screen.nDisplayMode == kModeCallWaiting && (key == KEY_CODE_FUNC_1 || key == KEY_CODE_FUNC_3))
        claims.push_back({screen.nIncomingCallID, kRingingIn});
    return claims;
}

int CConference::OnKeyDown(uint32_t key, const CONF_DLG_DATA_T* screen) {
    if (!screen)
        return -1;
    const bool isHeld = screen->nDisplayMode == kModeConferenceHeld;
    switch (key) {
    case KEY_CODE_UP:
    case KEY_CODE_DOWN:
        BrowseCalls(key, screen->nFirstCallID);
        break;
    case KEY_CODE_CANCEL:
    case KEY_CODE_FUNC_4:
        EndConference();
        break;
    case KEY_CODE_MUTE:
        if (!isHeld)
            OnMute(*screen);
        break;
    case KEY_CODE_VOL_UP:
    case KEY_CODE_VOL_DOWN:
        Control().AddTalkVol(VolumeStep(key, screen->nDisplayMode));
        break;
    case KEY_CODE_HEADSET:
        RefreshVoice(Volume::Talk);
        break;
    case KEY_CODE_HANDFREE:
        if (ToggleHandsFree(screen->nVoiceMode) && !isHeld)
            EndConference();
        break;
    case KEY_CODE_HOOK:
        return OnHookDown(*screen);
    case KEY_CODE_FUNC_1:
        OnSoftKey1(*screen);
        break;
    case KEY_CODE_FUNC_2:
        OnSoftKey2(*screen);
        break;
    case KEY_CODE_FUNC_3:
        OnSoftKey3(*screen);
        break;
    default:
        if (const auto dtmf = DtmfOfKey(key); dtmf && key <= KEY_CODE_POUND)
            Logic().SendDtmf(screen->nFirstCallID, *dtmf);
    }
    return 0;
}

int CConference::OnKeyUp(uint32_t key, const CONF_DLG_DATA_T* /*screen*/) {
    if (key == KEY_CODE_HOOK)
        RefreshVoice(Volume::Talk);
    return 0;
}

int CConference::OnMute(const CONF_DLG_DATA_T& screen) {
    const CALL_DATA* first = RequireCall(screen.nFirstCallID);
    if (!first || !RequireCall(screen.nSecondCallID))
        return -1;
    ToggleMute(*first, {screen.nFirstCallID, screen.nSecondCallID});
    return 0;
}
