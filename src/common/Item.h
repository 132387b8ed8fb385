#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/Limits.h"

// Configuration items as named constants. They are declared once each, by topic, in common/items/.
// An item that names no section belongs to the door section. Any thread may read and write them.

namespace section {
inline constexpr int kDirectIp = 15;
inline constexpr int kProvisioning = 16;
inline constexpr int kNetwork = 17;
inline constexpr int kForward = 18;
inline constexpr int kPaging = 19;
inline constexpr int kBroadsoftPhonebook = 20;
inline constexpr int kDirectory = 21;
inline constexpr int kRemotePhonebook = 22;
inline constexpr int kAreaCode = 23;
inline constexpr int kFeatures = 24;
inline constexpr int kPhone = 26;
inline constexpr int kStatus = 29;
inline constexpr int kProgrammableKeys = 30;
inline constexpr int kContacts = 35;
inline constexpr int kKeyDefaults = 39;
inline constexpr int kXmlBrowser = 46;
inline constexpr int kDeviceTexts = 49;
inline constexpr int kDoor = 51;
}  // namespace section

/// Makes a section's changes durable. Returns 0 or -1.
int SaveSection(int section);

/// Saves the section and, when that worked, has every process reload it, this one too.
int SaveAndAnnounceSection(int section);

/// Gives every number item of common/items/ its default and range, so that they show before anything reads the item.
/// Called once at start-up, before anything reads them.
void DeclareNumberItems();

/// A number with its default and its range, bounds included. A stored value outside the range, or a text that is
/// not a whole number, reads as the default; the log says so once for each item and value. Where the default opens
/// something, the item names a safe value, which a bad stored value reads as instead.
struct IntItem {
    int section = section::kDoor;
    int key = 0;
    int fallback = 0;
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
    std::optional<int> safe;
    /// Single characters that also name numbers, from `lettersFrom` on: "*#" from 10 for the keys of a keypad.
    std::string_view letters;
    int lettersFrom = 0;

    int Get() const { return GetOr(fallback); }
    /// For the rare reader that needs another default than everybody else; it also takes the place of a bad value.
    int GetOr(int otherFallback) const;
    bool IsOn() const { return Get() != 0; }
    void Set(int value) const;
};

struct TextItem {
    int section = section::kDoor;
    int key = 0;
    const char* fallback = "";

    std::string Get() const { return GetOr(fallback); }
    std::string GetOr(std::string_view otherFallback) const;
    void Set(std::string_view value) const;

    /// Cuts the text to fit, and terminates it.
    void CopyTo(char* buffer, size_t size) const;
    template <size_t N>
    void CopyTo(char (&field)[N]) const {
        CopyTo(field, N);
    }
};

/// One item for each relay, input, port or the like.
template <class Item, size_t N>
struct Items {
    int section = section::kDoor;
    std::array<int, N> keys{};
    decltype(Item::fallback) fallback = Item{}.fallback;

    constexpr Item operator[](size_t index) const { return {section, keys.at(index), fallback}; }
    static constexpr size_t size() { return N; }
};

/// Numbers share their default and their range too.
template <size_t N>
struct Items<IntItem, N> {
    int section = section::kDoor;
    std::array<int, N> keys{};
    int fallback = 0;
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
    std::optional<int> safe;
    std::string_view letters;
    int lettersFrom = 0;

    constexpr IntItem operator[](size_t index) const {
        return {section, keys.at(index), fallback, min, max, safe, letters, lettersFrom};
    }
    static constexpr size_t size() { return N; }
};

/// `N` keys from `first` on: `.keys = KeysFrom<8>(625)`.
template <size_t N>
constexpr std::array<int, N> KeysFrom(int first, int step = 1) {
    std::array<int, N> keys{};
    for (size_t i = 0; i < N; ++i)
        keys[i] = first + static_cast<int>(i) * step;
    return keys;
}

/// An item that every SIP account has, in its own section.
template <class Item>
struct AccountItem {
    int key = 0;
    decltype(Item::fallback) fallback = Item{}.fallback;

    constexpr Item operator[](int account) const { return {account, key, fallback}; }
};

template <>
struct AccountItem<IntItem> {
    int key = 0;
    int fallback = 0;
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();

    constexpr IntItem operator[](int account) const { return {account, key, fallback, min, max}; }
};

template <size_t N>
using IntItems = Items<IntItem, N>;
template <size_t N>
using TextItems = Items<TextItem, N>;
using RelayIntItems = IntItems<kRelayCount>;
using RelayTextItems = TextItems<kRelayCount>;
using InputIntItems = IntItems<kInputCount>;
using InputTextItems = TextItems<kInputCount>;
using AccountIntItem = AccountItem<IntItem>;
using AccountTextItem = AccountItem<TextItem>;
