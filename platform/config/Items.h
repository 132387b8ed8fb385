#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Configuration items, addressed by section and key. An item is kept as text and reads as text or as an integer.
// Any thread may call these; reads never touch the disk.

/// Holds the run-time status. It is never stored, and so starts afresh.
inline constexpr int kRunTimeStatusSection = 29;

/// The number that the text begins with, as `atoi` reads it; "0x" marks a hexadecimal one.
int cfg_get_int(int section, int key, int fallback);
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
