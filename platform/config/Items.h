#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Configuration items, addressed by section and key. An item is kept as text and reads as text or as an integer.
// Any thread may call these. Reads never touch the disk: they see what the store held at the start, or at the
// section's last `cfg_reload`, with the changes made since.

/// Holds the run-time status. It is never stored, and so starts afresh.
inline constexpr int kRunTimeStatusSection = 29;

/// What a bad stored value of a number that a door's decision reads does to the door.
enum class DoorGuard : unsigned char {
    None,       ///< No door's decision reads the number.
    KeepsShut,  ///< A bad value reads as the safe value, which opens no door more than any value of the number does.
    Opens,  ///< A door that must open, for egress or an emergency: a bad value reads as the safe value, which opens.
};

/// How an item is read as a number: its default, and the range, bounds included, outside which the default takes the
/// place of a stored value. An item whose default opens something names a safe value, which takes the default's place
/// for a bad stored value. An item that a door's decision reads says what it guards, and has a safe value: a text that
/// begins with a number, such as "1x", then opens the door no more than that number would, nor than the default.
struct IntRule {
    int fallback = 0;
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
    std::optional<int> safe;
    DoorGuard guards = DoorGuard::None;
    /// Single characters that also name numbers: the first reads as `lettersFrom`, the next as one more, and so on.
    std::string_view letters;
    int lettersFrom = 0;
    /// A number outside the range reads as the nearer bound instead of the default.
    bool clamps = false;
    /// A second default, for the one reader that `otherUse` names ("for ..."): it takes the place of the first there.
    std::optional<int> otherFallback;
    std::string_view otherUse;

    bool operator==(const IntRule&) const = default;
};

/// The item as a whole decimal number, or a hexadecimal one after "0x", with blanks around it and one sign before a
/// decimal one, as the C library reads a number, or one of the rule's letters with blanks around it. A text that is
/// none or lies outside `int`, and a number outside the rule's range, read as the default or the safe value; the log
/// says so once for each item and value.
int cfg_get_int(int section, int key, const IntRule& rule);
int cfg_get_int(int section, int key, int fallback);

struct IntInEffect {
    int value = 0;
    bool isDefault = false;
    bool isSafe = false;   ///< The safe value, in place of a bad stored one.
    bool isBound = false;  ///< The nearer bound, in place of a stored number outside a clamping range.
    std::optional<std::string> stored;
    /// What is wrong with the stored value, and what is used instead, as the log says it; empty when it is used.
    std::string fault;
};
/// The rule with which the item is declared, and so shown; a read with another rule leaves it as it is. The first
/// declaration of an item stands: false for a later one with another rule. It logs nothing.
bool cfg_declare_int(int section, int key, const IntRule& rule);

/// What a read by the declared rule would give now; nothing for an item that has not been declared. It logs nothing.
std::optional<IntInEffect> cfg_int_in_effect(int section, int key);
/// The rule with which the item is declared, if it is.
std::optional<IntRule> cfg_declared_int(int section, int key);
std::string cfg_get_string(int section, int key, std::string_view fallback);
void cfg_get_string(int section, int key, char* buffer, size_t size, std::string_view fallback);
bool cfg_has_item(int section, int key);

/// Later reads see the new value at once; it survives a restart only after `cfg_save`. A value equal to the one in
/// memory is a change too, since another process may have stored another one since.
void cfg_set_int(int section, int key, int value);
void cfg_set_string(int section, int key, std::string_view value);

/// Makes the section's changes durable, all or none, and returns 0 or -1. It announces nothing.
int cfg_save(int section);

/// Reads the section again from the store, where another process may have saved some of its items, and keeps over
/// them the changes that are not saved yet: those are saved with the section, as before. Items that the store no
/// longer holds read as their defaults. The run-time status is not stored and stays. Returns 0, or -1 after logging
/// the reason, with the items as they were.
int cfg_reload(int section);

/// Changes one item only once it is on the disk, so that a failure changes nothing. Returns 0 or -1.
int cfg_store_string(int section, int key, std::string_view value);

// The names under which the phone and network settings reach the same items.
inline constexpr auto& cfg_force_save = cfg_save;
inline constexpr auto& setting_set_string = cfg_set_string;
inline constexpr auto& network_set_string = cfg_set_string;
inline constexpr void (&setting_get_string)(int, int, char*, size_t, std::string_view) = cfg_get_string;
inline constexpr void (&network_get_string)(int, int, char*, size_t, std::string_view) = cfg_get_string;
