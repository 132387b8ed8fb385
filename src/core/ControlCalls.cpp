// The controller's own control messages about calls, rings and tones.

#include "calls/CallControl.h"
#include "calls/RobinCallControl.h"
#include "calls/SequenceCallControl.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "platform/util/Log.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

namespace {

constexpr int kMaxNumbersInText = 3;
constexpr int kMaxNumbersInGroup = 32;
constexpr size_t kMaxRingName = 255;
constexpr int kMaxRingVolume = 15;
constexpr int kCallFailedTone = 20;

struct IntBlock {
    int32_t value;
};

bool HasData(const void* data, const char* operation) {
    if (!data)
        kt_log_err("%s process failed, lpData is NULL.", operation);
    return data != nullptr;
}

std::optional<DIAL_DATA> ReadRequest(const void* data, int len) {
    const auto request = WholeRecord<DIAL_DATA>(data, len);
    if (!request)
        kt_log_err("A dial request of %d bytes is too short", len);
    return request;
}

int AccountFor(const DIAL_DATA& request) {
    return GetCallLogicInstance()->GetValidAccountID(request.nAccount, TextOf(request.szUserName),
                                                     TextOf(request.szServer), request.nServerPort);
}

int Dial(const DIAL_DATA& request) {
    return GetCallControl()->OnDialOut(request.nAccount, request.nCallID, TextOf(request.szDialNum),
                                       TextOf(request.DisplayName), kCallFlagListed, request.nVideoMode);
}

int OnMakeCall(const void* data, int len) {
    auto request = HasData(data, "MSG_CTRL_MAKE_CALL") ? ReadRequest(data, len) : std::nullopt;
    if (!request)
        return -1;
    const CALL_DATA* transferred = GetCallLogicInstance()->GetCallDataByID(request->nCallID);
    if (request->nCallID > 0 && !transferred) {
        kt_log_err("%s warning: no call id %d exist.", "OnDlgCtrlMessage", request->nCallID);
        return -1;
    }
    request->nAccount = transferred ? transferred->account : AccountFor(*request);
    GetUIManage()->DelDlgBehindDial();
    GetCallLogicInstance()->HoldAllCall();
    Dial(*request);
    return 0;
}

void CallResidents(const DIAL_DATA& request) {
    kt_log_debug("KEY_CODE_CLOUD_1 dial:%s, nCallLoop=%d", request.szDialNum, request.nCallLoop);
    if (request.nCallLoop == kCallLoopSequential) {
        GetSequenceCallControl()->OnPushButton(&request, SequenceCallControl::kCloudContacts);
        return;
    }
    if (Contains(request.szDialNum, ';'))
        GetCallControl()->OnMultiSipCallWithDisplayName(&request, kCallFlagListed, ";", kMaxNumbersInGroup);
    else
        GetCallControl()->OnDialOut(&request, request.szDialNum, kCallFlagListed);
    GetCallControl()->CallCaptureActivity("", 1, -1);
}

void CallNumbers(std::string numbers) {
    const int account =
        CCallLogic::IsIPAddrFormat(numbers) ? kDirectIpAccount : CCallLogic::FirstRegisteredAccount().value_or(0);
    GetCallControl()->OnMultiSipCall(account, numbers, kCallFlagListed, kWithVideo, ",", kMaxNumbersInText);
}

int OnMakeMultiCall(uint32_t kind, const void* data, int len) {
    if (!HasData(data, "MSG_CTRL_MAKE_MULTICALL"))
        return -1;
    const bool hasDialData = kind == kMultiCallWithDialData;
    const std::optional<DIAL_DATA> request = hasDialData ? ReadRequest(data, len) : std::nullopt;
    if (hasDialData && !request)
        return -1;
    // The data may belong to a screen that closes when the calls end.
    std::string numbers(TextOf(data, len));
    GetCallLogicInstance()->HangUpAllCallExceptIncoming();
    if (request)
        CallResidents(*request);
    else
        CallNumbers(std::move(numbers));
    return 0;
}

int OnPlayRing(const void* data, int len) {
    if (!HasData(data, "MSG_CTRL_PLAY_RING"))
        return -1;
    const std::string file =
        CSettingControl::GetInstance()->GetFullRingFile(TextOf(data, len).substr(0, kMaxRingName), "", 0);
    GetCallLogicInstance()->SetVoiceMode(kVoiceModeHandsFree);
    GetCallLogicInstance()->PlayRing(true, CCallLogic::kRingModeCall, file, true);
    return 0;
}

void OnSetRingVolume(const void* data, int len) {
    const auto volume = WholeRecord<IntBlock>(data, len);
    if (volume && volume->value >= 0 && volume->value <= kMaxRingVolume)
        GetCallLogicInstance()->SetRingVolume(volume->value, false);
}

}  // namespace

int CControl::MakeCall(DIAL_DATA* request) {
    if (!HasData(request, "CControl::MakeCall"))
        return -1;
    request->nAccount = AccountFor(*request);
    GetUIManage()->DelDlgBehindDial();
    return Dial(*request);
}

int CControl::OnCallCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    CCallLogic& logic = *GetCallLogicInstance();
    switch (msg) {
    case MSG_CTRL_MAKE_CALL:
        return OnMakeCall(data, len);
    case MSG_CTRL_MAKE_MULTICALL:
        return OnMakeMultiCall(wParam, data, len);
    case MSG_CTRL_PLAY_RING:
        return OnPlayRing(data, len);
    case MSG_CTRL_STOP_PLAY_RING:
    case MSG_CTRL_STOP_RING:
        logic.PlayRing(false);
        break;
    case MSG_CTRL_SET_RING_VOLUME:
        OnSetRingVolume(data, len);
        break;
    case MSG_CTRL_CALL_FAILED_TONE:
        logic.PlayTone(true, kCallFailedTone);
        break;
    case MSG_CTRL_STOP_TONE:
        logic.PlayTone(false);
        break;
    case MSG_CTRL_STOP_TONE_AND_REFRESH:
        logic.PlayTone(false);
        PostMessage(MSG_INFO_UPDATE_STATUS);
        break;
    case MSG_CTRL_SET_DEFAULT_ACCOUNT:
        logic.SetDefAccountID(static_cast<int>(wParam));
        PostMessage(MSG_INFO_CONFIG_CHANGED);
        break;
    case MSG_CTRL_SET_CURRENT_ACCOUNT:
        logic.SetCurAccountID(WholeRecord<IntBlock>(data, len).value_or(IntBlock{logic.GetDefAccountID()}).value);
        break;
    case MSG_CTRL_ACTIVE_FIRST_CALL:
        if (logic.GetCallCount() == 0)
            logic.PlayTone(false);
        GetCallControl()->ActiveFirstCall(0);
        break;
    case MSG_CTRL_STOP_CONFERENCE:
        logic.StopConf();
        GetCallControl()->ActiveFirstCall(0);
        break;
    case MSG_CTRL_HANG_UP_ALL:
        GetRobinCallControl()->OnHangUp();
        logic.HangUpAllIPCallExceptCallID(kAllCalls);
        break;
    case MSG_CTRL_SET_PHONE_TALKING:
        logic.SetPhoneTalking(true);
        break;
    case MSG_CTRL_START_PNP:
        CCallLogic::StartPnpSubscription();
        break;
    case MSG_CTRL_SEND_OUTBOUND_PROXY:
        CCallLogic::SendOutboundProxy(static_cast<int>(wParam), lParam, TextOf(data, len));
        break;
    default:
        break;
    }
    return 0;
}
