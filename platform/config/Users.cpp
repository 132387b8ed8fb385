#include "platform/config/Users.h"

#include "platform/config/CredentialRule.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/PendingAreas.h"
#include "platform/config/Store.h"
#include "platform/config/UserTables.h"

namespace {

#define USER_COLUMNS                                                                                                 \
    "id, per_id, name, source, schedule_relay, meta, web_relay, lift_floors, unit_apt, area, company, valid_start, " \
    "valid_end, two_factor_bypass, alarm_disarm, schedule_activation, lockdown_bypass, elevator_access"
#define CREDENTIAL_COLUMNS "id, user_id, code, per_type, always_valid, begin_time, end_time"

/// Hands `use` the stored fields of a user that follow its id, in the order of USER_COLUMNS.
template <class User, class Use>
void WithUserFields(User& user, Use use) {
    use(user.PerID, user.Name, user.SourceType, user.ScheduleRelay, user.Meta, user.WebRelay, user.LiftFloorNum,
        user.UnitApt, user.Area, user.CompanyUUID, user.ValidTimeStart, user.ValidTimeEnd, user.TwoFactorByPass,
        user.AlarmDisarm, user.DoorScheduleActivation, user.LockDownByPass, user.ElevatorAccess);
}

void ReadCredential(const Rows& row, NEW_DOOR_KEY_T& key) {
    row.Into(key.ID, key.UserID, key.Code, key.PerType, key.AlwaysValid, key.BeginTime, key.EndTime);
}

void LoadCredentials(Database& db, USER_DATA_T& user) {
    constexpr int kKindColumn = 7;
    Rows rows = db.Query("SELECT " CREDENTIAL_COLUMNS ", kind FROM credentials WHERE user_id = ? ORDER BY id", user.ID);
    while (rows.Next()) {
        const size_t kind = rows.Int(kKindColumn);
        if (kind < std::size(kCredentialLists))
            ReadCredential(rows, ChainBuilder(user.*kCredentialLists[kind]).Add());
    }
}

UserList ReadUsers(Database& db, Rows rows) {
    USER_DATA_T anchor{};
    try {
        for (ChainBuilder users(anchor.next); rows.Next();) {
            USER_DATA_T& user = users.Add();
            WithUserFields(user, [&](auto&... fields) { rows.Into(user.ID, fields...); });
            LoadCredentials(db, user);
        }
    } catch (...) {
        cfg_destroy_user_list(anchor.next);
        throw;
    }
    return UserList(anchor.next);
}

template <class... Values>
USER_DATA_T* FindUsers(std::string_view sql, const Values&... values) {
    const std::map<int, int> areas = PendingAreas::Instance().Snapshot();
    UserList users;
    ConfigStore().Read([&](Database& db) { users = ReadUsers(db, db.Query(sql, values...)); });
    PendingAreas::LayOver(areas, users.get());
    return users.release();
}

void AppendCredentials(ChainBuilder<NEW_DOOR_KEY_T>& keys, Rows rows) {
    while (rows.Next())
        ReadCredential(rows, keys.Add());
}

/// Runs a statement that must change a row.
template <class... Values>
int ChangeUser(std::string_view sql, const Values&... values) {
    return ConfigStore().Write([&](Database& db) {
        if (db.Run(sql, values...) == 0)
            throw DatabaseError("no such user");
    });
}

/// A copy with copies of its credentials, which the credential rule may change.
UserList CopyOfUser(const USER_DATA_T& user) {
    UserList copy(new USER_DATA_T(user));
    copy->next = nullptr;
    for (const auto list : kCredentialLists) {
        copy.get()->*list = nullptr;
        ChainBuilder keys(copy.get()->*list);
        for (const NEW_DOOR_KEY_T& key : Linked(user.*list))
            keys.Add(key);
    }
    return copy;
}

}  // namespace

int InsertUser(Database& db, const USER_DATA_T& given, Duplicates duplicates) {
    const UserList checked = CopyOfUser(given);
    if (const RecordFault fault = ApplyCredentialRule(db, *checked, duplicates); fault != RecordFault::None)
        throw RecordRefused(fault);
    const USER_DATA_T& user = *checked;
    const std::optional<int> wantedId = user.ID > 0 ? std::optional(user.ID) : std::nullopt;
    WithUserFields(user, [&](const auto&... fields) {
        db.Run("INSERT INTO users (" USER_COLUMNS ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               wantedId, fields...);
    });
    const int id = static_cast<int>(db.LastInsertedId());
    for (size_t kind = 0; kind < std::size(kCredentialLists); ++kind) {
        for (const NEW_DOOR_KEY_T& key : Linked(user.*kCredentialLists[kind])) {
            db.Run("INSERT INTO credentials (" CREDENTIAL_COLUMNS ", kind) VALUES (NULL, ?, ?, ?, ?, ?, ?, ?)", id,
                   key.Code, key.PerType, key.AlwaysValid, key.BeginTime, key.EndTime, kind);
        }
    }
    return id;
}

