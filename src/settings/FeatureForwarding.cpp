#include <map>
#include <string>
#include <utility>

#include "callfeatures/FeatureKeySyncLogic.h"
#include "common/items/CallFeatures.h"
#include "platform/config/Items.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/Feature.h"
#include "settings/Fields.h"
#include "settings/WritesBehind.h"

namespace {

constexpr ForwardKind kForwardKinds[] = {ForwardKind::Always, ForwardKind::Busy, ForwardKind::NoAnswer};
constexpr item::ForwardItems kForwardItems[] = {item::kAlwaysForward, item::kBusyForward, item::kNoAnswerForward};

size_t IndexOf(ForwardKind kind) {
    return static_cast<size_t>(kind) - static_cast<size_t>(ForwardKind::Always);
}

bool HasFeatures(int account) {
    return IsSipAccount(account) || account == kWholePhone;
}

bool CheckRequest(const void* record, int account, const char* operation) {
    if (record && HasFeatures(account))
        return true;
    kt_log_err("%s failed, the buffer is NULL. or nAccountID=%d is invalid", operation, account);
    return false;
}

bool CheckAccount(int account, const char* operation, int line = __builtin_LINE()) {
    if (!HasFeatures(account))
        kt_log_err("%s %d nAccountID is invalid", operation, line);
    return HasFeatures(account);
}

template <class Item>
Item ItemOf(int account, Item ofWholePhone, AccountItem<Item> ofAccount) {
    return account == kWholePhone ? ofWholePhone : ofAccount[account];
}

IntItem NoAnswerTimeout(int account) {
    return ItemOf(account, item::kNoAnswerTimeout, item::kAccountNoAnswerTimeout);
}

std::optional<IntItem> DndSwitch(int account, const char* operation) {
    if (HasFeatures(account))
        return ItemOf(account, item::kDndEnable, item::kAccountDndEnable);
    kt_log_debug("%s %d invalid account number %d", operation, __LINE__, account);
    return std::nullopt;
}

Fields ForwardFields(FORWARD_DATA& rule, ForwardKind kind, int account) {
    const item::ForwardItems& items = kForwardItems[IndexOf(kind)];
    const int section = account == kWholePhone ? section::kForward : account;
    const auto [enableKey, target, onCode, offCode] = account == kWholePhone ? items.wholePhone : items.account;
    const IntItem enable = account == kWholePhone ? item::kForwardEnable[IndexOf(kind)]
                                                  : item::kAccountForwardEnable[IndexOf(kind)][account];
    Fields fields = {{rule.nEnable, enable},
                     {rule.szTarget, TextItem{section, target}},
                     {rule.szOnCode, TextItem{section, onCode}},
                     {rule.szOffCode, TextItem{section, offCode}}};
    if (kind == ForwardKind::NoAnswer)
        fields.Add({rule.nTimeout, NoAnswerTimeout(account)});
    return fields;
}

Fields DndFields(DND_DATA& dnd, int account) {
    return {{dnd.nEnable, ItemOf(account, item::kDndEnable, item::kAccountDndEnable)},
            ReadOnly({dnd.nReturnCode, ItemOf(account, item::kDndReturnCode, item::kAccountDndReturnCode)}),
            {dnd.szOnCode, ItemOf(account, item::kDndOnCode, item::kAccountDndOnCode)},
            {dnd.szOffCode, ItemOf(account, item::kDndOffCode, item::kAccountDndOffCode)}};
}

template <class Rule>
bool SameSwitchAndCodes(const Rule& a, const Rule& b) {
    return a.nEnable == b.nEnable && TextOf(a.szOnCode) == TextOf(b.szOnCode) &&
           TextOf(a.szOffCode) == TextOf(b.szOffCode);
}

int StoreAndSave(const Fields& fields, const char* operation = __builtin_FUNCTION()) {
    return StoreFields(fields, SaveSection, operation);
}

}  // namespace

int CFeature::Init(MessageHandler /*post*/) {
    CFeatureKeySyncLogic::GetInstance()->Init();
    for (const int account : {0, 1, 2, kWholePhone}) {
        for (const ForwardKind kind : kForwardKinds)
            GetForward(kind, &CacheOf(account, kind), account);
        GetDndFeature(&CacheOf(account).dnd, account);
    }
    return 0;
}

CFeature::Remembered& CFeature::CacheOf(int account) {
    return account == kWholePhone ? m_cache.back() : m_cache.at(account);
}

FORWARD_DATA& CFeature::CacheOf(int account, ForwardKind kind) {
    return CacheOf(account).forwards.at(IndexOf(kind));
}

