#pragma once

#include <array>
#include <string>
#include <string_view>

// The line keys that have a lamp, as the busy-lamp field needs them. Any thread may call these.

inline constexpr int MAX_BLF_KEY_NUMBER = 3;

struct LineKeySetting {
    int type = 0;  ///< A `KeyType`.
    std::string label;
    std::string value;
    int account = -1;  ///< From 0, as everywhere but in the item.
    std::string extension;
};
using KEYINBLF_STR = std::array<LineKeySetting, MAX_BLF_KEY_NUMBER>;

KEYINBLF_STR cfg_get_general_programable_key_buf();

/// Changes the items of line key 0 to 2 without saving them.
void cfg_set_line_key_party(int index, std::string_view label, std::string_view value);
