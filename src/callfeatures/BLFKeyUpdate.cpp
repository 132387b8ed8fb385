#include <algorithm>
#include <utility>

#include "callfeatures/BLFLogic.h"
#include "callfeatures/BLFRequests.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Log.h"

namespace {

/// The request that ends a key's subscription carries the key's whole value field.
constexpr size_t kKeyValueSize = 256;

bool HaveSameParty(const LineKeySetting& a, const LineKeySetting& b) {
    return a.value == b.value && a.account == b.account;
}

}  // namespace

bool CBLFLogic::UpdateBLFKeyConfig(bool& labelsChanged, int account) {
    const bool forAll = account == kAllAccounts;
    if (!forAll && (!IsSipAccount(account) || std::exchange(m_accounts[account].keysUpdated, true)))
        return false;

    const Keys before = m_keys;
    const KEYINBLF_STR settings = cfg_get_general_programable_key_buf();
    m_listsDue = !forAll;
    bool needsPass = false;
    for (Key& key : m_keys) {
        const LineKeySetting& setting = settings[key.index];
        if (!forAll && setting.type == kKeyTypeBlf && setting.account == account)
            key.seenAsBlfKey = false;
        needsPass |= TakeSetting(key, setting, labelsChanged);
    }
    for (Key& key : m_keys) {
        if (LeadsItsParty(key) && (forAll || key.setting.account == account))
            Monitor(key, before);
    }
    for (Key& key : m_keys) {
        if (forAll && key.IsMonitored())
            DropWhatIsUnused(key, before[key.index].setting);
    }
    if (CountListKeys(m_keys) > CountListKeys(before))
        kt_log_info("%s blf list number now=%d, prev=%d", __func__, CountListKeys(m_keys), CountListKeys(before));
    return needsPass;
}

int CBLFLogic::CountListKeys(const Keys& keys) {
    return static_cast<int>(std::ranges::count(keys, kKeyTypeBlfList, [](const Key& key) { return key.setting.type; }));
}

/// Returns whether the key gives cause for a subscription pass.
bool CBLFLogic::TakeSetting(Key& key, const LineKeySetting& setting, bool& labelsChanged) {
    const LineKeySetting before = std::exchange(key.setting, setting);
    const bool isBlfKey = setting.type == kKeyTypeBlf;
    const bool wasBlfKey = std::exchange(key.seenAsBlfKey, isBlfKey);
    labelsChanged |= isBlfKey != wasBlfKey || (isBlfKey && setting.label != before.label);
    m_ledChanged |= isBlfKey || wasBlfKey;
    if (isBlfKey)
        return true;

    const bool isListKey = setting.type == kKeyTypeBlfList;
    const bool wasListKey = before.type == kKeyTypeBlfList;
    const bool joinsOtherList = isListKey && setting.account != before.account;
    if (joinsOtherList)
        SetListMember(key, "", "");
    if (wasListKey && !isListKey)
        ResetCombinedItemByIndex(key.index);
    const bool listsChanged = joinsOtherList || isListKey != wasListKey;
    m_listsDue |= listsChanged;
    return wasBlfKey || listsChanged;
}

/// Of the BLF keys that watch one party, the first holds the subscription and the calls. The others only show them.
bool CBLFLogic::LeadsItsParty(const Key& key) const {
    const auto first = std::ranges::find_if(m_keys, [&](const Key& other) {
        return other.setting.type == kKeyTypeBlf && HaveSameParty(other.setting, key.setting);
    });
    return first != m_keys.end() && first->index == key.index;
}

/// A party that was monitored before brings its state and its subscription along, to whichever keys have it now.
void CBLFLogic::Monitor(Key& key, const Keys& before) {
    const auto former = std::ranges::find_if(
        before, [&](const Key& other) { return other.IsMonitored() && HaveSameParty(other.setting, key.setting); });
    if (!key.IsMonitored()) {
        key.calls.emplace_back();
        ResetCombinedItemByIndex(key.index);
    }
    for (Key& other : m_keys) {
        if (!HaveSameParty(other.setting, key.setting))
            continue;
        if (former == before.end())
            ResetCombinedItemByIndex(other.index);
        else if (other.index != former->index)
            CopyCombinedItem(other, *former);
    }
}

void CBLFLogic::CopyCombinedItem(BLF_COMBINE_STR& to, const BLF_COMBINE_STR& from) {
    to.shown = from.shown;
    to.subscribed = to.IsMonitored() && from.subscribed;
    if (to.IsMonitored() && from.IsMonitored())
        to.calls = from.calls;
    m_ledChanged = true;
}

void CBLFLogic::DropWhatIsUnused(Key& key, const LineKeySetting& before) {
    const bool isStillWatched = std::ranges::any_of(m_keys, [&](const Key& other) {
        return other.setting.type == kKeyTypeBlf && HaveSameParty(other.setting, before);
    });
    if (before.type == kKeyTypeBlf && !before.value.empty() && IsSipAccount(before.account) && !isStillWatched)
        SendBlfRequest(before.account, kUnsubscribeParty, before.value, kKeyValueSize);

    const bool staysListKey = before.type == kKeyTypeBlfList && key.setting.type == kKeyTypeBlfList;
    if (!LeadsItsParty(key) && !staysListKey) {
        key.calls.clear();
        key.subscribed = false;
    }
}
