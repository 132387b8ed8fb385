#include "callfeatures/ACD.h"
#include "callfeatures/BLFControl.h"
#include "callfeatures/BLFLogic.h"
#include "callfeatures/FeatureKeySyncLogic.h"
#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "calls/SipLink.h"
#include "common/items/Account.h"
#include "common/items/Calls.h"
#include "common/messages/Peers.h"
#include "common/messages/Screen.h"
#include "common/messages/SipRequests.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "settings/AccountSetting.h"

using namespace calls;

namespace {

constexpr int kAccountSwitchedOff = -1;
constexpr size_t kLongestResultNotice = 127;

bool Subscribes(const AccountIntItem& setting, int account, const char* operation = __builtin_FUNCTION()) {
    return CheckSipAccount(account, operation) && setting[account].IsOn();
}

void OnRegistered(CCallControl& control, int account) {
    control.RegSubscribe(account);
    control.MWISubscribe(account);
    control.HotelingSubscribe(account, 0, nullptr);
    CACD::OnACDRegSuccess(account);
    CFeatureKeySyncLogic::GetInstance()->OnRegisteredSubscribe(account);
    CBLFControl::GetInstance()->OnSendBLFSubscribe(account);
    Raise(ACTION_URL_REGISTERED);
}

void OnRegistrationLost(int account, int state) {
    if (state != kAccountSwitchedOff)
        Raise(state == kAccountRegistrationFailed ? ACTION_URL_REGISTERFAILED : ACTION_URL_UNREGISTERED);
    if (IsSipAccount(account))
        CBLFLogic::GetInstance()->KillTimer(TIMER_ID_BLF_LIST_RETRY + account);
}

void SignalNewMessage() {
    CCallLogic& logic = *GetCallLogicInstance();
    if (logic.GetCallCount() > 0) {
        logic.PlayDtmf(kBeep);
        return;
    }
    Beep();
    logic.SetIdleMode();
}

void RestartVoice(CALL_DATA& call, int oldCallId, bool hasVoice) {
    CCallLogic& logic = *GetCallLogicInstance();
    if (call.HasVoice()) {
        call.status = kCallTalking;
        logic.StartTalking(false, oldCallId);
        if (hasVoice)
            logic.StartTalking(true, call.cid);
    }
    if (call.IsConnected() && hasVoice)
        logic.AnswerCall(call.cid, 0);
}

}  // namespace

int CCallControl::OnRegisterStatus(int account, int state) {
    if (state != kAccountRegistering)
        ipc_send(peer::kRegistrationWatcher, MSG_P2WATCHER_REGISTRATION, section::kStatus, state);
    UpdateStatus();
    if (state == kAccountRegistered)
        OnRegistered(*this, account);
    else if (state == kAccountRegistrationFailed || state == kAccountDisabled || state == kAccountSwitchedOff)
        OnRegistrationLost(account, state);
    TellScreen(MSG_INFO_ACCOUNTS_CHANGED);
    return TellScreen(MSG_INFO_REGISTER_STATUS, account, state);
}

int CCallControl::RegSubscribe(int account) {
    if (Subscribes(item::kSubscribeToRegistration, account))
        return CCallLogic::RegSubscribe(account);
    return IsSipAccount(account) ? 0 : -1;
}

int CCallControl::MWISubscribe(int account) {
    if (Subscribes(item::kSubscribeToMailbox, account))
        return CCallLogic::MWISubscribe(account);
    return IsSipAccount(account) ? 0 : -1;
}

int CCallControl::HotelingSubscribe(int account, int value, const HOTELING_DATA_T* login) {
    return Subscribes(item::kHotelingEnable, account) ? CCallLogic::HotelingSubscribe(account, value, login) : 0;
}

int CCallControl::OnVoiceMsg(int line, const SIP_MWI_T* report) {
    if (!report)
        return -1;
    if (Logic().RecvMWI(line, *report) != 1)
        return 0;
    SignalNewMessage();
    Logic().UpdateBklight(true);
    TellScreen(MSG_INFO_NEW_VOICE_MSG, 0, line);
    return 0;
}

int CCallControl::OnResetMwi(int account) {
    if (!IsSipAccount(account))
        return -1;
    Logic().ResetMwi(account);
    CBLFLogic::GetInstance()->ResetBlfListItemsAndLEDs(account, true);
    CBLFControl::GetInstance()->CheckBLFLedChanged();
    CAccountControl::GetInstance()->ResetHotelingStatus(account);
    return 0;
}

int CCallControl::OnTextMsg(int /*account*/, const SIP_SMS_T* message) {
    if (!message)
        return -1;
    SignalNewMessage();
    Logic().RecvSMS(*message);
    TellScreen(MSG_INFO_NEW_TXT_MSG);
    return 0;
}

int CCallControl::OnTxtMsgResult(int result, std::string_view reason) {
    if (result == 0)
        return ShowNotice("Send Completed.");
    const std::string text = Format("failed[%d],%s", result, std::string(reason).c_str());
    return ShowNotice(text.substr(0, kLongestResultNotice), kLongNoticeTicks);
}

int CCallControl::OnUpdateCall(int callId, const CALL_DATA* report) {
    if (!report)
        return -1;
    CALL_DATA* call = GetCallDataByID(callId);
    kt_log_debug("%s: nOldCallID = %d, nNewCallID = %d pTmpCall=%p", __func__, callId, report->cid,
                 static_cast<void*>(call));
    if (!call)
        return -1;
    const std::string_view number = TextOf(report->remote_username);
    const std::string_view name = TextOf(report->remote_displayname);
    if (number != TextOf(call->remote_username) || !name.empty())
        CopyText(call->remote_displayname, name);
    if (!number.empty())
        CopyText(call->remote_username, number);
    return 0;
}

int CCallControl::OnRefreshCallInfo(int oldCallId, bool hasVoice, const CALL_DATA* report) {
    if (!report)
        return -1;
    const int callId = report->cid;
    kt_log_debug("%s: nOldCallID = %d, nNewCallID = %d, nHasVoice = %d", __func__, oldCallId, callId, hasVoice);
    CALL_DATA* call = ExpectCall(oldCallId);
    if (!call || (callId != oldCallId && !IsFreeCallId(callId)))
        return -1;
    call->cid = callId;
    CopyText(call->remote_username, TextOf(report->remote_username));
    CopyText(call->remote_displayname, TextOf(report->remote_displayname));
    call->voice_params = report->voice_params;
    if (callId != oldCallId)
        Logic().HangUp(oldCallId);  // Nothing is listed under that id now: it only settles what its screen held.
    if (IsUnwantedAnonymous(*report)) {
        kt_log_info("%s Reject anonymous Call %d, from %s", __func__, callId, report->remote_username);
        Logic().HangUp(callId, kSipAnonymityDisallowed);
        return 0;
    }
    RestartVoice(*call, oldCallId, hasVoice);
    TellScreen(MSG_INFO_CALL_CHANGED, oldCallId, callId);
    return 0;
}

int CCallControl::OnAocInfo(int callId, const AOC_INFO_DATA_T* charge) {
    CALL_DATA* call = GetCallDataByID(callId);
    if (!charge)
        kt_log_err("%s failed, pAocData is NULL", __func__);
    else if (!call)
        kt_log_err("%s failed, invalid callid %d.", __func__, callId);
    else
        call->aoc_info = *charge;
    return charge && call ? 0 : -1;
}
