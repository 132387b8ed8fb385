#include "common/Item.h"

#include <algorithm>

#include "platform/config/Items.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

int SaveSection(int section) {
    return cfg_save(section);
}

int SaveAndAnnounceSection(int section) {
    return cfg_save(section) == 0 ? ipc_broadcast(Broadcast::ConfigChanged, section) : -1;
}

int IntItem::Get() const {
    return cfg_get_int(section, key, rule);
}

bool IntItem::ReadsAsSafe() const {
    const std::optional<IntInEffect> shown = cfg_int_in_effect(section, key);
    return shown && shown->isSafe;
}

void IntItem::Set(int value, std::source_location where) const {
    cfg_set_string_at(section, key, std::to_string(value), where.file_name(), where.line());
}

std::string TextItem::GetOr(std::string_view otherFallback) const {
    return cfg_get_string(section, key, otherFallback);
}

void TextItem::Set(std::string_view value, std::source_location where) const {
    cfg_set_string_at(section, key, value, where.file_name(), where.line());
}

namespace {

template <class Name>
std::optional<size_t> FindName(std::span<const Name> known, std::string_view name) {
    const auto found = std::ranges::find_if(known, [&](const Name& each) { return EqualsIgnoringCase(each, name); });
    return found == known.end() ? std::nullopt : std::optional(static_cast<size_t>(found - known.begin()));
}

}  // namespace

unsigned TextItem::NamedAmong(std::span<const std::string> known, std::string_view separators) const {
    const std::string text = Get();
    unsigned named = 0;
    for (const std::string_view piece : Split(text, separators)) {
        const std::string_view name = kt_strtrim(piece);
        if (name.empty())
            continue;
        if (const std::optional<size_t> index = FindName(known, name))
            named |= 1u << *index;
        else
            kt_log_warn("%s-%s-%d: item %d %d names \"%s\", which is none of its names", KT_HERE, int{section},
                        int{key}, std::string(name).c_str());
    }
    return named;
}

std::optional<size_t> TextItem::NameAmong(std::span<const std::string_view> known) const {
    const std::string text = Get();
    const std::optional<size_t> index = FindName(known, kt_strtrim(text));
    if (!index)
        kt_log_warn("%s-%s-%d: item %d %d is \"%s\", which is none of its names", KT_HERE, int{section}, int{key},
                    text.c_str());
    return index;
}

std::string ShownItem(int section, int key) {
    const auto number = cfg_int_in_effect(section, key);
    if (!number)
        return cfg_get_string(section, key, "");
    std::string shown = std::to_string(number->value);
    if (!number->isDefault && !number->isSafe && !number->isBound)
        return shown;
    shown += number->isSafe ? " (safe value" : number->isBound ? " (bound" : " (default";
    if (const IntRule rule = *cfg_declared_int(section, key); number->isDefault && rule.otherFallback)
        shown += Format("; %d %s", *rule.otherFallback, std::string(rule.otherUse).c_str());
    return shown + (number->stored ? Format("; stored \"%s\")", number->stored->c_str()) : ")");
}

void TextItem::CopyTo(char* buffer, size_t size) const {
    cfg_get_string(section, key, buffer, size, fallback);
}
