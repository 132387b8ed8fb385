#include "calls/CallSupport.h"

#include "callfeatures/Contact.h"
#include "calls/CallLogic.h"
#include "common/items/Calls.h"
#include "common/messages/Peers.h"
#include "common/messages/Screen.h"
#include "doors/LedControl.h"
#include "events/ActionUrlControl.h"
#include "events/ActivityControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"
#include "ui/UIManage.h"

namespace calls {

CALL_DATA* ExpectCall(int callId, const char* operation) {
    CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(callId);
    if (!call)
        kt_log_warn("%s warning: no call id %d exist.", operation, callId);
    return call;
}

bool IsFreeCallId(int callId) {
    CCallLogic& logic = *GetCallLogicInstance();
    return callId >= 1 && !logic.IsCallIDUsing(callId) && !logic.GetCallDataByIdInWaitCallList(callId);
}

bool IsUnwantedAnonymous(const CALL_DATA& call) {
    return (call.flags & kCallFlagAnonymous) && IsSipAccount(call.account) &&
           item::kRejectAnonymous[call.account].IsOn();
}

int Raise(ActionUrlEvent event, int callId) {
    return CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(event, callId);
}

void RequestSnapshot(const std::string& path) {
    ipc_send(peer::kCamera, MSG_P2CAMERA_SNAPSHOT, 0, 0, path.c_str(), path.size() + 1);
}

int CaptureVisitor(const std::string& initiator) {
    constexpr auto kType = ACTIVITY_EVENT_TYPE_E::CallCapture;
    const std::string name = CActivityControl::GetCaptureFileName(kType);
    const CaptureFile capture{name, CapturePath(name)};
    RequestSnapshot(capture.path);
    return GetActivityControlInstance()->AddEvent(
        {.type = kType, .result = ActivityResult::OutgoingCall, .capture = capture, .initiator = initiator});
}

std::string NameFromPhoneBook(CALL_DATA& call) {
    char ring[256] = "";
    GetContactInstance()->GetContactInfo(call.account, TextOf(call.remote_username), call.remote_displayname, ring);
    return ring;
}

void ChooseVoiceMode(uint32_t flags) {
    if (!(flags & kCallFlagListed) || (flags & kCallFlagKeepVoiceMode))
        return;
    kt_log_debug("dial out set default mode");
    GetCallLogicInstance()->SetVoiceMode(kVoiceModeByHook);
}

void StopRingAndTone() {
    GetCallLogicInstance()->PlayRing(false);
    GetCallLogicInstance()->PlayTone(false);
}

void Beep() {
    CCallLogic& logic = *GetCallLogicInstance();
    logic.SetVoiceMode(kVoiceModeHandsFree);
    logic.SetToneVolume(CCallLogic::kStoredVolume);
    logic.PlayDtmf(kBeep);
    Worker::Sleep(120ms);
}

int TellScreen(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    return GetUIManage()->ProcessMsg(msg, wParam, lParam, data);
}

int UpdateStatus() {
    TellScreen(MSG_INFO_UPDATE_STATUS);
    return 0;
}

int ShowNotice(const std::string& text, int ticks) {
    TellScreen(MSG_INFO_SHOW_MSGBOX, ticks, 0, text.c_str());
    return 0;
}

void ShowTalking(int callId) {
    GetUIManage()->OpenTalking(callId);
    GetLedControl()->SetTalkLed();
    UpdateStatus();
}

int TopScreen() {
    return GetUIManage()->GetCurDlgID();
}

bool ShowsMessageBox() {
    return GetUIManage()->IsMsgboxDlg(TopScreen());
}

bool ShowsCall() {
    return GetUIManage()->IsTalkingDlg(TopScreen());
}

bool ShowsConversation() {
    const int screen = TopScreen();
    return screen == DLG_ID_TALKING || screen == DLG_ID_HOLD || screen == DLG_ID_CONFERENCE;
}

bool HasDialScreen() {
    return GetUIManage()->HasDialDlg() > 0;
}

}  // namespace calls
