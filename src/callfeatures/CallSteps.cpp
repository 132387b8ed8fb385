#include "callfeatures/CallSteps.h"

#include "callfeatures/Talking.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "calls/CallSupport.h"
#include "calls/RobinCallControl.h"
#include "common/KeyCodes.h"
#include "common/items/CallStates.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "events/ActionUrlControl.h"
#include "platform/config/CallLog.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"
#include "ui/UIManage.h"

namespace steps {
namespace {

constexpr int kDtmfA = 10;
constexpr int kDtmfStar = 14;
constexpr int kDtmfPound = 15;
constexpr int kLastLine = 3;
constexpr int kConferenceNoticeTicks = 10;
constexpr auto kHangUpPause = std::chrono::milliseconds(20);

bool IsOffTheHandset(int voiceMode) {
    return voiceMode >= kVoiceModeHeadset && voiceMode <= kVoiceModeOtherHandsFree;
}

bool IsRecall(const CALL_DATA* call) {
    return call && call->history_type == kHistoryRecall;
}

}  // namespace

CCallLogic& Logic() {
    return *CCallLogic::GetInstance();
}

CCallControl& Control() {
    return *CCallControl::GetInstance();
}

CALL_DATA* FindCall(int callId) {
    return Logic().GetCallDataByID(callId);
}

CALL_DATA* RequireCall(int callId, const char* operation) {
    CALL_DATA* call = FindCall(callId);
    if (!call)
        kt_log_err("%s failed, no call %d exist.", operation, callId);
    return call;
}

void RaiseEvent(ActionUrlEvent event, int callId) {
    CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(event, callId);
}

std::optional<int> DtmfOfKey(uint32_t key) {
    if (key >= KEY_CODE_NUM_1 && key <= KEY_CODE_NUM_0)
        return key == KEY_CODE_NUM_0 ? 0 : key;
    if (key == KEY_CODE_STAR || key == KEY_CODE_POUND)
        return key == KEY_CODE_STAR ? kDtmfStar : kDtmfPound;
    if (key >= kKeyDtmfA && key <= kKeyDtmfD)
        return kDtmfA + (key - kKeyDtmfA);
    return std::nullopt;
}

int VolumeStep(uint32_t key, int displayMode) {
    if (displayMode != kModeVolumeBar)
        return 0;
    return key == KEY_CODE_VOL_UP ? 1 : -1;
}

bool CheckLine(int line) {
    const bool isValid = line >= 0 && line <= kLastLine;
    if (!isValid)
        kt_log_err("CDial::ProcessLineKey invalid account %d.", line);
    return isValid;
}

DIAL_DATA DialRequestFor(const ACCOUNT_INFO_T& account) {
    DIAL_DATA dial{.nAccount = account.nAccount, .nAccountState = account.nState};
    CopyText(dial.szUserName, TextOf(account.szUserName));
    CopyText(dial.szServer, TextOf(account.szServer));
    return dial;
}

bool HasWaitingCall(const TALKING_DLG_DATA_T& screen) {
    return screen.nDisplayMode == kModeCallWaiting || screen.nDisplayMode == kModeConsultingCallWaiting;
}

void ShowMessage(const char* text, int ticks) {
    GetUIManage()->ProcessMsg(MSG_INFO_SHOW_MSGBOX, ticks, 0, text);
}

void RefreshStatus() {
    CControl::GetActive()->PostMessage(MSG_INFO_UPDATE_STATUS);
}

void BrowseCalls(uint32_t key, int callId) {
    if (CALL_DATA* other = key == KEY_CODE_UP ? Logic().GetNextCall(callId) : Logic().GetPrevCall(callId))
        Control().ActiveCall(other);
}

void ShowCallAfter(int callId) {
    if (Logic().GetCallCount() == 0)
        Control().ActiveFirstCall(0);
    if (CALL_DATA* next = Logic().GetNextCall(callId)) {
        Control().ActiveCall(next);
        RefreshStatus();
    } else {
        kt_log_warn("Stop Call failed, the next call is NULL.");
    }
}

void LeaveToIdle() {
    GetUIManage()->OpenHome();
    Logic().SetIdleMode();
}

void LeaveToIdleWithoutCalls() {
    if (Logic().GetCallCount() == 0)
        LeaveToIdle();
}

void ShowVoiceMode() {
    GetUIManage()->ProcessMsg(MSG_INFO_VOICE_MODE, Logic().GetVoiceMode());
}

void RefreshVoice(Volume volume) {
    ShowVoiceMode();
    if (volume == Volume::Talk)
        Logic().SetTalkVolume(CallAudio::kStoredVolume);
    else
        Logic().SetToneVolume(CallAudio::kStoredVolume);
}

bool PutHandsetDown(Volume volume) {
    const int voiceMode = Logic().GetVoiceMode();
    if (voiceMode == kVoiceModeHandsFreeOffHook) {
        Logic().SetVoiceMode(kVoiceModeHandsFree);
        RefreshVoice(volume);
    }
    return !IsOffTheHandset(voiceMode);
}

bool PutHandsetDownOnHold(bool isHeld) {
    const bool staysUp = isHeld && !item::kHookEndsHeldCall.IsOn();
    const int voiceMode = Logic().GetVoiceMode();
    if (voiceMode == kVoiceModeHandsFreeOffHook || (voiceMode == kVoiceModeHandset && staysUp)) {
        Logic().SetVoiceMode(Logic().GetHeadsetMode() ? kVoiceModeHeadset : kVoiceModeHandsFree);
        RefreshVoice(Volume::Talk);
    }
    return !staysUp && !IsOffTheHandset(voiceMode);
}

bool ToggleHandsFree(int voiceMode) {
    if (voiceMode == kVoiceModeHandsFree) {
        Logic().SetVoiceMode(kVoiceModeByHook);
        if (Logic().GetVoiceMode() == kVoiceModeHandsFree)
            return true;
    }
    RefreshVoice(Volume::Talk);
    return false;
}

bool CheckHeld(int result) {
    if (result < 0)
        kt_log_warn("Hold failed, the transcation is proceeding.");
    return result >= 0;
}

bool CheckResumed(int result) {
    if (result < 0)
        kt_log_warn("Resume failed, the transcation is proceeding.");
    return result >= 0;
}

void ToggleMute(const CALL_DATA& call, std::initializer_list<int> callIds) {
    const bool mute = call.mute == 0;
    for (const int callId : callIds)
        Logic().Mute(callId, mute);
    GetUIManage()->ProcessMsg(MSG_INFO_MUTE_CHANGED, mute ? 1 : 0);
    for (const int callId : callIds)
        RaiseEvent(mute ? ACTION_URL_MUTE : ACTION_URL_UNMUTE, callId);
}

void StopDialling() {
    GetRobinCallControl()->OnHangUp();
    Logic().PlayTone(false);
}

void PauseAfterHangUp() {
    Worker::Sleep(kHangUpPause);
}

void TurnToRemainingCalls() {
    Control().ResumeVoiceMode();
    Control().ActiveFirstCall(0);
}

int TransferToConsulted(int callId) {
    const CALL_DATA* call = FindCall(callId);
    return CTalking::OnTransfer(callId, call ? call->transfer_cid : 0);
}

void TransferByHook(int callId) {
    const CALL_DATA* call = FindCall(callId);
    if (!call || !FindCall(call->transfer_cid)) {
        // The party to be handed over has gone: putting the handset down ends the consultation call.
        Logic().HangUp(callId);
        PauseAfterHangUp();
        TurnToRemainingCalls();
        LeaveToIdleWithoutCalls();
        return;
    }
    TransferToConsulted(callId);
    Logic().SetVoiceMode(kVoiceModeByHook);
    ShowVoiceMode();
}

void HoldAllAndAnswer(int callId) {
    Logic().HoldAllCall();
    Control().OnAnswer(callId);
}

void TakeWaitingCall(int callId) {
    Logic().HoldAllCall();
    if (IsRecall(FindCall(callId))) {
        Logic().Resume(callId, kCallRinging);
        return;
    }
    Control().OnAnswer(callId);
    if (const CALL_DATA* call = FindCall(callId); call && call->protocol == kProtocolNetcast)
        Logic().StartTalking(true, callId);
}

void RefuseWaitingCall(int callId) {
    if (IsRecall(FindCall(callId)))
        EndRecall(callId);
    else
        Control().RejectCall(callId);
}

void EndRecall(int callId) {
    RaiseEvent(ACTION_URL_TERMINATED, callId);
    calls::StopRingAndTone();
    Logic().HangUp(callId);
    ShowCallAfter(callId);
}

int Confer(int callId) {
    if (Logic().IsExistConference()) {
        ShowMessage("You have a conference already..", kConferenceNoticeTicks);
        return 0;
    }
    const int result = CTalking::OnConference(callId);
    if (result < 0)
        ShowMessage("Set Up Conference Failed!", kConferenceNoticeTicks);
    return result;
}

}  // namespace steps
