#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Configuration items, addressed by section and key. An item is kept as text and reads as text or as an integer.
// Any thread may call these; reads never touch the disk.

/// Holds the run-time status. It is never stored, and so starts afresh.
inline constexpr int kRunTimeStatusSection = 29;

/// The item as a whole decimal number, or a hexadecimal one after "0x". A text that is none, or lies outside `int`,
/// reads as the fallback, and the log says so once for that item and text.
int cfg_get_int(int section, int key, int fallback);
/// What `cfg_get_int` makes of a text: nothing when it is no whole number within `int`.
std::optional<int> cfg_parse_int(std::string_view text);
/// True the first time that this bad value of the item is reported, false for it after that.
bool cfg_warn_once(int section, int key, std::string_view value);
std::string cfg_get_string(int section, int key, std::string_view fallback);
void cfg_get_string(int section, int key, char* buffer, size_t size, std::string_view fallback);
bool cfg_has_item(int section, int key);

/// Later reads see the new value at once; it survives a restart only after `cfg_save`.
void cfg_set_int(int section, int key, int value);
void cfg_set_string(int section, int key, std::string_view value);

/// Makes the section's changes durable, all or none, and returns 0 or -1. It announces nothing.
int cfg_save(int section);

/// Changes one item only once it is on the disk, so that a failure changes nothing. Returns 0 or -1.
int cfg_store_string(int section, int key, std::string_view value);

// The names under which the phone and network settings reach the same items.
inline constexpr auto& cfg_force_save = cfg_save;
inline constexpr auto& setting_set_string = cfg_set_string;
inline constexpr auto& network_set_string = cfg_set_string;
inline constexpr void (&setting_get_string)(int, int, char*, size_t, std::string_view) = cfg_get_string;
inline constexpr void (&network_get_string)(int, int, char*, size_t, std::string_view) = cfg_get_string;
