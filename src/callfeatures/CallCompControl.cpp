#include "callfeatures/CallCompControl.h"

#include <algorithm>

#include "callfeatures/BLFRequests.h"
#include "calls/CallLogic.h"
#include "calls/SipLink.h"
#include "common/DialogIds.h"
#include "common/messages/Screen.h"
#include "common/messages/Sip.h"
#include "common/records/Dial.h"
#include "core/Control.h"
#include "platform/config/KeyStore.h"
#include "platform/config/LineKeys.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

namespace {

constexpr int kWatchedAccount = -1;

void LogEntry(const char* operation = __builtin_FUNCTION()) {
    kt_log_debug("Enter->%s()", operation);
}

}  // namespace

int CCallCompControl::CheckCallCompSub(const CALL_DATA* call) {
    LogEntry();
    if (!call) {
        kt_log_err("%s warning: pCallData is NULL", __func__);
        return -1;
    }
    const std::string number = CutForBlf(TextOf(call->remote_username));
    if (HasBLFSub(call->account, number)) {
        kt_log_info("BLF has sub");
    } else if (m_subscribed) {
        kt_log_info("CallComplete has sub");
    } else {
        CallCompSub(call->account, number);
        m_call = {call->account, number, call->cid};
    }
    return 0;
}

bool CCallCompControl::HasBLFSub(int account, std::string_view number) {
    return std::ranges::any_of(cfg_get_general_programable_key_buf(), [&](const LineKeySetting& key) {
        return (key.type == kKeyTypeBlf || key.type == kKeyTypeBlfList) && key.account == account &&
               key.value == number;
    });
}

int CCallCompControl::CallCompSub(int account, std::string_view number) {
    LogEntry();
    if (!CheckSipAccount(account))
        return -1;
    const std::string& watched = m_parties[account].number = CutForBlf(number);
    kt_log_info("Sub CallComplete->aid=%d, num=%s", account, watched.c_str());
    m_subscribed = true;
    return SipCallCompSub(account, watched, kSubscribeCalledParty);
}

int CCallCompControl::CallCompUnSub(int account, std::string_view number) {
    LogEntry();
    if (!CheckSipAccount(account))
        return -1;
    if (!m_subscribed) {
        kt_log_info("Not need to unsub");
        return 0;
    }
    if (!IsWatching(account, number))
        return 0;
    kt_log_info("Unsub CallComplete->aid=%d, num=%s", account, m_parties[account].number.c_str());
    SipCallCompSub(account, number, kUnsubscribeParty);
    m_subscribed = false;
    m_monitorMode = 0;
    m_screen = kNoScreen;
    m_parties[account] = {};
    m_call = {};
    return 0;
}

bool CCallCompControl::IsWatching(int account, std::string_view number) const {
    return !number.empty() && m_parties[account].number == number;
}

int CCallCompControl::SipCallCompSub(int account, std::string_view number, BlfRequest request) {
    LogEntry();
    return CheckSipAccount(account) ? SendBlfRequest(account, request, number) : -1;
}

int CCallCompControl::OnSipNotifyMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    const int account = static_cast<int>(wParam);
    if (msg == MSG_S2P_BLF_NOTIFY && lParam == kBlfResultList) {
        const auto list = PaddedRecord<BLF_LIST_STR_T>(data, len);
        return OnRecvNotifyResult(account, data && len > 0 ? &list : nullptr);
    }
    if (msg == MSG_S2P_BLF_NOTIFY && lParam == kBlfTerminated)
        OnRecvBLFTerminated(account);
    return -1;
}

int CCallCompControl::OnRecvNotifyResult(int account, const BLF_LIST_STR_T* list) {
    LogEntry();
    if (!CheckNotification(account, list))
        return -1;
    if (!CanSubscribe(account)) {
        kt_log_info("nAccountID=%d is not registered", account);
        return 0;
    }
    const auto calls = list->Items();
    const auto call = std::ranges::find_if(
        calls, [&](const BLF_LIST_ITEM_T& call) { return IsWatching(account, TextOf(call.szListenLocalUserName)); });
    if (call == calls.end())
        return 0;
    Party& party = m_parties[account];
    party.state = call->nState;
    kt_log_info("Update BLF state: aid=%d, num=%s, status=%d", account, party.number.c_str(), party.state);
    UpdateDisplay(account);
    return 0;
}

int CCallCompControl::OnRecvBLFTerminated(int account) {
    LogEntry();
    if (!CheckReportedAccount(account))
        return -1;
    const std::string number = m_parties[account].number;
    if (number.empty())
        return 1;
    kt_log_info("Resub aid=%d, num=%s", account, number.c_str());
    return CallCompSub(account, number);
}

int CCallCompControl::OnFailedCall(int /*callId*/) {
    LogEntry();
    const Call call = m_call;
    if (!CheckReportedAccount(call.account))
        return -1;
    if (!IsWatching(call.account, call.number)) {
        kt_log_info("%s: Can not match monitor num", __func__);
        return 0;
    }
    if (m_screen != kNoScreen)
        return m_screen;
    if (m_parties[call.account].state != kBlfInCall)
        return CallCompUnSub(call.account, call.number);
    OpenWait(call.account);
    kt_log_info("%s: Open CallComplete wait dlg", __func__);
    return 0;
}

void CCallCompControl::OnCallEnded(int callId) {
    if (m_subscribed && callId != 0 && callId == m_call.callId)
        OnFailedCall(callId);
}

void CCallCompControl::UpdateDisplay(int account) {
    if (m_monitorMode != 0)
        UpdateMonitor(account == kWatchedAccount ? m_call.account : account, GetUIManage()->GetCurDlgID());
}

void CCallCompControl::UpdateMonitor(int account, int dialogId) {
    LogEntry();
    if (!CheckReportedAccount(account))
        return;
    const bool isFree = m_parties[account].state == kBlfIdle;
    const bool isShown = dialogId == DLG_ID_CALL_COMPLETION;
    if (isFree && isShown)
        GetUIManage()->ProcessMsg(MSG_INFO_SHOW_MSGBOX, kRedialOffer);
    else if (isFree)
        OpenRedial(account);
    else if (isShown)
        GetUIManage()->OpenBack(0);
}

void CCallCompControl::OpenWait(int account) {
    LogEntry();
    if (CheckReportedAccount(account))
        RequestScreen(kWaitScreen, account);
}

void CCallCompControl::OpenRedial(int account) {
    LogEntry();
    if (!CheckReportedAccount(account))
        return;
    if (const int calls = GetCallLogicInstance()->GetCallCount(); calls > 0)
        kt_log_info("%s: nCallCount=%d", __func__, calls);
    else
        RequestScreen(kRedialOffer, account);
}

void CCallCompControl::RequestScreen(Screen screen, int account) {
    m_screen = screen;
    DIAL_DATA dial{.nAccount = account};
    CopyText(dial.szDialNum, m_parties[account].number);
    CControl::GetActive()->PostMessage(MSG_UI_OPEN_CALL_COMPLETION, screen, 0, &dial, sizeof dial);
}
