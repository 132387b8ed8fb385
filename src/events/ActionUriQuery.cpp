#include "events/ActionUriQuery.h"

#include <algorithm>
#include <array>

#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr char kEscape = '`';
/// What the letters from "A" on stand for.
constexpr std::array<std::string_view, 11> kEscaped = {"`", "&", "=", " ", "\r\n", "'", "%", "/", "$", "#", "+"};

}  // namespace

ActionUriQuery::ActionUriQuery(std::string_view text) {
    while (!text.empty())
        ParseRegularStr(text);
}

/// Takes the first pair off the text. A key runs up to the next "=", even across an "&".
void ActionUriQuery::ParseRegularStr(std::string_view& rest) {
    const size_t equals = rest.find('=');
    if (equals == std::string_view::npos) {
        kt_log_info("parse pq format wrong");
        rest = {};
        return;
    }
    const size_t end = std::min(rest.find('&'), rest.size());
    // A key with an "&" in it is nobody's, and keeping each would let a long run of them take quadratic memory.
    if (equals < end)
        m_pairs.emplace_back(rest.substr(0, equals),
                             ReplaceSelfTrans(std::string(rest.substr(equals + 1, end - equals - 1))));
    else
        m_pairs.emplace_back();
    rest.remove_prefix(std::min(end + 1, rest.size()));
}

std::string ActionUriQuery::Text(std::string_view key) const {
    const auto last =
        std::find_if(m_pairs.rbegin(), m_pairs.rend(), [&](const auto& pair) { return pair.first == key; });
    return last == m_pairs.rend() ? std::string() : last->second;
}

int ActionUriQuery::Number(std::string_view key) const {
    return ToInt(Text(key));
}

std::string ActionUriQuery::ReplaceSelfTrans(std::string value) {
    for (size_t at = value.find(kEscape); at != std::string::npos; at = value.find(kEscape, at + 1)) {
        if (at + 1 == value.size()) {
            kt_log_err("%s wrong encoded string", __func__);
            break;
        }
        const auto letter = static_cast<size_t>(value[at + 1] - 'A');
        if (letter >= kEscaped.size()) {
            kt_log_info("%s, %d, wrong encoded string", __func__, __LINE__);
            break;
        }
        value.replace(at, 2, kEscaped.at(letter));
    }
    return value;
}
