// The controller's own control messages about calls, rings and tones.

#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "platform/util/Log.h"

namespace {

bool HasData(const void* data, const char* messageName) {
    if (!data)
        kt_log_err("%s process failed, lpData is NULL.", messageName);
    return data != nullptr;
}

int OnMakeCall(const void* data, int /*len*/) {
    if (!HasData(data, "MSG_CTRL_MAKE_CALL"))
        return -1;
    // TODO(calls): take WholeRecord<DIAL_DATA>(data, len), or return -1. With a call id above 0, the account is that of
    // CCallLogic::GetCallDataByID(id); without such a call, log the error "%s warning: no call id %d exist." with
    // "OnDlgCtrlMessage" and return -1. Otherwise it is CCallLogic::GetValidAccountID(account, user, server, port).
    // Then CUIManage::DelDlgBehindDial(), CCallLogic::HoldAllCall() and
    // CCallControl::OnDialOut(account, call id, szDialNum, DisplayName, 1, nVideoMode).
    //
    // TODO(calls): add the public int CControl::MakeCall(DIAL_DATA*). For null it logs the error
    // "CControl::MakeCall process failed, lpData is NULL." and returns -1. It always takes GetValidAccountID, calls
    // DelDlgBehindDial, holds no call, and returns the result of the same OnDialOut.
    return 0;
}

int OnMakeMultiCall(uint32_t /*kind*/, const void* data, int /*len*/) {
    if (!HasData(data, "MSG_CTRL_MAKE_MULTICALL"))
        return -1;
    // TODO(calls): CCallLogic::HangUpAllCallExceptIncoming(). Then, for kMultiCallWithDialData, take
    // WholeRecord<DIAL_DATA> and log at debug level "KEY_CODE_CLOUD_1 dial:%s, nCallLoop=%d". Call loop 2 is
    // SequenceCallControl::OnPushButton(dial, 1) and no more. Otherwise a number with ";" goes to
    // CCallControl::OnMultiSipCallWithDisplayName(dial, 1, ";", 32) and any other to OnDialOut(dial, szDialNum, 1),
    // each followed by CallCaptureActivity(no name, 1, -1).
    // For any other kind, CCallControl::OnMultiSipCall(account, TextOf(data, len), 1, 1, ",", 3): on kDirectIpAccount
    // when CCallControl::IsIPAddrFormat(text), else on the first registered account, else on account 0.
    return 0;
}

int OnPlayRing(const void* data, int /*len*/) {
    if (!HasData(data, "MSG_CTRL_PLAY_RING"))
        return -1;
    // TODO(calls): resolve at most 255 characters of TextOf(data, len) with CSettingControl::GetFullRingFile (no
    // number, account 0). When that works, CCallLogic::SetVoiceMode(hands-free) and PlayRing(true, 1, path, 1).
    return 0;
}

}  // namespace

int CControl::OnCallCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, void* data, int len) {
    switch (msg) {
    case MSG_CTRL_MAKE_CALL:
        return OnMakeCall(data, len);
    case MSG_CTRL_MAKE_MULTICALL:
        return OnMakeMultiCall(wParam, data, len);
    case MSG_CTRL_PLAY_RING:
        return OnPlayRing(data, len);
    case MSG_CTRL_SET_DEFAULT_ACCOUNT:
        // TODO(calls): CCallLogic::SetDefAccountID(wParam)
        PostMessage(MSG_INFO_CONFIG_CHANGED);
        break;
    case MSG_CTRL_STOP_TONE_AND_REFRESH:
        // TODO(calls): CCallLogic::PlayTone(false, 0)
        PostMessage(MSG_INFO_UPDATE_STATUS);
        break;
    case MSG_CTRL_STOP_TONE:         // TODO(calls): CCallLogic::PlayTone(false, 0)
    case MSG_CTRL_CALL_FAILED_TONE:  // TODO(calls): CCallLogic::PlayTone(true, 20)
    case MSG_CTRL_STOP_PLAY_RING:
    case MSG_CTRL_STOP_RING:          // TODO(calls): for both, CCallLogic::PlayRing(false, 0, no file, 1)
    case MSG_CTRL_SET_RING_VOLUME:    // TODO(calls): with a whole int from 0 to 15, CCallLogic::SetRingVolume(it, 0, 1)
    case MSG_CTRL_START_PNP:          // TODO(calls): CCallLogic::StartPnpSubscription()
    case MSG_CTRL_ACTIVE_FIRST_CALL:  // TODO(calls): without a call PlayTone(false, 0); always ActiveFirstCall(0)
    case MSG_CTRL_SET_PHONE_TALKING:  // TODO(calls): CCallLogic::SetPhoneTalking(1)
    case MSG_CTRL_STOP_CONFERENCE:    // TODO(calls): CCallLogic::StopConf(), then CCallControl::ActiveFirstCall(0)
    case MSG_CTRL_SET_CURRENT_ACCOUNT:  // TODO(calls): CCallLogic::SetCurAccountID(a whole int, else GetDefAccountID())
    case MSG_CTRL_SEND_OUTBOUND_PROXY:  // TODO(calls): CCallLogic::SendOutboundProxy(wParam, lParam, TextOf(data, len))
    case MSG_CTRL_HANG_UP_ALL:          // TODO(calls): CCallLogic::HangUpAllIPCallExceptCallID(-1)
    default:
        break;
    }
    return 0;
}
