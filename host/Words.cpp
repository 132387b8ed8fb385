#include "host/Words.h"

#include "host/HostError.h"
#include "platform/util/Text.h"

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string TakeWord(std::string_view& line) {
    std::string word;
    bool quoted = false;
    for (; !line.empty() && (quoted || !Contains(kBlanks, line.front())); line.remove_prefix(1)) {
        if (line.front() == '"')
            quoted = !quoted;
        else
            word += line.front();
    }
    if (quoted)
        throw UsageError("a double quote is not closed");
    return word;
}

}  // namespace

Words::Words(std::string_view line) {
    while (!(line = kt_strtrim(line)).empty() && !line.starts_with('#'))
        m_words.push_back(TakeWord(line));
}

void Words::ExpectEnd() const {
    if (!AtEnd())
        throw UsageError("unexpected \"" + m_words[m_next] + '"');
}

std::string Words::Text(std::string_view what) {
    if (AtEnd())
        throw UsageError(std::string(what) + " is missing");
    return m_words[m_next++];
}

int64_t Words::Number(std::string_view what, int64_t min, int64_t max) {
    return ToNumber(Text(what), what, min, max);
}

int64_t Words::ToNumber(std::string_view text, std::string_view what, int64_t min, int64_t max) {
    const auto number = ParseInteger(text);
    if (!number || *number < min || *number > max) {
        throw UsageError(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not \"" + std::string(text) + '"');
    }
    return *number;
}

uint32_t Words::ToWord32(std::string_view text, std::string_view what) {
    return static_cast<uint32_t>(ToNumber(text, what, INT32_MIN, UINT32_MAX));
}