int CFeature::GetForward(ForwardKind kind, FORWARD_DATA* rule, int account, const char* operation) {
    if (!CheckRequest(rule, account, operation))
        return -1;
    rule->kind = kind;
    ForwardFields(*rule, kind, account).Load();
    return 0;
}

int CFeature::SetForward(ForwardKind kind, const FORWARD_DATA* rule, int account, bool updateCache,
                         const char* operation) {
    if (!CheckRequest(rule, account, operation))
        return -1;
    FORWARD_DATA copy = *rule;
    if (updateCache)
        CacheOf(account, kind) = copy;
    return StoreAndSave(ForwardFields(copy, kind, account));
}

int CFeature::SetAlwaysForward(const FORWARD_DATA* rule, int account, bool updateCache) {
    return SetForward(ForwardKind::Always, rule, account, updateCache);
}

int CFeature::SetBusyForward(const FORWARD_DATA* rule, int account, bool updateCache) {
    return SetForward(ForwardKind::Busy, rule, account, updateCache);
}

int CFeature::SetNoAnswerForward(const FORWARD_DATA* rule, int account, bool updateCache) {
    return SetForward(ForwardKind::NoAnswer, rule, account, updateCache);
}

bool CFeature::UpdateForward(ForwardKind kind, int account, const char* operation) {
    if (!CheckAccount(account, operation))
        return false;
    FORWARD_DATA stored{};
    GetForward(kind, &stored, account);
    const FORWARD_DATA before = std::exchange(CacheOf(account, kind), stored);
    return !SameSwitchAndCodes(stored, before) || TextOf(stored.szTarget) != TextOf(before.szTarget);
}

bool CFeature::IsFWDTimeOutChanged(int account) {
    return CheckAccount(account, __func__) &&
           NoAnswerTimeout(account).Get() != CacheOf(account, ForwardKind::NoAnswer).nTimeout;
}

int CFeature::GetDndFeature(DND_DATA* dnd, int account) {
    if (!CheckRequest(dnd, account, __func__))
        return -1;
    DndFields(*dnd, account).Load();
    return 0;
}

int CFeature::SetDndFeature(const DND_DATA* dnd, int account, bool updateCache) {
    if (!dnd || !HasFeatures(account))
        return RefuseNull();
    DND_DATA copy = *dnd;
    if (updateCache)
        CacheOf(account).dnd = copy;
    return StoreAndSave(DndFields(copy, account));
}

bool CFeature::UpdateDndFeature(int account) {
    if (!CheckAccount(account, __func__) || CacheOf(account).dndPresses > 0)
        return false;
    DND_DATA stored{};
    GetDndFeature(&stored, account);
    if (SameSwitchAndCodes(stored, CacheOf(account).dnd))
        return false;
    CacheOf(account).dnd = stored;
    return true;
}

bool CFeature::TakeStoredDnd(int account, const DND_DATA& stored) {
    if (!CheckAccount(account, __func__) || SameSwitchAndCodes(stored, CacheOf(account).dnd))
        return false;
    CacheOf(account).dnd = stored;
    return true;
}

int CFeature::GetDndMode(int account) {
    const auto dnd = DndSwitch(account, __func__);
    return dnd ? dnd->Get() : 0;
}

int CFeature::SetDndMode(int value, int account) {
    const auto dnd = DndSwitch(account, __func__);
    return dnd ? SetAndSave(*dnd, value) : -1;
}

int CFeature::ToggleDndBehind(int account, std::function<void(const DND_DATA* stored)> told) {
    const auto dnd = DndSwitch(account, __func__);
    if (!dnd)
        return -1;
    DND_DATA pressed{};
    DndFields(pressed, account).Load();
    const int on = !pressed.nEnable;
    dnd->Set(on);
    ++CacheOf(account).dndPresses;
    const int section = dnd->section;
    const std::map<int, std::string> set{{dnd->key, std::to_string(on)}};
    CWritesBehind::GetInstance()->Add([this, account, section, set, on, told = std::move(told)] {
        const bool taken = cfg_store_set(section, set) == 0;
        return CWritesBehind::Written([this, account, section, set, on, told, taken] {
            --CacheOf(account).dndPresses;
            if (taken) {
                DND_DATA stored{};
                DndFields(stored, account).Load();
                stored.nEnable = on;
                return told(&stored);
            }
            if (cfg_revert(section, set) == 0)
                kt_log_err("do-not-disturb failed: the store refused the change, which is undone");
            else
                kt_log_err(
                    "do-not-disturb failed: the store refused the change and cannot be read to undo it in memory");
            told(nullptr);
        });
    });
    return 0;
}
