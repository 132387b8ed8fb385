/*
 * Turns key presses, key releases and ring requests for a ringing call into answering, refusing,
 * forwarding or a change of the ring. OnCtrlMessage checks what ClaimsOf names, then OnKeyDown
 * finds the call record and hands it to OnKey together with the screen copy. Answering puts the
 * other calls on hold first, while OnCancel and OnAlwaysFwd finish in ShowNextCall. Nothing is
 * stored here: calls and voice mode live in call logic.
 */
#include "callfeatures/Incoming.h"

#include <algorithm>

#include "callfeatures/CallSteps.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "calls/CallSupport.h"
#include "common/KeyCodes.h"
#include "platform/util/Log.h"

using namespace steps;

namespace {

void HoldAllAndChooseVoicePath() {
    Logic().HoldAllCall();
    Logic().SetVoiceMode(kVoiceModeByHook);
}

void AnswerByHookState(int callId) {
    HoldAllAndChooseVoicePath();
    Control().OnAnswer(callId);
}

// Unlike an answer, this goes through Resume, with kCallRinging where CTalking passes kCallTalking
// for a call that it holds.
void TakeRecall(int callId) {
    HoldAllAndChooseVoicePath();
    Logic().Resume(callId, kCallRinging);
}

int ShowNextCall(int callId) {
    CALL_DATA* next = Logic().GetNextCall(callId);
    return next ? Control().ActiveCall(next) : Control().BackFromTalking();
}

/// Beside another call there is only the waiting tone, and no ring to adjust.
void OnVolume(int step, const CALL_DATA& call) {
    if (Logic().GetCallCount() < 2)
        Control().AddRingVol(step, call.remote_username, call.account, call.ringtone);
}

// Putting the handset down does not refuse the ringing call. It moves the voice to hands-free from
// the two modes tested here and leaves any other mode as it is.
void OnHookDown() {
    const int voiceMode = Logic().GetVoiceMode();
    if (voiceMode != kVoiceModeHandset && voiceMode != kVoiceModeHandsFreeOffHook)
        return;
    Logic().SetVoiceMode(kVoiceModeHandsFree);
    ShowVoiceMode();
}

void OnLineKey(uint32_t key, int line, const CALL_DATA& call) {
    CALL_DATA* onKey = Logic().GetCallDataByAccountkey(static_cast<int>(key));
    // The call must belong to the screen's account and the key must carry a call; a free key
    // begins nothing here.
    if (call.account != line || !onKey)
        return;
    // This compares the addresses of records in call logic: the ringing call's own key answers it,
    // another call's key turns to that call.
    if (onKey == &call)
        AnswerByHookState(call.cid);
    else
        Control().ActiveCall(onKey);
}

void OnKey(uint32_t key, const INCOMING_DLG_DATA_T& screen, const CALL_DATA& call) {
    const int callId = call.cid;
    const bool isRecall = screen.nDisplayMode == kModeRecall;
    switch (key) {
    case KEY_CODE_UP:
    case KEY_CODE_DOWN:
        BrowseCalls(key, callId);
        break;
    case KEY_CODE_OK:
    case KEY_CODE_FUNC_1:
        // The soft keys depend on the mode, the fixed keys do not: in kModeRecall soft key 1 takes
        // the recall and soft key 4 ends it, while OK still answers and Cancel still refuses.
        if (key == KEY_CODE_FUNC_1 && isRecall)
            TakeRecall(callId);
        else
            AnswerByHookState(callId);
        break;
    case KEY_CODE_CANCEL:
    case KEY_CODE_FUNC_4:
        if (key == KEY_CODE_FUNC_4 && isRecall)
            EndRecall(callId);
        else
            CIncoming::OnCancel(callId);
        break;
    case KEY_CODE_VOL_UP:
    case KEY_CODE_VOL_DOWN:
        OnVolume(VolumeStep(key, screen.nDisplayMode), call);
        break;
    case KEY_CODE_HEADSET:
        // Set before the answer, so that headset mode is in place when the call is taken.
        Logic().SetHeadsetMode(true);
        HoldAllAndAnswer(callId);
        break;
    case KEY_CODE_HANDFREE:
        HoldAllAndAnswer(callId);
        break;
    case KEY_CODE_HOOK:
        OnHookDown();
        break;
    case KEY_CODE_FUNC_3:
        calls::StopRingAndTone();
        break;
    case KEY_CODE_LINE_1:
    case KEY_CODE_LINE_2:
    case KEY_CODE_LINE_3:
        OnLineKey(key, screen.nAccountID, call);
        break;
    default:
        if (const auto dtmf = DtmfOfKey(key))
            Logic().SendDtmfSendingAndIncoming(callId, *dtmf);
    }
}

}  // namespace

int CIncoming::OnRequest(uint32_t msg, uint32_t wParam, const INCOMING_DLG_DATA_T* screen) {
    if (msg == MSG_CTRL_SILENCE) {
        calls::StopRingAndTone();
        Logic().SetVoiceMode(kVoiceModeReset);
    } else if (msg == MSG_CTRL_USE_REMOTE_RINGTONE) {
        Control().OnUseRemoteRingtone(wParam != 0, screen);
    }
    return 0;
}

/// Both the press and the release of a key, the handset's lifting among them, act on the call that rings; so do the
/// silence and the ring that the screen asks for, which would otherwise change the voice of a call that talks.
CallClaims CIncoming::ClaimsOf(uint32_t msg, uint32_t /*key*/, const INCOMING_DLG_DATA_T& screen) const {
    constexpr uint32_t kMessages[] = {MSG_CTRL_DIALOG_KEY_DOWN, MSG_CTRL_DIALOG_KEY_UP, MSG_CTRL_SILENCE,
                                      MSG_CTRL_USE_REMOTE_RINGTONE};
    // Other messages claim nothing and so pass HoldsClaims. A key press on a screen with nCallID 7
    // claims call 7 as ringing in; if it has been answered meanwhile, the press is dropped.
    if (std::ranges::count(kMessages, msg) == 0)
        return {};
    return {{screen.nCallID, kRingingIn}};
}

int CIncoming::OnKeyDown(uint32_t key, const INCOMING_DLG_DATA_T* screen) {
    if (!screen)
        return -1;
    const CALL_DATA* call = RequireCall(screen->nCallID, "CIncoming::OnKeyDown");
    if (!call)
        return -1;
    OnKey(key, *screen, *call);
    return 0;
}

int CIncoming::OnKeyUp(uint32_t key, const INCOMING_DLG_DATA_T* screen) {
    if (!screen)
        return -1;
    // The release of the hook key means a lifted handset, so this is the answer; OnHookDown
    // handles the press.
    if (key == KEY_CODE_HOOK)
        HoldAllAndAnswer(screen->nCallID);
    return 0;
}

int CIncoming::OnCancel(int callId) {
    calls::StopRingAndTone();
    Control().RejectCall(callId);
    return ShowNextCall(callId);
}

int CIncoming::OnAlwaysFwd(int callId, std::string_view number) {
    RaiseEvent(ACTION_URL_FWDINCOMINGCALL, callId);
    Logic().Forward(callId, number, false);
    // The result is dropped, so a forward reports 0 even if no next call can be shown, whereas
    // OnCancel passes it on.
    ShowNextCall(callId);
    return 0;
}