UserList LoadUser(Database& db, int id) {
    return ReadUsers(db, db.Query("SELECT " USER_COLUMNS " FROM users WHERE id = ?", id));
}

void cfg_destroy_key_list(NEW_DOOR_KEY_T* keys) {
    DeleteChain(keys);
}

void cfg_destroy_user_list(USER_DATA_T* users) {
    for (const USER_DATA_T& user : Linked(users)) {
        for (const auto list : kCredentialLists)
            cfg_destroy_key_list(user.*list);
    }
    DeleteChain(users);
}

USER_DATA_T* cfg_get_user_by_id(int id) {
    return FindUsers("SELECT " USER_COLUMNS " FROM users WHERE id = ?", id);
}

USER_DATA_T* cfg_get_user_list(int sourceType) {
    return FindUsers("SELECT " USER_COLUMNS " FROM users WHERE ?1 IN (source, ?2) ORDER BY id", sourceType,
                     source::kAny);
}

USER_DATA_T* cfg_get_user_by_perid(std::string_view perId, int sourceType) {
    return FindUsers("SELECT " USER_COLUMNS " FROM users WHERE per_id = ? AND ? IN (source, ?) ORDER BY id LIMIT 1",
                     perId, sourceType, source::kAny);
}

USER_INFO_T cfg_search_user_info_by_name(std::string_view name) {
    USER_INFO_T info{};
    if (name.empty())
        return info;
    const std::map<int, int> areas = PendingAreas::Instance().Snapshot();
    ConfigStore().Read([&](Database& db) {
        if (Rows rows = db.Query("SELECT id, per_id, area FROM users WHERE name = ? ORDER BY id LIMIT 1", name);
            rows.Next())
            rows.Into(info.ID, info.PerID, info.Area);
    });
    if (const auto flipped = areas.find(info.ID); flipped != areas.end())
        info.Area = flipped->second;
    return info;
}

NEW_DOOR_KEY_T* cfg_get_doorkeys_by_code(CredentialKind kind, std::string_view code) {
    if (code.empty())
        return nullptr;
    NEW_DOOR_KEY_T* head = nullptr;
    const int result = ConfigStore().Read([&](Database& db) {
        ChainBuilder keys(head);
        AppendCredentials(
            keys, db.Query("SELECT " CREDENTIAL_COLUMNS " FROM credentials WHERE kind = ? AND code = ? ORDER BY id",
                           kind, code));
        // A range, so that the index serves and no character of the code is a wildcard: ',' follows '+'.
        if (kind == CredentialKind::Pin) {
            AppendCredentials(keys, db.Query("SELECT " CREDENTIAL_COLUMNS " FROM credentials"
                                             " WHERE kind = ?1 AND code > ?2 || '+' AND code < ?2 || ','",
                                             kind, code));
        }
    });
    KeyList keys(head);
    return result == 0 ? keys.release() : nullptr;
}

int cfg_add_doorusers(const USER_DATA_T* users) {
    RecordFault fault = RecordFault::None;
    const int result = ConfigStore().Write([&](Database& db) {
        try {
            for (const USER_DATA_T& user : Linked(users))
                InsertUser(db, user, Duplicates::Refuse);
        } catch (const RecordRefused& refused) {
            fault = refused.fault;
            throw;
        }
    });
    return fault == RecordFault::Duplicate ? kKeyExists : result;
}

int cfg_del_user_by_id(int id) {
    return ChangeUser("DELETE FROM users WHERE id = ?", id);
}

int cfg_clear_user(int sourceType) {
    return ConfigStore().Write([&](Database& db) { db.Run("DELETE FROM users WHERE source = ?", sourceType); });
}

int cfg_set_area_by_id(int id, int area) {
    bool known = false;
    ConfigStore().Read([&](Database& db) { known = db.Number("SELECT id FROM users WHERE id = ?", id).has_value(); });
    return known ? PendingAreas::Instance().Set(id, area) : -1;
}
