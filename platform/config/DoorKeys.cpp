#include "platform/config/DoorKeys.h"

#include <algorithm>

#include "platform/config/CredentialRule.h"
#include "platform/config/DoorKeyTables.h"
#include "platform/config/KeyConverter.h"
#include "platform/config/ReadList.h"
#include "platform/config/XmlFields.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

using enum KeyListId;

/// Hands `use` the fields that are stored as they are, in the order of their columns.
template <class Key, class Use>
void WithPlainFields(Key& key, Use use) {
    use(key.Name, key.Code, key.Relay, key.WebRelay, key.LiftFloor, key.FromPlatform, key.DailyBegin, key.DailyEnd,
        key.ScheduleMode, key.Frequency, key.BeginDateTime, key.EndDateTime, key.KeyKind, key.IsAdmin);
}

/// Where a week day, 0 for Sunday, is in `DOOR_KEY_T::Week`.
constexpr int SlotOfDay(int weekDay) {
    return (weekDay + kDaysPerWeek - 1) % kDaysPerWeek;
}

void SetWeekDays(DOOR_KEY_T& key, std::string_view digits) {
    for (int day = 0; day < kDaysPerWeek; ++day)
        key.Week[SlotOfDay(day)] = Contains(digits, static_cast<char>('0' + day));
}

/// As "3/7".
std::string ScheduleIdsText(const DOOR_KEY_T& key) {
    std::string text;
    for (const int id : key.ScheduleID)
        text += std::to_string(id) + '/';
    while (text.ends_with("/0/"))
        text.resize(text.size() - 2);
    text.pop_back();
    return text;
}

/// False for too many ids, or one that is no number.
bool SetScheduleIds(DOOR_KEY_T& key, std::string_view text) {
    const std::vector<std::string_view> ids = Split(text, "/");
    for (size_t i = 0; i < std::min(ids.size(), std::size(key.ScheduleID)); ++i)
        key.ScheduleID[i] = ToInt(ids[i]);
    return ids.size() <= std::size(key.ScheduleID) && std::ranges::all_of(ids, IsDigits);
}

DOOR_KEY_T KeyOf(const Rows& row) {
    DOOR_KEY_T key{};
    KeyListId list{};
    std::string days;
    std::string scheduleIds;
    WithPlainFields(key, [&](auto&... fields) { row.Into(key.ID, list, fields..., days, scheduleIds); });
    SetWeekDays(key, days);
    SetScheduleIds(key, scheduleIds);
    return key;
}

template <class... Values>
DOOR_KEY_T* FindKeys(std::string_view sql, const Values&... values) {
    return ReadList<DoorKeyList>([&](Database& db, auto& chain) {
        for (Rows rows = db.Query(sql, values...); rows.Next();)
            chain.Add(KeyOf(rows));
    });
}

DOOR_KEY_T* AllKeys(KeyListId list) {
    return FindKeys("SELECT * FROM door_keys WHERE list = ? ORDER BY id", list);
}

DOOR_KEY_T* KeysByOrigin(KeyListId list, int fromPlatform) {
    return FindKeys("SELECT * FROM door_keys WHERE list = ? AND from_platform = ? ORDER BY id", list, fromPlatform);
}

/// Adds keys to a list, and keeps the users in step with the local ones once the migration has been done.
class KeyAdder {
public:
    KeyAdder(Database& db, KeyListId list)
        : m_db(db), m_list(list), m_count(*db.Number("SELECT count(*) FROM door_keys WHERE list = ?", list)) {
        if (HasMigratedKeys(db))
            m_converter.emplace(db, source::kLocal);
    }

    /// Returns 0, `kKeyExists` or `kKeyListFull`, or -1 for a key that the credential rule refuses.
    int Add(DOOR_KEY_T key, std::optional<int> id = std::nullopt) {
        if (const RecordFault fault = ApplyCredentialRule(m_db, m_list, key); fault != RecordFault::None) {
            const std::string code = m_list == Pins ? Masked(TextOf(key.Code)) : std::string(TextOf(key.Code));
            kt_log_err("[%s-%s-%d] key %s is not stored: it has %s", KT_HERE, code.c_str(), FaultText(fault));
            return fault == RecordFault::Duplicate ? kKeyExists : -1;
        }
        if (m_db.Number("SELECT id FROM door_keys WHERE list = ? AND code = ? AND from_platform = ?", m_list, key.Code,
                        key.FromPlatform))
            return kKeyExists;
        if (m_count >= kMaxDoorKeys)
            return kKeyListFull;
        key.ID = InsertDoorKey(m_db, m_list, key, id);
        ++m_count;
        if (m_converter && key.FromPlatform != 1)
            m_converter->Convert(m_list, key);
        return 0;
    }

private:
    Database& m_db;
    const KeyListId m_list;
    int64_t m_count;
    std::optional<KeyConverter> m_converter;
};

