#include <algorithm>
#include <map>
#include <string>

#include "calls/CallAccounts.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Phone.h"
#include "platform/config/Items.h"
#include "platform/util/Log.h"

namespace {

enum Kind { kAlways, kBusy, kNoAnswer };

/// One kind of forwarding, of an account or the whole phone.
struct Forward {
    IntItem enable;
    TextItem target;
    IntItem remembered;

    bool IsOn() const { return enable.IsOn(); }
    bool IsActive() const { return IsOn() && !target.Get().empty(); }
    bool WasActive() const { return remembered.IsOn() && !target.Get().empty(); }
};

int SectionOf(int scope) {
    return scope == kWholePhone ? section::kForward : scope;
}

Forward ForwardOf(int scope, Kind kind) {
    constexpr item::ForwardItems kItems[] = {item::kAlwaysForward, item::kBusyForward, item::kNoAnswerForward};
    const bool isWholePhone = scope == kWholePhone;
    const auto [enableKey, target, onCode, offCode] = isWholePhone ? kItems[kind].wholePhone : kItems[kind].account;
    return {isWholePhone ? item::kForwardEnable[kind] : item::kAccountForwardEnable[kind][scope],
            {SectionOf(scope), target},
            isWholePhone ? item::kRememberedForwards[kind] : item::kAccountRememberedForwards[kind][scope]};
}

std::array<Forward, 3> ForwardsOf(int scope) {
    return {ForwardOf(scope, kAlways), ForwardOf(scope, kBusy), ForwardOf(scope, kNoAnswer)};
}

}  // namespace

bool CallAccounts::GetFwdMode() {
    const auto forwards = ForwardsOf(ForwardScope());
    bool& isOn = ForwardState();
    // Once on, it stays on while a switch does, even when that kind's target has been cleared.
    isOn = std::ranges::any_of(forwards, isOn ? &Forward::IsOn : &Forward::IsActive);
    return isOn;
}

bool CallAccounts::SetFwdMode(bool on) {
    const int scope = ForwardScope();
    std::map<int, std::string> keys;
    for (const Forward& forward : ForwardsOf(scope)) {
        const int enable = on && forward.WasActive() ? 1 : 0;
        forward.enable.Set(enable);
        keys[forward.enable.key] = std::to_string(enable);
    }
    if (SaveSection(SectionOf(scope)) != 0) {
        // Kept in memory, the switch would be stored by the next save of the section, after its refusal.
        if (cfg_revert(SectionOf(scope), keys) != 0)
            kt_log_err("[%s-%s-%d] the store cannot be read: the forwarding stays as it was set", KT_HERE);
        kt_log_err("[%s-%s-%d] forwarding %s is refused: it could not be stored", KT_HERE, on ? "on" : "off");
        return false;
    }
    if (!on)
        ForwardState() = false;
    return true;
}

void CallAccounts::SetFwdLastMode() {
    const int scope = ForwardScope();
    for (const Forward& forward : ForwardsOf(scope))
        forward.remembered.Set(forward.enable.Get());
    SaveSection(SectionOf(scope));
}

bool CallAccounts::GetFwdLastMode() const {
    return std::ranges::any_of(ForwardsOf(ForwardScope()), &Forward::WasActive);
}

std::optional<CallAccounts::NoAnswerForward> CallAccounts::NoAnswerForwardOf(int account) {
    const bool isPerAccount = item::kForwardPerAccount.IsOn();
    if (!item::kLocalDndAndForward.IsOn() || (isPerAccount && !IsSipAccount(account)))
        return std::nullopt;
    const Forward forward = ForwardOf(isPerAccount ? account : kWholePhone, kNoAnswer);
    if (!forward.IsActive())
        return std::nullopt;
    const IntItem delay = isPerAccount ? item::kAccountNoAnswerTimeout[account] : item::kNoAnswerTimeout;
    return NoAnswerForward{forward.target.Get(), delay.Get()};
}

int CallAccounts::ForwardScope() const {
    if (!item::kForwardPerAccount.IsOn())
        return kWholePhone;
    if (IsSipAccount(m_defaultAccount))
        return m_defaultAccount;
    kt_log_err("%s %d nID is invalid", "CallLogic", __LINE__);
    return kWholePhone;
}

bool& CallAccounts::ForwardState() {
    return m_forwardStates[std::min(ForwardScope(), kAccountCount)];
}
