#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/Limits.h"
#include "platform/config/Items.h"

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

/// Gives every number item of common/items/ its default and range, so that they show before anything reads the item,
/// and makes every text item of common/items/ known, so that a key that the device never reads can be told. Called
/// once at start-up, before anything reads them.
void DeclareNumberItems();

/// Any item, by its address, as the device's console shows it: a number as the device reads it by its declared rule,
/// marked when it is the default, the safe value or a bound, with the second default of an item that has one; any
/// other item as it is stored. No decision reads an item so: they read through the declarations.
std::string ShownItem(int section, int key);

/// The reader of a second default: the door settings that the web pages and the screens show and change.
inline constexpr std::string_view kInDoorSettings = "in the door settings";

/// A number item: where it is kept, and the rule by which it reads (its default, its range, its safe value).
/// An item's section or key. It is given where the item is declared and then only read, so that a copy of an item is
/// that item: `copy.key = 609` does not build. A whole item may take another's place.
class ItemPlace {
public:
    constexpr ItemPlace(int value) : m_value(value) {}  // NOLINT: an item is declared with plain numbers.
    constexpr operator int() const { return m_value; }
    ItemPlace& operator=(int) = delete;

private:
    int m_value;
};

struct IntItem {
    ItemPlace section = section::kDoor;
    ItemPlace key = 0;
    IntRule rule;

    int Get() const;
    bool IsOn() const { return Get() != 0; }
    /// True when the stored text is bad, so that the item reads as its safe value.
    bool ReadsAsSafe() const;
    /// In memory; the place in the code that sets it is recorded with it, as `cfg_record_sets` asks.
    void Set(int value, std::source_location where = std::source_location::current()) const;

    /// The item as the one reader that the rule's `otherUse` names reads it: with the rule's second default.
    constexpr IntItem ForOtherUse() const {
        IntItem other = *this;
        other.rule.fallback = rule.otherFallback.value_or(rule.fallback);
        return other;
    }
};

struct TextItem {
    ItemPlace section = section::kDoor;
    ItemPlace key = 0;
    const char* fallback = "";

    std::string Get() const { return GetOr(fallback); }
    std::string GetOr(std::string_view otherFallback) const;
    void Set(std::string_view value, std::source_location where = std::source_location::current()) const;

    /// Which of `known` the text names in a list between `separators`, as bit i for `known[i]`. A name is read without
    /// the blanks around it and without regard to case; one that names none of them is logged.
    unsigned NamedAmong(std::span<const std::string> known, std::string_view separators) const;
    /// The index in `known` of the name that the whole text is, read so; nothing, and logged, when it names none.
    std::optional<size_t> NameAmong(std::span<const std::string_view> known) const;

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

/// Numbers share their rule too.
template <size_t N>
struct Items<IntItem, N> {
    int section = section::kDoor;
    std::array<int, N> keys{};
    IntRule rule;

    constexpr IntItem operator[](size_t index) const { return {section, keys.at(index), rule}; }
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
    IntRule rule;

    constexpr IntItem operator[](int account) const { return {account, key, rule}; }
};

/// Calls `visit` with each single item of kind `Kind` (`IntItem` or `TextItem`) of a declaration: every item of a
/// list, of a table, of every account. `ForEachItem<IntItem>(item::kRelayTypes, visit)`.
template <class Kind, class Visit>
constexpr void ForEachItem(const std::type_identity_t<Kind>& item, Visit&& visit) {
    visit(item);
}
template <class Kind, size_t N, class Visit>
constexpr void ForEachItem(const Items<Kind, N>& items, Visit&& visit) {
    for (size_t i = 0; i < N; ++i)
        visit(items[i]);
}
template <class Kind, class Visit>
constexpr void ForEachItem(const AccountItem<Kind>& item, Visit&& visit) {
    for (int account = 0; account < kAccountCount; ++account)
        visit(item[account]);
}
template <class Kind, class Item, size_t N, class Visit>
constexpr void ForEachItem(const Item (&items)[N], Visit&& visit) {
    for (const Item& item : items)
        ForEachItem<Kind>(item, visit);
}
template <class Kind, class Item, size_t N, class Visit>
constexpr void ForEachItem(const std::array<Item, N>& items, Visit&& visit) {
    for (const Item& item : items)
        ForEachItem<Kind>(item, visit);
}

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
