#include "platform/util/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

template <class Number>
bool ParseWhole(std::string_view text, Number& value, int base) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

char Upper(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

}  // namespace

std::string_view TextOf(const void* data, int length) {
    if (!data || length <= 0)
        return "";
    const auto* text = static_cast<const char*>(data);
    return {text, strnlen(text, length)};
}

bool CopyText(char* buffer, size_t size, std::string_view text) {
    if (!buffer || size == 0)
        return false;
    const size_t length = std::min(text.size(), size - 1);
    if (length > 0)
        std::memmove(buffer, text.data(), length);
    std::memset(buffer + length, 0, size - length);
    return length == text.size();
}

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    char* text = nullptr;
    const int length = vasprintf(&text, format, arguments);
    va_end(arguments);
    if (length < 0)
        return {};
    std::string result(text, length);
    free(text);
    return result;
}

int64_t ToInt64(std::string_view text) {
    return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

int ToInt(std::string_view text) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<int64_t>(ToInt64(text), Limits::min(), Limits::max()));
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    const bool isHex = (text.starts_with("0x") || text.starts_with("0X")) && !Contains(text, '-');
    int64_t value = 0;
    if (!ParseWhole(text.substr(isHex ? 2 : 0), value, isHex ? 16 : 10))
        return std::nullopt;
    return value;
}

std::optional<int> ParseDigits(std::string_view text) {
    const std::string_view digits = kt_strtrim(text);
    if (!IsDigits(digits))
        return std::nullopt;
    return ToInt(digits);
}

std::string ToHex(std::span<const uint8_t> bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

std::optional<std::vector<uint8_t>> ParseHex(std::string_view text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!ParseWhole(text.substr(2 * i, 2), bytes[i], 16))
            return std::nullopt;
    }
    return bytes;
}

std::string ToUpper(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), Upper);
    return upper;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, Upper, Upper);
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool Contains(std::string_view text, char character) {
    return text.find(character) != std::string_view::npos;
}

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    for (size_t begin = text.find_first_not_of(separators); begin != std::string_view::npos;) {
        const size_t end = text.find_first_of(separators, begin);
        pieces.push_back(text.substr(begin, end - begin));
        begin = text.find_first_not_of(separators, end);
    }
    return pieces;
}

std::vector<std::string_view> SplitKeepingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (size_t end = 0; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1))
        pieces.push_back(text.substr(0, end));
    pieces.push_back(text);
    return pieces;
}

int kt_strcmp(const char* a, const char* b) {
    return OrEmpty(a).compare(OrEmpty(b));
}

std::string_view kt_strtrim(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    return text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
}

std::string kt_str_trim_char(std::string_view text, char character) {
    std::string rest(text);
    std::erase(rest, character);
    return rest;
}
