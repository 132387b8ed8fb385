#include "management/Lockdowns.h"

#include <cJSON.h>

#include <algorithm>
#include <memory>

#include "common/items/Relays.h"
#include "platform/config/Items.h"
#include "platform/util/Linked.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

using JsonHandle = std::unique_ptr<cJSON, FreeWith<cJSON_Delete>>;

int RelayOf(char digit) {
    return digit - RelayDigit(0);
}

/// The digits of `doors` added to `to`, each once, in the order of the relays.
void Merge(std::string& to, std::string_view doors) {
    to += doors;
    std::ranges::sort(to);
    to.erase(std::ranges::unique(to).begin(), to.end());
}

/// How many ended events the record keeps. An end retried after so many others ended counts as one never seen.
constexpr size_t kEndedEventsKept = 64;

/// Whether the door's flag stands, in memory and, if asked, in the store: the web server may have stored its "0" before
/// its notice comes, and then the flag no longer stands.
bool IsLockedDown(int relay, LockdownRecord::Flags flags) {
    const IntItem& flag = item::kRelayLockDown[relay];
    return flag.IsOn() && (flags == LockdownRecord::Flags::InMemory ||
                           cfg_get_stored_int(flag.section, flag.key, flag.rule).value_or(1) != 0);
}

CLock& RecordLock() {
    static CLock lock;
    return lock;
}

}  // namespace

LockdownRecord::LockdownRecord() : m_turn(RecordLock()) {}

LockdownRecord LockdownRecord::Stored() {
    LockdownRecord record;
    const std::string text = item::kLockdownsByEvent.Get();
    if (text.empty())
        return record;
    const JsonHandle root(cJSON_ParseWithLength(text.data(), text.size()));
    if (!cJSON_IsObject(root.get())) {
        kt_log_err("[%s-%s-%d] the lockdowns by event cannot be read; only the doors' flags stand", KT_HERE);
        return record;
    }
    for (const cJSON& member : Linked<const cJSON>(root->child)) {
        if (member.string == nullptr || !cJSON_IsString(&member))
            continue;
        if (member.valuestring[0] == '\0')
            record.NoteEnded(member.string);
        else
            record.Add(member.string, member.valuestring);
    }
    return record;
}

void LockdownRecord::Add(std::string_view eventId, std::string_view doors) {
    std::string digits(doors);
    std::erase_if(digits, [](char digit) { return !IsRelayIndex(RelayOf(digit)); });
    if (digits.empty())
        return;
    Merge(m_doors[std::string(eventId)], digits);
    std::erase(m_ended, eventId);
}

std::string LockdownRecord::End(std::string_view eventId, std::string_view doors) {
    const bool seen = HasSeen(eventId);
    if (seen && !m_doors.contains(eventId)) {  // A late retry: it frees no door that another holds, nor the flag's own.
        NoteEnded(eventId);
        return "";
    }
    for (auto& [id, held] : m_doors) {
        if (!seen || id == eventId)
            std::erase_if(held, [&](char digit) { return doors.find(digit) != std::string_view::npos; });
    }
    NoteEnded(m_doors.contains(eventId) ? std::string_view{} : eventId);
    std::string freed(doors);
    std::erase_if(freed, [&](char digit) { return HoldsDoor(digit); });
    return freed;
}

bool LockdownRecord::ForgetDoorsNotLockedDown(Flags flags) {
    bool dropped = false;
    m_liftedOutside.clear();
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (item::kRelayLockDown[relay].IsOn() && !IsLockedDown(relay, flags))
            m_liftedOutside += RelayDigit(relay);
    }
    for (auto& [id, held] : m_doors) {
        dropped |= std::erase_if(held, [&](char digit) { return !IsLockedDown(RelayOf(digit), flags); }) != 0;
    }
    NoteEnded();
    return dropped;
}

bool LockdownRecord::Store(const std::map<char, bool>& flags) const {
    std::map<int, std::string> values{{item::kLockdownsByEvent.key, Text()}};
    for (const auto& [digit, on] : flags)
        values[item::kRelayLockDown[RelayOf(digit)].key] = on ? "1" : "0";
    return cfg_store_strings(section::kDoor, values) == 0;
}

bool LockdownRecord::HoldsDoor(char digit) const {
    return std::ranges::any_of(m_doors, [digit](const auto& entry) { return Contains(entry.second, digit); });
}

bool LockdownRecord::HasSeen(std::string_view eventId) const {
    return m_doors.contains(eventId) || std::ranges::find(m_ended, eventId) != m_ended.end();
}

void LockdownRecord::NoteEnded(std::string_view eventId) {
    const auto note = [this](std::string_view id) {
        std::erase(m_ended, id);
        m_ended.emplace_back(id);
    };
    for (const auto& [id, doors] : m_doors) {
        if (doors.empty())
            note(id);
    }
    std::erase_if(m_doors, [](const auto& entry) { return entry.second.empty(); });
    if (!eventId.empty())
        note(eventId);
    if (m_ended.size() > kEndedEventsKept)
        m_ended.erase(m_ended.begin(), m_ended.end() - kEndedEventsKept);
}

/// The standing events with their doors, then the ended ones with none, the oldest first.
std::string LockdownRecord::Text() const {
    if (m_doors.empty() && m_ended.empty())
        return "";
    const JsonHandle root(cJSON_CreateObject());
    for (const auto& [id, doors] : m_doors)
        cJSON_AddItemToObject(root.get(), id.c_str(), cJSON_CreateString(doors.c_str()));
    for (const std::string& id : m_ended)
        cJSON_AddItemToObject(root.get(), id.c_str(), cJSON_CreateString(""));
    const std::unique_ptr<char, FreeWith<cJSON_free>> text(cJSON_PrintUnformatted(root.get()));
    return text ? text.get() : "";
}

void ForgetLockdownsLiftedOutside() {
    LockdownRecord record = LockdownRecord::Stored();
    if (record.ForgetDoorsNotLockedDown(LockdownRecord::Flags::InMemory) && !record.Store({}))
        kt_log_err("[%s-%s-%d] the lockdowns that the settings lifted cannot be forgotten: the store refuses it",
                   KT_HERE);
}
