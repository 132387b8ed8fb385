#include <algorithm>
#include <utility>

#include "callfeatures/BLFLogic.h"
#include "callfeatures/BLFRequests.h"
#include "common/items/Account.h"
#include "common/messages/CallNotices.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Log.h"

namespace {

constexpr int kRetryTicks = 120 * kTicksPerSecond;
/// The server does not know the subscription's dialog.
constexpr int kSipNoSuchTransaction = 481;

std::string ListUriOf(int account) {
    return CutForBlf(item::kBlfListUri[account].Get());
}

int RefuseAccount(int account, const char* operation = __builtin_FUNCTION()) {
    kt_log_info("%s account %d register failed return", operation, static_cast<int>(account + 1u));
    return -1;
}

}  // namespace

int CBLFLogic::OnSendBLFSubscribe(int account) {
    kt_log_debug("OnSendBLFSubscribe enter nLineID=%d", account);
    const auto isInPass = [&](int other) {
        return CanSubscribe(other) && (account == kWholePhone || other == account);
    };
    for (int other = 0; other < kAccountCount; ++other) {
        if (!isInPass(other))
            continue;
        const std::string uri = ListUriOf(other);
        kt_log_debug("nLineID=%d  nAccountCfgID=%d uri=%s", account, other, uri.c_str());
        if (m_listsDue)
            SubscribeList(other, uri);
    }
    m_listsDue = true;
    for (Key& key : m_keys) {
        if (key.setting.type == kKeyTypeBlf && isInPass(key.setting.account))
            SubscribeKey(key);
    }
    return 0;
}

void CBLFLogic::SubscribeList(int account, const std::string& uri) {
    ResetBlfListItemsAndLEDs(account, false);
    if (uri.empty())
        return;
    kt_log_debug("account %d need to send blf list subscribe %s", account + 1, "OnSendBLFSubscribe");
    SendBlfRequest(account, kSubscribeList, uri);
    m_accounts[account].listReceived = false;
    m_accounts[account].lastListUri = uri;
}

void CBLFLogic::SubscribeKey(Key& key) {
    if (key.setting.value.empty() || !key.IsMonitored() || key.subscribed)
        return;
    ResetBlfStateByListenName(key.setting.account, key.setting.value);
    SendBlfRequest(key.setting.account, kSubscribeParty, key.setting.value);
    key.subscribed = true;
}

bool CBLFLogic::CancelLastURI(int account) {
    if (!IsSipAccount(account))
        return false;
    kt_log_debug("%s nLineID=%d", __func__, account);
    if (!CanSubscribe(account)) {
        ResetBlfListItemsAndLEDs(account, true);
        kt_log_info("%s, Reset blf list items nAccountID=%d", __func__, account);
        return false;
    }
    Account& state = m_accounts[account];
    const std::string uri = ListUriOf(account);
    kt_log_debug("uri last=%s, tmp=%s nBlfListRecved=%d", state.lastListUri.c_str(), uri.c_str(), state.listReceived);
    if (uri == state.lastListUri)
        return !uri.empty() && !state.listReceived;

    KillTimer(TIMER_ID_BLF_LIST_RETRY + account);
    if (!state.listReceived) {
        kt_log_debug("%s cancel and subcribe last blf list", __func__);
        return true;
    }
    // The new list follows once the old one is reported terminated.
    SendBlfRequest(account, kUnsubscribeList, std::exchange(state.lastListUri, uri));
    ResetBlfListItemsAndLEDs(account, false);
    state.listReceived = false;
    kt_log_debug("%s only cancel last blf list", __func__);
    return false;
}

int CBLFLogic::OnRecvBLFTerminated(int account, std::optional<std::string_view> uri) {
    if (!IsSipAccount(account) || !uri)
        return -1;
    if (!CanSubscribe(account))
        return RefuseAccount(account);
    for (const Key& key : m_keys) {
        const bool isConcerned = key.IsBlfKeyOf(account) && !uri->empty() && CutForBlf(key.setting.value) == *uri;
        if (isConcerned && key.IsMonitored() && key.subscribed)
            SendBlfRequest(account, kSubscribeParty, *uri);
    }

    const std::string listUri = ListUriOf(account);
    const std::string& lastUri = m_accounts[account].lastListUri;
    if (listUri.empty() || listUri != lastUri) {
        kt_log_debug("%s account %d BLF LIST URI prev=%s, now=%s", __func__, account + 1, lastUri.c_str(),
                     listUri.c_str());
        return -1;
    }
    kt_log_debug("%s account %d need to resubscribe blf list subscribe %s==szTmpStr", __func__, account + 1,
                 listUri.c_str());
    ResetBlfListItemsAndLEDs(account, false);
    SendBlfRequest(account, kSubscribeList, listUri);
    return 0;
}

