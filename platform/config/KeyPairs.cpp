#include "platform/config/KeyPairs.h"

#include <utility>

#include "platform/config/Items.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr int kKeySection = 30;
constexpr int kKeyPairsItem = 9600;

std::optional<uint32_t> ParseKeyCode(std::string_view text) {
    const auto code = ParseInteger(kt_strtrim(text));
    return code && std::in_range<uint32_t>(*code) ? std::optional(static_cast<uint32_t>(*code)) : std::nullopt;
}

std::optional<KeyPair> ParsePair(std::string_view text) {
    const auto halves = SplitKeepingEmpty(text, ':');
    if (halves.size() != 2)
        return std::nullopt;
    const auto source = ParseKeyCode(halves[0]);
    const auto mapped = ParseKeyCode(halves[1]);
    return source && mapped ? std::optional(KeyPair{*source, *mapped}) : std::nullopt;
}

}  // namespace

std::vector<KeyPair> cfg_get_keymaplist() {
    const std::string list = cfg_get_string(kKeySection, kKeyPairsItem, "");
    std::vector<KeyPair> pairs;
    for (const std::string_view text : Split(list, ",")) {
        if (const auto pair = ParsePair(text))
            pairs.push_back(*pair);
        else
            kt_log_err("[%s-%s-%d] key pair \"%s\" is not SOURCE:MAPPED", KT_HERE, std::string(text).c_str());
    }
    return pairs;
}