/// Runs a change as one transaction, which is undone unless the change gives 0.
int Change(const std::function<int(Database&)>& change) {
    int result = 0;
    const int stored = ConfigStore().Write([&](Database& db) {
        result = change(db);
        if (result == kKeyExists)
            throw DatabaseError("the key exists");
        if (result != 0)
            throw DatabaseError(result == kKeyListFull ? "the key list is full" : "no such key");
    });
    return result != 0 ? result : stored;
}

int DeleteKey(Database& db, KeyListId list, int id) {
    return db.Run("DELETE FROM door_keys WHERE list = ? AND id = ?", list, id) > 0 ? 0 : -1;
}

bool HasCode(const DOOR_KEY_T* key) {
    return key && !TextOf(key->Code).empty();
}

int AddKey(KeyListId list, const DOOR_KEY_T* key) {
    return HasCode(key) ? Change([&](Database& db) { return KeyAdder(db, list).Add(*key); }) : -1;
}

int SetKey(KeyListId list, const DOOR_KEY_T* key) {
    const auto replace = [&](Database& db) {
        return DeleteKey(db, list, key->ID) == 0 ? KeyAdder(db, list).Add(*key, key->ID) : -1;
    };
    return HasCode(key) ? Change(replace) : -1;
}

void DeletePlatformKeys(Database& db, KeyListId list) {
    db.Run("DELETE FROM door_keys WHERE list = ? AND from_platform = 1", list);
}

}  // namespace

void DeleteLocalCards(Database& db) {
    db.Run("DELETE FROM door_keys WHERE list = ? AND from_platform <> 1", Cards);
}

int AddCards(Database& db, const std::vector<DOOR_KEY_T>& cards) {
    KeyAdder adder(db, Cards);
    for (const DOOR_KEY_T& card : cards) {
        const int result = adder.Add(card);
        if (result == kKeyExists)
            kt_log_warn("[%s-%s-%d] card %s is listed already; the earlier entry holds", KT_HERE, card.Code);
        else if (result != 0)
            return result;
    }
    return 0;
}

std::string WeekDayDigits(const DOOR_KEY_T& key) {
    std::string digits;
    for (int day = 0; day < kDaysPerWeek; ++day) {
        if (key.Week[SlotOfDay(day)] == 1)
            digits += static_cast<char>('0' + day);
    }
    return digits;
}

int InsertDoorKey(Database& db, KeyListId list, const DOOR_KEY_T& key, std::optional<int> id) {
    WithPlainFields(key, [&](const auto&... fields) {
        db.Run("INSERT INTO door_keys VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)", id, list,
               fields..., WeekDayDigits(key), ScheduleIdsText(key));
    });
    return static_cast<int>(db.LastInsertedId());
}

std::vector<DOOR_KEY_T> LoadUnconvertedKeys(Database& db, KeyListId list) {
    std::vector<DOOR_KEY_T> keys;
    Rows rows = db.Query("SELECT * FROM door_keys WHERE list = ? AND credential_id IS NULL ORDER BY id", list);
    while (rows.Next())
        keys.push_back(KeyOf(rows));
    return keys;
}

std::optional<DOOR_KEY_T> ReadDoorKey(const pugi::xml_node& element) {
    DOOR_KEY_T key{.Relay = kDefaultKeyRelay};
    XmlFields fields(element);
    fields.Read("Code", key.Code);
    fields.Read("Name", key.Name);
    fields.Read("Relay", key.Relay);
    fields.Read("WebRelay", key.WebRelay);
    fields.Read("LiftFloor", key.LiftFloor);
    fields.Read("DailyBegin", key.DailyBegin);
    fields.Read("DailyEnd", key.DailyEnd);
    fields.Read("BeginDateTime", key.BeginDateTime);
    fields.Read("EndDateTime", key.EndDateTime);
    fields.Read("ScheduleMode", key.ScheduleMode);
    fields.Read("Frequency", key.Frequency);
    fields.Read("KeyKind", key.KeyKind);
    fields.Read("Admin", key.IsAdmin);
    // A key that goes by its own times without any day is refused by the credential rule; one that names schedules,
    // or opens always or never, has no use for days.
    SetWeekDays(key, element.attribute("Week").as_string("0123456"));
    fields.Require("ScheduleID", SetScheduleIds(key, element.attribute("ScheduleID").value()));
    fields.Require("Code", HasCode(&key));
    return fields.AreValid() ? std::optional(key) : std::nullopt;
}

