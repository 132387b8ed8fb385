#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/config/DoorKeys.h"

// The files in which a management platform delivers all its cards, or all its PINs (see docs/formats.md). The keys of
// a file take the place of the platform's earlier ones in one transaction; keys made on the device stay.

enum class KeyFileResult {
    Merged = 0,
    Missing = -1,
    StoreFailed = -2,
    Unreadable = -3,
    Empty = -4,  ///< The file has no keys, and so the platform's earlier ones are gone.
};

/// A key file as read, before its keys are put in force: `result` is `Missing` or `Unreadable`, or else `Merged`.
struct KeyFileRead {
    KeyFileResult result = KeyFileResult::Merged;
    std::vector<DOOR_KEY_T> keys;
};

// Any thread may call these. A merge that is given the store's count of erasures stores nothing, and gives
// `StoreFailed`, when an erasure has come since: a file that came before a factory reset stays out of force after it.
KeyFileRead cfg_read_key_file(std::string_view path);  ///< A device path.
KeyFileResult cfg_mix_ic_doorkeys(const KeyFileRead& file, std::optional<uint64_t> erasures = std::nullopt);
KeyFileResult cfg_mix_private_doorkeys(const KeyFileRead& file, std::optional<uint64_t> erasures = std::nullopt);
/// Read and mix in one step.
KeyFileResult cfg_mix_ic_doorkey_by_xml(std::string_view path);
KeyFileResult cfg_mix_private_doorkey_by_xml(std::string_view path);
