#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Configuration items, addressed by section and key. An item is kept as text and reads as text or as an integer.
// Any thread may call these. Reads never touch the disk: they see what the store held at the start, or at the
// section's last `cfg_reload`, with the changes made since.

/// Holds the run-time status. It is never stored, and so starts afresh.
inline constexpr int kRunTimeStatusSection = 29;

/// What a bad stored value of a number that a door's decision reads does to the door.
enum class DoorGuard : unsigned char {
    None,       ///< No door's decision reads the number.
    KeepsShut,  ///< A bad value reads as the least-open value, which opens no door more than any value of the number
                ///< does.
    Opens,  ///< A door that must open, for egress or an emergency: a bad value reads as the safe value, which opens.
};

/// How a bad stored text of a number reads. Every rule must say it, since it has no default: a rule that says neither
/// that the number decides no door nor the value that a bad text reads as does not build.
class BadText {
public:
    /// No door's decision reads the number: a bad text reads as the default.
    static constexpr BadText DecidesNoDoor() { return {DoorGuard::None, 0}; }
    /// A door's decision reads the number: a bad text reads as `value`, which opens least. For a time that is the
    /// shortest that is not "for good"; for a sensor or an input, the one that keeps the door locked; for a reader's
    /// decoding, one under which no stored number opens.
    static constexpr BadText LeastOpen(int value) { return {DoorGuard::KeepsShut, value}; }
    /// A door that must open, for egress or an emergency: a bad text reads as `value`, which opens it.
    static constexpr BadText OpensForSafety(int value) { return {DoorGuard::Opens, value}; }

    constexpr DoorGuard Guards() const { return guards_; }
    /// The value that a bad text reads as in place of the default, for a number that guards a door.
    constexpr std::optional<int> Safe() const {
        return guards_ == DoorGuard::None ? std::nullopt : std::optional(value_);
    }

    bool operator==(const BadText&) const = default;

private:
    constexpr BadText(DoorGuard guards, int value) : guards_(guards), value_(value) {}

    DoorGuard guards_;
    int value_;
};
inline constexpr BadText kDecidesNoDoor = BadText::DecidesNoDoor();
constexpr BadText LeastOpen(int value) {
    return BadText::LeastOpen(value);
}
constexpr BadText OpensForSafety(int value) {
    return BadText::OpensForSafety(value);
}

/// How an item is read as a number: its default, the range, bounds included, outside which the default takes the
/// place of a stored value, and what a bad stored value reads as: the default for a number that decides no door, else
/// the value that the rule names. A text that begins with a number, such as "1x", then opens the door no more than
/// that number would, nor than the default.
struct IntRule {
    int fallback = 0;
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
    /// Required: it has no default.
    BadText badText;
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
/// The number as the store holds it now, read by the same rule: another process may have stored it since the
/// section's last `cfg_reload`. This one read touches the disk; nothing when the store cannot be read.
std::optional<int> cfg_get_stored_int(int section, int key, const IntRule& rule);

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

/// Makes the item known as a text that the device reads. It logs nothing.
void cfg_declare_text(int section, int key);
/// Makes the items from `firstKey` to `lastKey` of the section known so: those of a store that lays records over them.
void cfg_declare_texts(int section, int firstKey, int lastKey = std::numeric_limits<int>::max());
/// True for an item declared as a number or as a text: one that the device reads.
bool cfg_is_declared(int section, int key);

/// What a read by the declared rule would give now; nothing for an item that has not been declared. It logs nothing.
std::optional<IntInEffect> cfg_int_in_effect(int section, int key);
/// The rule with which the item is declared, if it is.
std::optional<IntRule> cfg_declared_int(int section, int key);
/// From now on, every item that is read, as a number or as a text, is recorded, until `cfg_recorded_reads` takes what
/// was recorded. The tests find so what a decision reads by running it.
void cfg_record_reads();
std::set<std::pair<int, int>> cfg_recorded_reads();
/// The same for every item that is set in memory, whether it is stored afterwards or not, with the places in the code
/// that set it, as "folder/file.cpp:line": those that `cfg_set_string_at` names.
void cfg_record_sets();
std::map<std::pair<int, int>, std::set<std::string>> cfg_recorded_sets();
/// The items of the section that are set in memory and wait to be saved.
std::set<int> cfg_unsaved_keys(int section);

std::string cfg_get_string(int section, int key, std::string_view fallback);
void cfg_get_string(int section, int key, char* buffer, size_t size, std::string_view fallback);
bool cfg_has_item(int section, int key);

/// Later reads see the new value at once; it survives a restart only after `cfg_save`. A value equal to the one in
/// memory is a change too, since another process may have stored another one since.
void cfg_set_int(int section, int key, int value);
void cfg_set_string(int section, int key, std::string_view value);
/// The same, from the line of the source file that sets it.
void cfg_set_string_at(int section, int key, std::string_view value, const char* file, unsigned line);

/// Makes the section's changes durable, all or none, and returns 0 or -1. It announces nothing.
int cfg_save(int section);

/// Reads the section again from the store, where another process may have saved some of its items, and keeps over
/// them the changes that are not saved yet: those are saved with the section, as before. Items that the store no
/// longer holds read as their defaults. The run-time status is not stored and stays. Returns 0, or -1 after logging
/// the reason, with the items as they were.
int cfg_reload(int section);
/// Removes the item from the store and from memory, so that it reads its fallback again; -1 when the store fails.
int cfg_forget_item(int section, int key);

/// Changes one item only once it is on the disk, so that a failure changes nothing. Returns 0 or -1.
int cfg_store_string(int section, int key, std::string_view value);
/// The same for several items of one section, all or none.
int cfg_store_strings(int section, const std::map<int, std::string>& values);
/// Makes durable, all or none, values that `cfg_set_*` put in memory before, as they were then, whatever memory holds
/// now: the thread that set them may set them again while this one waits for the disk. Memory is left as it is; an item
/// that still holds its value here is no longer waiting to be saved. Returns 0 or -1; after -1, `cfg_revert` with the
/// same values undoes them in memory.
int cfg_store_set(int section, const std::map<int, std::string>& values);
/// Undoes a change that the store refused: the items that still hold the values that `set` gives them get back what
/// the store holds, or their defaults where it holds none, and are no longer waiting to be saved. An item that was set
/// to another value meanwhile keeps it. Returns 0, or -1 when the store cannot be read: the items then keep their
/// values, but are no longer waiting to be saved either, so that no later save stores what was refused.
/// The run-time status, which is never stored, stays.
int cfg_revert(int section, const std::map<int, std::string>& set);

// The names under which the phone and network settings reach the same items.
inline constexpr auto& cfg_force_save = cfg_save;
inline constexpr auto& setting_set_string = cfg_set_string;
inline constexpr auto& network_set_string = cfg_set_string;
inline constexpr void (&setting_get_string)(int, int, char*, size_t, std::string_view) = cfg_get_string;
inline constexpr void (&network_get_string)(int, int, char*, size_t, std::string_view) = cfg_get_string;
