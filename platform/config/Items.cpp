#include "platform/config/Items.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/config/ItemCache.h"
#include "platform/config/Store.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

using Section = std::map<int, std::string>;

struct Cache {
    std::mutex mutex;
    std::map<int, Section> items;
    std::map<int, Section> unsaved;

    /// Taken first. It keeps an older value from reaching the disk after a newer one.
    std::mutex saveMutex;

    /// The rule with which each number item is declared, and the last bad value reported for an item.
    std::mutex readingMutex;
    std::map<std::pair<int, int>, IntRule> rules;
    std::set<std::pair<int, int>> texts;
    std::multimap<int, std::pair<int, int>> textRanges;
    std::map<std::pair<int, int>, std::string> warned;

    std::mutex readsMutex;
    std::atomic<bool> recording = false;
    std::set<std::pair<int, int>> reads;
    std::atomic<bool> recordingSets = false;
    std::map<std::pair<int, int>, std::set<std::string>> sets;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

void RecordRead(Cache& cache, int section, int key) {
    if (!cache.recording)
        return;
    const std::lock_guard lock(cache.readsMutex);
    cache.reads.emplace(section, key);
}

std::optional<std::string> Find(int section, int key) {
    Cache& cache = TheCache();
    RecordRead(cache, section, key);
    const std::lock_guard lock(cache.mutex);
    const Section& items = cache.items[section];
    const auto item = items.find(key);
    return item == items.end() ? std::nullopt : std::optional(item->second);
}

/// True the first time that this bad value of the item is reported, false for it after that.
bool IsNewComplaint(int section, int key, const std::string& value) {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readingMutex);
    const auto [last, isFirst] = cache.warned.try_emplace({section, key}, value);
    if (isFirst)
        return true;
    if (last->second == value)
        return false;
    last->second = value;
    return true;
}

