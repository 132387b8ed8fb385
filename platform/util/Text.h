#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The text in a record's field, whether or not the field is terminated.
template <size_t N>
std::string_view TextOf(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

/// The text at the start of a data block, which need not be terminated and may be null.
std::string_view TextOf(const void* data, int length);

inline std::string_view OrEmpty(const char* text) {
    return text ? text : "";
}

/// Copies as much as fits, terminates it and clears the rest of the buffer. Returns false when the text was cut.
bool CopyText(char* buffer, size_t size, std::string_view text);

template <size_t N>
bool CopyText(char (&field)[N], std::string_view text) {
    return CopyText(field, N, text);
}

/// Makes sure that the text fields of a record that came from outside end within their size.
template <size_t... N>
void Terminate(char (&... fields)[N]) {
    ((fields[N - 1] = '\0'), ...);
}

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

/// The decimal number that the text begins with, as `atoi` reads it but saturating; 0 when there is none.
int ToInt(std::string_view text);
int64_t ToInt64(std::string_view text);

/// The whole text as a decimal number, or a hexadecimal one after "0x".
std::optional<int64_t> ParseInteger(std::string_view text);
/// The text, blanks at either end aside, when it is decimal digits and nothing else ("", "1x" and "+1" are none), as
/// `ToInt` reads it.
std::optional<int> ParseDigits(std::string_view text);

std::string ToHex(std::span<const uint8_t> bytes);  ///< Lower case.
std::optional<std::vector<uint8_t>> ParseHex(std::string_view text);

std::string ToUpper(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool Contains(std::string_view text, std::string_view part);
bool Contains(std::string_view text, char character);
bool IsDigits(std::string_view text);  ///< False for an empty text.

/// The pieces between any of the `separators`, as views into `text`. Empty pieces are left out.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators);
/// Like `Split`, but every separator ends a piece, so that positions count.
std::vector<std::string_view> SplitKeepingEmpty(std::string_view text, char separator);

/// One asterisk for each character: how a PIN or password appears in logs and histories.
inline std::string Masked(std::string_view secret) {
    return std::string(secret.size(), '*');
}

/// `strcmp` that takes null for the empty text.
int kt_strcmp(const char* a, const char* b);
/// The text without white space at either end.
std::string_view kt_strtrim(std::string_view text);
/// The text without any `character`.
std::string kt_str_trim_char(std::string_view text, char character);
