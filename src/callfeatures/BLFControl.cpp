#include "callfeatures/BLFControl.h"

#include "callfeatures/BLFLogic.h"
#include "callfeatures/BLFRequests.h"
#include "callfeatures/Talking.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "common/items/CallFeatures.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

namespace {

constexpr Duration kShortestLedInterval = 2s;
constexpr int kHeldBackLedTicks = 3;
constexpr int kWithoutVideo = 0;

enum BlfCallType { kPlainCall = 0, kBlindTransfer = 1, kAttendedTransfer = 2 };

CBLFLogic& Logic() {
    return *CBLFLogic::GetInstance();
}

/// The call that the top screen shows, if it is on this account; else 0.
int ShownCallOn(int account) {
    const CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(GetUIManage()->GetCurCallID());
    return call && call->account == account ? call->cid : 0;
}

void CallOrTransferTo(int account, std::string_view number, uint32_t flags) {
    const int type = item::kBlfCallType.Get();
    const int shownCall = number.empty() ? 0 : ShownCallOn(account);
    if (type == kBlindTransfer && shownCall != 0)
        GetCallLogicInstance()->Transfer(shownCall, 0, number);
    else if (type == kAttendedTransfer && shownCall != 0)
        GetCallControl()->OnDialOut(account, shownCall, number, "", flags, kWithoutVideo);
    else if (type >= kPlainCall && type <= kAttendedTransfer)
        GetCallControl()->DialOut(account, number, flags, kWithoutVideo);
}

/// What to dial before the number in order to pick up or join the party's call. Nothing when neither can be done.
std::optional<std::string> FeatureCodeFor(int account, int keyCode, std::string_view keysOwnCode) {
    const CBLFLogic::ListCodes listCodes = CBLFLogic::GetBLFListCode(account);
    int pickUp = 0;
    const int state = Logic().GetBLFState(keyCode, CBLFLogic::kWhichState, &pickUp);
    if (state == kBlfRinging && pickUp == 1)
        return keysOwnCode.empty() ? listCodes.pickUp : std::string(keysOwnCode);
    if (state == kBlfInCall && !listCodes.inCall.empty())
        return listCodes.inCall;
    return std::nullopt;
}

}  // namespace

int CBLFControl::OnSipNotifyMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    if (Logic().OnSipNotifyMessage(msg, wParam, lParam, data, len) == 0)
        GetUIManage()->ProcessMsg(MSG_INFO_BLF_CHANGED);
    CheckBLFLedChanged();
    GetUIManage()->ProcessMsg(IsBLFPickUpRequired() ? MSG_INFO_BLF_PICKUP : MSG_INFO_BLF_NO_PICKUP);
    return 0;
}

int CBLFControl::OnSendBLFSubscribe(int account) {
    bool labelsChanged = false;
    Logic().UpdateBLFKeyConfig(labelsChanged, account);
    Logic().OnSendBLFSubscribe(account);
    return CheckBLFLedChanged();
}

int CBLFControl::UpdateBLFKeyConfig() {
    bool labelsChanged = false;
    if (Logic().UpdateBLFKeyConfig(labelsChanged, CBLFLogic::kAllAccounts))
        Logic().OnSendBLFSubscribe(kWholePhone);
    if (labelsChanged)
        GetUIManage()->ProcessMsg(MSG_INFO_BLF_CHANGED);
    return CheckBLFLedChanged();
}

int CBLFControl::OnURIConfigChanged(int account) {
    if (Logic().CancelLastURI(account))
        Logic().OnSendBLFSubscribe(account);
    return CheckBLFLedChanged();
}

int CBLFControl::CheckBLFLedChanged() {
    if (!Logic().IsBLFLedChanged())
        return 0;
    Logic().KillTimer(TIMER_ID_BLF_LED);
    if (m_lastLedRefresh && Clock::Uptime() - *m_lastLedRefresh < kShortestLedInterval) {
        Logic().SetTimer(TIMER_ID_BLF_LED, kHeldBackLedTicks);
    } else {
        m_lastLedRefresh = Clock::Uptime();
        CControl::GetActive()->PostMessage(MSG_INFO_UPDATE_STATUS);
    }
    return 0;
}

bool CBLFControl::IsBLFPickUpRequired() {
    return Logic().IsBLFPickUpRequired();
}

int CBLFControl::ResetBLFPickUpFlag() {
    kt_log_debug("CBLFControl::%s MSG_CTRL_RESET_BLF_PICKUP", __func__);
    Logic().ResetBLFPickUpFlag();
    return 0;
}

int CBLFControl::OnCtrlMessage(uint32_t msg, uint32_t /*wParam*/, uint32_t /*lParam*/, const void* data, int len) {
    const auto call = WholeRecord<BLF_LIST_ITEM_T>(data, len);
    if (msg != MSG_CTRL_BLF_PICKUP_DIAL || !call || !CheckReportedAccount(call->nAccount))
        return 0;
    CCallLogic& calls = *GetCallLogicInstance();
    if (calls.GetCallCount() == 0)
        calls.SetVoiceMode(kVoiceModeByHook);

    std::string code;
    int keyCode = -1;
    const bool hasCode = Logic().GetBLFKeyPrm23(call->nAccount, call->szListenLocalUserName, code, keyCode);
    if (hasCode || TextOf(call->szListenRemoteUserName).empty())
        BLFDialOut(call->nAccount, call->szListenLocalUserName, code.c_str(), keyCode, kCallFlagListed);
    else
        calls.PostBLFPickUpMsg(call->nAccount, calls.NewCallId(), *call);
    kt_log_debug("MSG_CTRL_BLF_PICKUP_DIAL pszCode=%s nKey=%d szListenLocalUserName=%s szListenRemoteUserName=%s",
                 code.c_str(), keyCode, call->szListenLocalUserName, call->szListenRemoteUserName);
    return 0;
}

int CBLFControl::BLFDialOut(int account, const char* number, const char* code, int keyCode, uint32_t flags) {
    if (!number || !code) {
        kt_log_err("%s: point is null", __func__);
        return -1;
    }
    kt_log_debug("CBLFControl::BLFDialOut aid=%d, dialnume = %s, code=%s\n", account, number, code);
    if (const int callId = GetCallLogicInstance()->GetCallIDByAidNumCode(account, number, code); callId > 0) {
        kt_log_info("CBLFControl::BLFDialOut Cancel CallID %d", callId);
        CTalking::OnCancel(callId);
        return 0;
    }
    GetCallLogicInstance()->HoldAllCall();
    if (const std::optional<std::string> featureCode = FeatureCodeFor(account, keyCode, code))
        GetCallControl()->DialOut(account, CutForBlf(*featureCode + number), flags, kWithoutVideo);
    else
        CallOrTransferTo(account, number, flags);
    return 0;
}