int CBLFLogic::OnRecvSubscribeAnswered(int account, std::optional<std::string_view> uri) {
    if (!CanSubscribe(account) || !uri)
        return RefuseAccount(account);
    for (Key& key : m_keys) {
        const bool isConcerned = (key.IsBlfKeyOf(account) || key.IsListKeyOf(account)) && key.setting.value == *uri;
        if (!isConcerned || !key.IsMonitored() || key.shown.state != kBlfUnknown)
            continue;
        kt_log_debug("+++++++2+++++++++ %s i=%d nAccountID=%d", __func__, key.index, account);
        key.shown.state = kBlfIdle;
        key.subscribed = true;
        m_ledChanged = true;
    }
    return 0;
}

int CBLFLogic::OnRecvSubscribeFailedAnswer(int account, int status, std::optional<std::string_view> uri) {
    if (!CanSubscribe(account) || !uri)
        return RefuseAccount(account);
    const std::string refused = CutForBlf(*uri);
    kt_log_debug(" %s account %d active resend blf list subscribe pListenAccount=%s nStatusCode=%d", __func__,
                 account + 1, refused.c_str(), status);
    if (!refused.empty() && refused == ListUriOf(account))
        SetTimer(TIMER_ID_BLF_LIST_RETRY + account, kRetryTicks);
    else if (status == kSipNoSuchTransaction)
        RetryLater(account, refused);
    else
        return -1;
    return 0;
}

void CBLFLogic::RetryLater(int account, std::string_view uri) {
    if (m_retries.IsEmpty())
        SetTimer(TIMER_ID_BLF_KEY_RETRY, kTicksPerSecond);
    m_retries.Add(account, uri, m_retrySeconds);
}

int CBLFLogic::SetTimer(int id, int periodTicks) const {
    return PostMessage(MSG_C2P_SET_TIMER, id, periodTicks);
}

int CBLFLogic::KillTimer(int id) const {
    return PostMessage(MSG_C2P_KILL_TIMER, id);
}

void CBLFLogic::OnTimer(int id) {
    if (id == TIMER_ID_BLF_KEY_RETRY) {
        RetryDueParties();
        return;
    }
    if (id == TIMER_ID_BLF_LED)
        CControl::GetActive()->PostMessage(MSG_INFO_UPDATE_STATUS);
    else if (id >= TIMER_ID_BLF_LIST_RETRY && IsSipAccount(id - TIMER_ID_BLF_LIST_RETRY))
        RetryList(id - TIMER_ID_BLF_LIST_RETRY);
    else
        return;  // One of call logic's.
    KillTimer(id);
}

void CBLFLogic::RetryList(int account) {
    if (!CanSubscribe(account)) {
        RefuseAccount(account, "OnTimer");
        return;
    }
    SendBlfRequest(account, kSubscribeList, ListUriOf(account));
    m_accounts[account].listReceived = false;
}

void CBLFLogic::RetryDueParties() {
    ++m_retrySeconds;
    for (const BlfRetries::Party& retry : m_retries.TakeDue(m_retrySeconds))
        RetryParty(retry);
    if (m_retries.IsEmpty())
        KillTimer(TIMER_ID_BLF_KEY_RETRY);
}

void CBLFLogic::RetryParty(const BlfRetries::Party& retry) {
    // A SIP process may name the party as it was subscribed, or by its user alone.
    const auto watchesIt = [&](const Key& key) {
        return key.IsBlfKeyOf(retry.account) && (key.MonitoredUser() == retry.uri || key.setting.value == retry.uri);
    };
    if (std::ranges::none_of(m_keys, watchesIt))
        return;
    if (CanSubscribe(retry.account))
        SendBlfRequest(retry.account, kSubscribeParty, retry.uri);
    else
        RefuseAccount(retry.account, "OnTimer");
}