/// Blanks around the number and a plus sign before a decimal one are part of it; "+0x10" is no number, as "-0x10" is
/// not.
std::optional<int> ParseInt(std::string_view text) {
    using Limits = std::numeric_limits<int>;
    text = kt_strtrim(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.empty() || !IsDigits(text))
            return std::nullopt;
    }
    const auto value = ParseInteger(text);
    if (!value || *value < Limits::min() || *value > Limits::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

/// The number that the text names, by the rule's letters or else as a whole number.
std::optional<int> ReadNumber(std::string_view text, const IntRule& rule) {
    const std::string_view trimmed = kt_strtrim(text);
    const size_t letter = trimmed.size() == 1 ? rule.letters.find(trimmed[0]) : std::string_view::npos;
    if (letter == std::string_view::npos)
        return ParseInt(trimmed);
    return rule.lettersFrom + static_cast<int>(letter);
}

/// What a bad stored value reads as, the safe value or else the default, and why.
IntInEffect InPlaceOf(const std::string& text, const IntRule& rule, const std::string& fault) {
    const std::optional<int> safe = rule.badText.Safe();
    const bool isSafe = safe.has_value();
    const int value = safe.value_or(rule.fallback);
    return {.value = value,
            .isDefault = !isSafe,
            .isSafe = isSafe,
            .stored = text,
            .fault = Format("%s: its %s %d is used", fault.c_str(), isSafe ? "safe value" : "default", value)};
}

/// The default is good whatever the range, and so is a stored value equal to it.
IntInEffect Evaluate(const std::optional<std::string>& text, const IntRule& rule) {
    if (!text)
        return {.value = rule.fallback, .isDefault = true};
    const auto value = ReadNumber(*text, rule);
    if (!value)
        return InPlaceOf(*text, rule, Format("\"%s\", not a whole number within int", text->c_str()));
    if ((*value >= rule.min && *value <= rule.max) || *value == rule.fallback)
        return {.value = *value, .isDefault = false, .stored = *text};
    const bool below = *value < rule.min;
    if (rule.clamps) {
        const int bound = below ? rule.min : rule.max;
        return {.value = bound,
                .isBound = true,
                .stored = *text,
                .fault = Format("%d, %s %d: the bound is used", *value, below ? "below" : "above", bound)};
    }
    return InPlaceOf(*text, rule, Format("%d, %s %d", *value, below ? "below" : "above", below ? rule.min : rule.max));
}

IntInEffect Evaluate(int section, int key, const IntRule& rule) {
    return Evaluate(Find(section, key), rule);
}

bool IsInt(int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

/// Reads the rows of a query for section, key, value and whether both are integers, as they are on the disk now, into
/// their sections. Another process may store a row whose section or key is no int: cut to one, it would read as
/// another item, so it is left out.
template <class... Values>
int ReadStored(std::map<int, Section>& stored, std::string_view sql, const Values&... values) {
    int leftOut = 0;
    const int result = ConfigStore().Read([&](Database& db) {
        for (Rows rows = db.Query(sql, values...); rows.Next();) {
            const int64_t section = rows.Int64(0);
            const int64_t key = rows.Int64(1);
            if (rows.Int(3) != 0 && IsInt(section) && IsInt(key))
                stored[static_cast<int>(section)][static_cast<int>(key)] = rows.Text(2);
            else
                ++leftOut;
        }
    });
    if (leftOut != 0)
        kt_log_warn("%s-%s-%d: %d stored items whose section or key is no int are left out", KT_HERE, leftOut);
    return result;
}

constexpr std::string_view kAllRows =
    "SELECT section, key, value, typeof(section) = 'integer' AND typeof(key) = 'integer' FROM items";

/// Leaves a row that already holds the value as it is, so that saving a value set again writes nothing to the disk.
constexpr std::string_view kStoreItem =
    "INSERT INTO items (section, key, value) VALUES (?, ?, ?) "
    "ON CONFLICT (section, key) DO UPDATE SET value = excluded.value WHERE value IS NOT excluded.value";

constexpr std::string_view kForgetItem = "DELETE FROM items WHERE section = ? AND key = ?";

int StoreChanges(int section, const Section& changes) {
    return ConfigStore().Write([&](Database& db) {
        for (const auto& [key, value] : changes)
            db.Run(kStoreItem, section, key, value);
    });
}

}  // namespace

int cfg_get_int(int section, int key, int fallback) {
    return cfg_get_int(section, key, IntRule{.fallback = fallback, .badText = kDecidesNoDoor});
}

int cfg_get_int(int section, int key, const IntRule& rule) {
    const IntInEffect read = Evaluate(section, key, rule);
    if (!read.fault.empty() && IsNewComplaint(section, key, *read.stored))
        kt_log_warn("%s-%s-%d: item %d %d is %s", KT_HERE, section, key, read.fault.c_str());
    return read.value;
}

std::optional<int> cfg_get_stored_int(int section, int key, const IntRule& rule) {
    if (section == kRunTimeStatusSection)
        return cfg_get_int(section, key, rule);
    std::map<int, Section> stored;
    if (ReadStored(stored, std::string(kAllRows) + " WHERE section = ? AND key = ?", section, key) != 0)
        return std::nullopt;
    const auto text = stored[section].find(key);
    return Evaluate(text == stored[section].end() ? std::nullopt : std::optional(text->second), rule).value;
}

bool cfg_declare_int(int section, int key, const IntRule& rule) {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readingMutex);
    const auto [declared, isFirst] = cache.rules.try_emplace({section, key}, rule);
    return isFirst || declared->second == rule;
}

void cfg_declare_text(int section, int key) {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readingMutex);
    cache.texts.emplace(section, key);
}

void cfg_declare_texts(int section, int firstKey, int lastKey) {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readingMutex);
    cache.textRanges.emplace(section, std::pair(firstKey, lastKey));
}

