#pragma once

#include <string_view>

// The files in which a management platform delivers all its cards, or all its PINs (see docs/formats.md). The keys of
// a file take the place of the platform's earlier ones in one transaction; keys made on the device stay.

enum class KeyFileResult {
    Merged = 0,
    Missing = -1,
    StoreFailed = -2,
    Unreadable = -3,
    Empty = -4,  ///< The file has no keys, and so the platform's earlier ones are gone.
};

// They take a device path. Any thread may call them.
KeyFileResult cfg_mix_ic_doorkey_by_xml(std::string_view path);
KeyFileResult cfg_mix_private_doorkey_by_xml(std::string_view path);