std::optional<std::vector<DOOR_KEY_T>> ReadKeys(pugi::xml_node root) {
    std::vector<DOOR_KEY_T> keys;
    for (const pugi::xml_node element : root.children("Key")) {
        const std::optional<DOOR_KEY_T> key = ReadDoorKey(element);
        if (!key)
            return std::nullopt;
        keys.push_back(*key);
    }
    return keys;
}

std::optional<std::vector<DOOR_KEY_T>> ReadKeyFile(std::string_view path) {
    pugi::xml_document document;
    const pugi::xml_node root = LoadXmlRoot(path, "KeyData", document);
    return root ? ReadKeys(root) : std::nullopt;
}

std::optional<std::vector<DOOR_KEY_T>> ReadKeyText(std::string_view text, std::string_view path) {
    // A key that stands elsewhere than in the list would not be read, and withdrawn with the keys that the list
    // replaces.
    const std::optional<int64_t> listed = RecordsOfWholeXmlDocument(text, path, "KeyData", "Key");
    pugi::xml_document document;
    const pugi::xml_node root = listed ? ParseXmlRoot(text, path, "KeyData", document) : pugi::xml_node();
    std::optional<std::vector<DOOR_KEY_T>> keys = root ? ReadKeys(root) : std::nullopt;
    if (keys && std::ssize(*keys) != *listed) {
        kt_log_err("[%s-%s-%d] %s holds %lld <Key> elements, of which %zu stand in the list: it is not read", KT_HERE,
                   std::string(path).c_str(), static_cast<long long>(*listed), keys->size());
        return std::nullopt;
    }
    return keys;
}

void cfg_destory_doorkey_list(DOOR_KEY_T* keys) {
    DeleteChain(keys);
}

DOOR_KEY_T* cfg_get_ic_doorkey_list() {
    return AllKeys(Cards);
}

DOOR_KEY_T* cfg_get_ic_doorkey_list_bycode(std::string_view code) {
    return FindKeys("SELECT * FROM door_keys WHERE list = ? AND code = ? ORDER BY id", Cards, code);
}

DOOR_KEY_T* cfg_get_ic_doorkey_by_cloud(int fromPlatform) {
    return KeysByOrigin(Cards, fromPlatform);
}

int cfg_add_ic_doorkey(const DOOR_KEY_T* key) {
    return AddKey(Cards, key);
}

int cfg_set_ic_doorkey(const DOOR_KEY_T* key) {
    return SetKey(Cards, key);
}

int cfg_del_ic_doorkey(int id) {
    return Change([&](Database& db) { return DeleteKey(db, Cards, id); });
}

int cfg_del_ic_doorkey_by_code(std::string_view code) {
    return Change([&](Database& db) {
        const int listed = db.Run("DELETE FROM door_keys WHERE list = ? AND code = ?", Cards, code);
        const int held = db.Run(
            "DELETE FROM credentials WHERE kind = ? AND code = ? AND (SELECT source FROM users WHERE id = user_id) = ?",
            CredentialKind::Card, code, source::kLocal);
        return listed + held > 0 ? 0 : -1;
    });
}

int cfg_clear_ic_doorkey() {
    return ConfigStore().Write(DeleteLocalCards);
}

int cfg_clear_ic_doorkey_except_admincard() {
    return ConfigStore().Write([](Database& db) {
        db.Run("DELETE FROM door_keys WHERE list = ? AND from_platform <> 1 AND is_admin <> 1", Cards);
    });
}

int cfg_clear_cloud_ic_doorkey() {
    return ConfigStore().Write([](Database& db) { DeletePlatformKeys(db, Cards); });
}

int cfg_sort_ic_doorkey() {
    return ConfigStore().Read([](Database& db) { db.Number("SELECT min(id) FROM door_keys"); });
}

int cfg_import_ic_doorkey_xml(std::string_view path, KeyImportMode mode) {
    const auto cards = ReadKeyFile(path);
    if (!cards)
        return -1;
    return Change([&](Database& db) {
        if (mode == kReplaceKeys)
            DeleteLocalCards(db);
        return AddCards(db, *cards);
    });
}

DOOR_KEY_T* cfg_get_private_doorkey_list() {
    return AllKeys(Pins);
}

DOOR_KEY_T* cfg_get_private_doorkey_by_cloud(int fromPlatform) {
    return KeysByOrigin(Pins, fromPlatform);
}

int cfg_add_private_doorkey(const DOOR_KEY_T* key) {
    return AddKey(Pins, key);
}

int cfg_set_private_doorkey(const DOOR_KEY_T* key) {
    return SetKey(Pins, key);
}

int cfg_del_private_doorkey(int id) {
    return Change([&](Database& db) { return DeleteKey(db, Pins, id); });
}

int cfg_clear_cloud_private_doorkey() {
    return ConfigStore().Write([](Database& db) { DeletePlatformKeys(db, Pins); });
}