bool cfg_is_declared(int section, int key) {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readingMutex);
    if (cache.rules.contains({section, key}) || cache.texts.contains({section, key}))
        return true;
    const auto [first, last] = cache.textRanges.equal_range(section);
    return std::any_of(first, last,
                       [&](const auto& range) { return key >= range.second.first && key <= range.second.second; });
}

std::optional<IntRule> cfg_declared_int(int section, int key) {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readingMutex);
    const auto rule = cache.rules.find({section, key});
    return rule == cache.rules.end() ? std::nullopt : std::optional(rule->second);
}

std::optional<IntInEffect> cfg_int_in_effect(int section, int key) {
    const auto rule = cfg_declared_int(section, key);
    return rule ? std::optional(Evaluate(section, key, *rule)) : std::nullopt;
}

void cfg_record_reads() {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readsMutex);
    cache.reads.clear();
    cache.recording = true;
}

std::set<std::pair<int, int>> cfg_recorded_reads() {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readsMutex);
    cache.recording = false;
    return std::exchange(cache.reads, {});
}

void cfg_record_sets() {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readsMutex);
    cache.sets.clear();
    cache.recordingSets = true;
}

std::map<std::pair<int, int>, std::set<std::string>> cfg_recorded_sets() {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.readsMutex);
    cache.recordingSets = false;
    return std::exchange(cache.sets, {});
}

std::set<int> cfg_unsaved_keys(int section) {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.mutex);
    std::set<int> keys;
    if (const auto unsaved = cache.unsaved.find(section); unsaved != cache.unsaved.end()) {
        for (const auto& [key, value] : unsaved->second)
            keys.insert(key);
    }
    return keys;
}

std::string cfg_get_string(int section, int key, std::string_view fallback) {
    return Find(section, key).value_or(std::string(fallback));
}

void cfg_get_string(int section, int key, char* buffer, size_t size, std::string_view fallback) {
    CopyText(buffer, size, cfg_get_string(section, key, fallback));
}

bool cfg_has_item(int section, int key) {
    return Find(section, key).has_value();
}

void cfg_set_int(int section, int key, int value) {
    cfg_set_string(section, key, std::to_string(value));
}

void cfg_set_string(int section, int key, std::string_view value) {
    cfg_set_string_at(section, key, value, nullptr, 0);
}

void cfg_set_string_at(int section, int key, std::string_view value, const char* file, unsigned line) {
    Cache& cache = TheCache();
    if (cache.recordingSets) {
        const std::lock_guard lock(cache.readsMutex);
        std::set<std::string>& places = cache.sets[{section, key}];
        if (file != nullptr) {
            std::string_view path = file;
            // From the source folder on: "doors/AlarmControl.cpp".
            constexpr std::string_view kSources = "src/";
            if (const size_t source = path.rfind(kSources);
                source != std::string_view::npos && source > 0 && path[source - 1] == '/')
                path.remove_prefix(source + kSources.size());
            places.emplace(Format("%s:%u", std::string(path).c_str(), line));
        }
    }
    const std::lock_guard lock(cache.mutex);
    cache.items[section][key] = value;
    // Even the value in memory is a change: another process may have stored a different one that it has not
    // announced yet, and the device's set comes after it.
    if (section != kRunTimeStatusSection)
        cache.unsaved[section][key] = value;
}

int cfg_save(int section) {
    Cache& cache = TheCache();
    const std::lock_guard saving(cache.saveMutex);
    std::unique_lock lock(cache.mutex);
    Section changes = std::exchange(cache.unsaved[section], {});
    lock.unlock();
    if (changes.empty() || StoreChanges(section, changes) == 0)
        return 0;
    lock.lock();
    cache.unsaved[section].merge(changes);  // For the next try; what was set meanwhile wins.
    return -1;
}

int cfg_store_string(int section, int key, std::string_view value) {
    return cfg_store_strings(section, {{key, std::string(value)}});
}

