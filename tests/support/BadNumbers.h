#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

/// What an installer who mistypes may store in a number setting, none of which is a whole number within int.
inline constexpr std::array kNoNumberTexts = {
    "",  " ",   "abc", "12abc", "1e3", "1.0", "2147483648", "-2147483649", "0x100000000", "99999999999",
    "+", "+-1", "++1", "- 1",   "+ 1", "1 1", "+0x10",      "-0x10",       "1x",          "4;"};

/// Those texts, then the numbers that the setting under test does not take.
inline std::vector<std::string> BadNumberTexts(std::initializer_list<const char*> outOfRange = {}) {
    std::vector<std::string> texts(kNoNumberTexts.begin(), kNoNumberTexts.end());
    texts.insert(texts.end(), outOfRange.begin(), outOfRange.end());
    return texts;
}
