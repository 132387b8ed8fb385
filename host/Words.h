#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The words of a console line, taken from the front. They split at blanks, double quotes keep blanks, and a word
/// that begins with '#' starts a comment. Whatever does not fit throws `UsageError`.
class Words {
public:
    explicit Words(std::string_view line);

    bool AtEnd() const { return m_next == m_words.size(); }
    void ExpectEnd() const;

    /// `what` names the word in the error text.
    std::string Text(std::string_view what);
    int64_t Number(std::string_view what, int64_t min, int64_t max);
    int Int(std::string_view what, int min, int max) { return static_cast<int>(Number(what, min, max)); }
    uint32_t Word32(std::string_view what) { return ToWord32(Text(what), what); }

    static int64_t ToNumber(std::string_view text, std::string_view what, int64_t min, int64_t max);
    /// Thirty-two bits, written signed or unsigned.
    static uint32_t ToWord32(std::string_view text, std::string_view what);

private:
    std::vector<std::string> m_words;
    size_t m_next = 0;
};