int cfg_store_strings(int section, const std::map<int, std::string>& values) {
    Cache& cache = TheCache();
    const std::lock_guard saving(cache.saveMutex);
    if (section != kRunTimeStatusSection && StoreChanges(section, values) != 0)
        return -1;
    const std::lock_guard lock(cache.mutex);
    for (const auto& [key, value] : values) {
        cache.items[section][key] = value;
        cache.unsaved[section].erase(key);
    }
    return 0;
}

int cfg_store_set(int section, const std::map<int, std::string>& values) {
    if (section == kRunTimeStatusSection)
        return 0;
    Cache& cache = TheCache();
    const std::lock_guard saving(cache.saveMutex);
    if (StoreChanges(section, values) != 0)
        return -1;
    const std::lock_guard lock(cache.mutex);
    for (const auto& [key, value] : values) {
        if (const auto held = cache.items[section].find(key);
            held != cache.items[section].end() && held->second == value)
            cache.unsaved[section].erase(key);
    }
    return 0;
}

int cfg_revert(int section, const std::map<int, std::string>& set) {
    if (section == kRunTimeStatusSection)
        return 0;  // It is never stored, so what memory holds is all there is.
    Cache& cache = TheCache();
    const std::lock_guard saving(cache.saveMutex);
    std::map<int, Section> stored;
    const bool read = ReadStored(stored, std::string(kAllRows) + " WHERE section = ?", section) == 0;
    const std::lock_guard lock(cache.mutex);
    for (const auto& [key, value] : set) {
        if (const auto held = cache.items[section].find(key);
            held == cache.items[section].end() || held->second != value)
            continue;  // Another change came after the refused one, and is not the refused one's to undo.
        // Even where memory must keep it, the next save of the section must not store what was refused.
        cache.unsaved[section].erase(key);
        if (!read)
            continue;
        if (const auto value = stored[section].find(key); value != stored[section].end())
            cache.items[section][key] = value->second;
        else
            cache.items[section].erase(key);
    }
    return read ? 0 : -1;
}

int cfg_forget_item(int section, int key) {
    Cache& cache = TheCache();
    const std::lock_guard saving(cache.saveMutex);
    if (ConfigStore().Write([&](Database& db) { db.Run(kForgetItem, section, key); }) != 0)
        return -1;
    const std::lock_guard lock(cache.mutex);
    cache.items[section].erase(key);
    cache.unsaved[section].erase(key);
    return 0;
}

int cfg_reload(int section) {
    if (section == kRunTimeStatusSection)
        return 0;
    Cache& cache = TheCache();
    const std::lock_guard saving(cache.saveMutex);  // So that no save falls between the reading and the merging.
    std::map<int, Section> stored;
    if (ReadStored(stored, std::string(kAllRows) + " WHERE section = ?", section) != 0)
        return -1;
    const std::lock_guard lock(cache.mutex);
    Section& items = stored[section];
    if (const auto unsaved = cache.unsaved.find(section); unsaved != cache.unsaved.end()) {
        for (const auto& [key, value] : unsaved->second)
            items.insert_or_assign(key, value);
    }
    // The section comes from a message: one that neither the store nor the memory holds takes no room.
    if (!items.empty() || cache.items.contains(section))
        cache.items[section] = std::move(items);
    return 0;
}

int ReloadItems() {
    Cache& cache = TheCache();
    const std::lock_guard saving(cache.saveMutex);
    std::map<int, Section> stored;
    if (const int result = ReadStored(stored, kAllRows); result != 0)
        return result;
    const std::lock_guard lock(cache.mutex);
    stored[kRunTimeStatusSection] = std::move(cache.items[kRunTimeStatusSection]);
    cache.items = std::move(stored);
    cache.unsaved.clear();
    return 0;
}

void ForgetItems() {
    Cache& cache = TheCache();
    const std::lock_guard lock(cache.mutex);
    cache.items.clear();
    cache.unsaved.clear();
}
