#include <algorithm>

#include "callfeatures/BLFLogic.h"
#include "callfeatures/BLFRequests.h"
#include "common/messages/Sip.h"
#include "platform/util/Log.h"

namespace {

/// The lParam of an answer that accepts a subscription; any other is a SIP status.
constexpr uint32_t kAccepted = 0;

}  // namespace

int CBLFLogic::OnSipNotifyMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    const int account = static_cast<int>(wParam);
    const bool hasData = data && len > 0;
    if (msg == MSG_S2P_BLF_NOTIFY && lParam == kBlfResultList) {
        const auto list = PaddedRecord<BLF_LIST_STR_T>(data, len);
        return OnRecvNotifyResult(account, hasData ? &list : nullptr);
    }
    const auto uri = hasData ? std::optional(TextOf(data, len)) : std::nullopt;
    if (msg == MSG_S2P_BLF_NOTIFY && lParam == kBlfTerminated)
        OnRecvBLFTerminated(account, uri);
    else if (msg == MSG_S2P_BLF_SUBSCRIBE_ANSWERED && lParam == kAccepted)
        OnRecvSubscribeAnswered(account, uri);
    else if (msg == MSG_S2P_BLF_SUBSCRIBE_ANSWERED)
        OnRecvSubscribeFailedAnswer(account, static_cast<int>(lParam), uri);
    return -1;
}

int CBLFLogic::OnRecvNotifyResult(int account, const BLF_LIST_STR_T* list) {
    if (!CheckNotification(account, list))
        return -1;
    if (!CanSubscribe(account)) {
        ResetBlfListItemsAndLEDs(account, true);
        kt_log_info("%s, Reset blf list items nAccountID=%d", __func__, account);
        return 0;
    }
    if (list->IsFromList())
        m_accounts[account].listReceived = true;
    return LoadBlfListItems(account, *list);
}

int CBLFLogic::LoadBlfListItems(int account, const BLF_LIST_STR_T& list) {
    bool placed = false;
    for (const BLF_LIST_ITEM_T& call : list.Items()) {
        if (TextOf(call.szListenLocalUserName).empty())
            continue;
        if (!list.IsFromList())
            ShowOnBlfKeys(account, call);
        else if (!ShowOnListKeys(account, call))
            placed |= PlaceListMember(account, call);
    }
    return placed ? 0 : -1;
}

void CBLFLogic::ShowOnBlfKeys(int account, const BLF_LIST_ITEM_T& call) {
    m_pickUpReported |= call.nState == kBlfRinging && call.nPickUp == 1;
    const Key* lead = nullptr;
    for (Key& key : m_keys) {
        if (!key.IsBlfKeyOf(account) || key.MonitoredUser() != TextOf(call.szListenLocalUserName))
            continue;
        if (!m_accounts[account].combinesCalls) {
            ShowOnlyCall(key, call);
            continue;
        }
        const Key::Shown before = key.shown;
        if (key.IsMonitored()) {
            key.AddOrUpdateReducedBLFItem(call);
            key.ParseCombinItemOfMultiCalls();
            lead = lead ? lead : &key;
        }
        if (lead)
            key.shown = lead->shown;
        m_ledChanged |= !key.shown.LooksLike(before);
    }
}

/// Returns whether any key has this member.
bool CBLFLogic::ShowOnListKeys(int account, const BLF_LIST_ITEM_T& call) {
    bool shown = false;
    for (Key& key : m_keys) {
        if (key.IsListKeyOf(account) && key.setting.value == TextOf(call.szListenLocalUserName)) {
            ShowOnlyCall(key, call);
            shown = true;
        }
    }
    return shown;
}

/// Returns whether a key was free.
bool CBLFLogic::PlaceListMember(int account, const BLF_LIST_ITEM_T& call) {
    const auto key = std::ranges::find_if(
        m_keys, [&](const Key& key) { return key.IsListKeyOf(account) && key.setting.value.empty(); });
    if (key == m_keys.end())
        return false;
    SetListMember(*key, TextOf(call.szListenLocalDisplayName), TextOf(call.szListenLocalUserName));
    key->calls = {call};
    key->Show(call);
    m_ledChanged = true;
    return true;
}

void CBLFLogic::ShowOnlyCall(Key& key, const BLF_LIST_ITEM_T& call) {
    const Key::Shown before = key.shown;
    if (key.IsMonitored())
        key.calls = {call};
    key.Show(call);
    m_ledChanged |= !key.shown.LooksLike(before);
}
