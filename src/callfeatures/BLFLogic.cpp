#include "callfeatures/BLFLogic.h"

#include <algorithm>
#include <utility>

#include "callfeatures/BLFRequests.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/messages/Sip.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Linked.h"
#include "platform/util/Log.h"
#include "platform/util/SipUri.h"

namespace {

bool IsKeyIndex(int index) {
    return index >= 0 && index < MAX_BLF_KEY_NUMBER;
}

bool CheckAccount(int account, const char* operation = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    if (!IsSipAccount(account))
        kt_log_debug("%s %d nAccountID Invalid", operation, line);
    return IsSipAccount(account);
}

}  // namespace

bool CBLFLogic::Key::IsBlfKeyOf(int account) const {
    return setting.type == kKeyTypeBlf && setting.account == account;
}

bool CBLFLogic::Key::IsListKeyOf(int account) const {
    return setting.type == kKeyTypeBlfList && setting.account == account;
}

std::string_view CBLFLogic::Key::MonitoredUser() const {
    return kt_get_username_from_url(setting.value).value_or(setting.value).substr(0, kBlfTextSize - 1);
}

CBLFLogic::CBLFLogic() {
    const KEYINBLF_STR settings = cfg_get_general_programable_key_buf();
    for (int index = 0; index < MAX_BLF_KEY_NUMBER; ++index) {
        m_keys[index].index = index;
        m_keys[index].setting = settings[index];
    }
    for (int account = 0; account < kAccountCount; ++account)
        m_accounts[account].combinesCalls = item::kBlfCombinesCalls[account].Get() == 1;
    kt_log_debug("MSG_S2P_BLF_NOTIFY=%x MAX_BLF_KEY_NUMBER=%d", MSG_S2P_BLF_NOTIFY, MAX_BLF_KEY_NUMBER);
}

int CBLFLogic::Init(MessageHandler post) {
    m_post = post;
    return 0;
}

int CBLFLogic::PostMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) const {
    return m_post ? m_post(msg, wParam, lParam, data, len) : -1;
}

int CBLFLogic::KeyCodeSwitchID(int keyCode) {
    if (keyCode >= kFirstLineKey && keyCode < kFirstLineKey + kLineKeyCount)
        return keyCode - kFirstLineKey;
    if (keyCode >= kFirstDssKey && keyCode < kFirstDssKey + kDssKeyCount)
        return keyCode - kFirstDssKey + MAX_BLF_KEY_NUMBER;
    return -1;
}

int CBLFLogic::IDSwitchKeyCode(int index) {
    if (index < 0 || index >= MAX_BLF_KEY_NUMBER + kDssKeyCount)
        return -1;
    return IsKeyIndex(index) ? kFirstLineKey + index : kFirstDssKey + index - MAX_BLF_KEY_NUMBER;
}

int CBLFLogic::GetBLFState(int keyCode, int which, int* pickUp) const {
    const int index = KeyCodeSwitchID(keyCode);
    if (!IsKeyIndex(index)) {
        kt_log_err("%s key code switch nID Invalid %d ", __func__, index);
        return kBlfUnknown;
    }
    const Key::Shown& shown = m_keys[index].shown;
    if (which == kWhichSecondState)
        return shown.secondState;
    if (pickUp)
        *pickUp = shown.pickUp;
    return shown.state;
}

bool CBLFLogic::IsBLFPickUpRequired() const {
    return item::kBlfPickUpPrompt.IsOn() && m_pickUpReported && std::ranges::any_of(m_keys, [](const Key& key) {
               return key.setting.type == kKeyTypeBlf && key.CanPickUp();
           });
}

bool CBLFLogic::IsBLFLedChanged() {
    return std::exchange(m_ledChanged, false);
}

void CBLFLogic::GetPickUpList(BLF_LINKED_LIST_ITEM_T** list) const {
    *list = nullptr;
    ChainBuilder calls(*list);
    for (const Key& key : m_keys) {
        if (!key.CanPickUp() || !key.IsMonitored())
            continue;
        BLF_LIST_ITEM_T& call = calls.Add({.item = key.CallToPickUp()}).item;
        CopyText(call.szListenLocalUserName, key.setting.value);
        CopyText(call.szListenLocalDisplayName, key.setting.label);
        call.nFromList = 0;
    }
}

bool CBLFLogic::GetBLFKeyPrm23(int account, std::string_view number, std::string& code, int& keyCode) const {
    const auto key = std::ranges::find_if(
        m_keys, [&](const Key& key) { return key.IsBlfKeyOf(account) && key.setting.value == number; });
    if (key == m_keys.end())
        return false;
    code = key->setting.extension;
    keyCode = IDSwitchKeyCode(key->index);
    return !code.empty();
}

CBLFLogic::ListCodes CBLFLogic::GetBLFListCode(int account) {
    if (!IsSipAccount(account))
        return {};
    return {item::kBlfListPickupCode[account].Get(), item::kBlfListBargeCode[account].Get()};
}

void CBLFLogic::ResetBlfListItems(int account, bool all) {
    if (!CheckAccount(account))
        return;
    m_accounts[account].keysUpdated = false;
    for (Key& key : m_keys) {
        if (all ? key.setting.account == account : key.IsListKeyOf(account)) {
            key.calls.clear();
            key.ForgetState();
        }
    }
}

void CBLFLogic::ResetBlfListItemsAndLEDs(int account, bool all) {
    ResetBlfListItems(account, all);
    for (Key& key : m_keys) {
        if (key.IsListKeyOf(account))
            SetListMember(key, "", "");
    }
    m_ledChanged = true;
}

void CBLFLogic::ResetBlfStateByListenName(int account, std::string_view name) {
    if (!CheckAccount(account))
        return;
    for (Key& key : m_keys) {
        if (key.IsBlfKeyOf(account) && key.setting.value == name) {
            kt_log_debug("%s reset number %d item status nAccountID=%d", __func__, key.index + 1, account + 1);
            key.ForgetState();
        }
    }
    m_ledChanged = true;
}

void CBLFLogic::ResetCombinedItemByIndex(int index) {
    if (!IsKeyIndex(index)) {
        kt_log_debug("%s %d nKeyID Invalid", __func__, __LINE__);
        return;
    }
    Key& key = m_keys[index];
    key.ForgetState();
    if (key.IsMonitored())
        key.calls = {{.nState = kBlfUnknown}};
    m_ledChanged = true;
}

/// The screens read a key's label from the store.
void CBLFLogic::SetListMember(Key& key, std::string_view label, std::string_view value) {
    key.setting.label = label;
    key.setting.value = value;
    cfg_set_line_key_party(key.index, label, value);
}
