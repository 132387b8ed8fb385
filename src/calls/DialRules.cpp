#include "platform/config/DialRules.h"

#include <arpa/inet.h>

#include <algorithm>

#include "calls/CallAccounts.h"
#include "common/items/Phone.h"
#include "platform/util/Linked.h"

namespace {

constexpr std::string_view kWildcards = "xX";

using RuleList = ListHandle<DIALREPLACE_DATA_T, DeleteChain<DIALREPLACE_DATA_T>>;

bool AppliesTo(int line, int account) {
    return line == 0 || line == account + 1;
}

bool Matches(std::string_view pattern, std::string_view number) {
    return std::ranges::equal(
        pattern, number, [](char wanted, char dialled) { return wanted == dialled || Contains(kWildcards, wanted); });
}

/// What stood under the pattern's wildcards fills those of the replacement, in order.
std::string Replaced(const DIALREPLACE_DATA_T& rule, std::string_view number) {
    std::string result(TextOf(rule.szReplacement));
    size_t gap = result.find_first_of(kWildcards);
    for (size_t i = 0; i < number.size() && gap != std::string::npos; ++i) {
        if (Contains(kWildcards, rule.szPattern[i])) {
            result[gap] = number[i];
            gap = result.find_first_of(kWildcards, gap + 1);
        }
    }
    return result;
}

bool TakesAreaCode(int account, std::string_view number) {
    return AppliesTo(item::kAreaCodeLine.Get(), account) && std::ssize(number) >= item::kAreaCodeMinLength.Get() &&
           std::ssize(number) <= item::kAreaCodeMaxLength.Get();
}

}  // namespace

std::string CallAccounts::ProcessDialRule(int account, std::string_view number) {
    const RuleList rules(cfg_get_dialreplace_list());
    for (const DIALREPLACE_DATA_T& rule : Linked(rules)) {
        if (AppliesTo(rule.nLine, account) && Matches(TextOf(rule.szPattern), number))
            return Replaced(rule, number);
    }
    return (TakesAreaCode(account, number) ? item::kAreaCode.Get() : "").append(number);
}

std::optional<std::string> CallAccounts::SearchDialRulePrefix(int account, std::string_view replacement) {
    std::optional<std::string> pattern;
    const RuleList rules(cfg_get_dialreplace_list());
    for (const DIALREPLACE_DATA_T& rule : Linked(rules)) {
        if (AppliesTo(rule.nLine, account) && TextOf(rule.szReplacement) == replacement)
            pattern = TextOf(rule.szPattern);
    }
    return pattern;
}

bool CallAccounts::IsIPAddrFormat(std::string& number) {
    number = std::string(kt_strtrim(number));
    std::string dotted = number;
    if (item::kStarDialsDot.IsOn())
        std::ranges::replace(dotted, '*', '.');
    in_addr address{};
    if (inet_pton(AF_INET, dotted.c_str(), &address) != 1)
        return false;
    number = dotted;
    return true;
}
