#include "platform/config/PlatformUsers.h"

#include "platform/config/CredentialRule.h"
#include "platform/config/PendingAreas.h"
#include "platform/config/Store.h"
#include "platform/config/UserTables.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

/// A user whom a platform keeps: one of its source, or one that carries its version text. The parameter is
/// `source::kLocal`.
#define PLATFORM_USER "(source <> ? OR meta <> '')"

void ReplaceUser(Database& db, USER_DATA_T user) {
    user.ID = -1;
    if (Rows stored =
            db.Query("SELECT id, area FROM users WHERE per_id = ? AND per_id <> '' AND " PLATFORM_USER " ORDER BY id",
                     user.PerID, source::kLocal);
        stored.Next())
        stored.Into(user.ID, user.Area);
    db.Run("DELETE FROM users WHERE id = ?", user.ID);
    try {
        InsertUser(db, user, Duplicates::LeaveOut);
    } catch (const RecordRefused& refused) {
        // The rest of the list is stored; the platform's earlier version of this person opens no more.
        kt_log_err("[%s-%s-%d] user %s is not stored: %s", KT_HERE, user.PerID, refused.what());
    }
}

}  // namespace

std::optional<std::vector<DOOR_USER_META_T>> cfg_get_user_metas() {
    std::vector<DOOR_USER_META_T> metas;
    const int result = ConfigStore().Read([&](Database& db) {
        Rows rows = db.Query("SELECT per_id, meta, id FROM users WHERE " PLATFORM_USER " ORDER BY id", source::kLocal);
        while (rows.Next()) {
            DOOR_USER_META_T& meta = metas.emplace_back();
            rows.Into(meta.PerID, meta.Meta, meta.ID);
        }
    });
    return result == 0 ? std::optional(std::move(metas)) : std::nullopt;
}

int cfg_update_doorusers(const USER_DATA_T* users, std::optional<uint64_t> erasures) {
    return ConfigStore().Write([&](Database& db) {
        if (erasures && *erasures != ConfigStore().Erasures())
            throw DatabaseError("the users came before the store was erased");
        for (const USER_DATA_T& user : Linked(users))
            ReplaceUser(db, user);
    });
}

bool cfg_has_platform_user(std::string_view perId) {
    bool held = false;
    ConfigStore().Read([&](Database& db) {
        held = db.Number("SELECT id FROM users WHERE per_id = ? AND per_id <> '' AND " PLATFORM_USER, perId,
                         source::kLocal)
                   .has_value();
    });
    return held;
}

int cfg_del_doorusers(std::span<const int> ids, std::optional<uint64_t> erasures) {
    return ConfigStore().Write([&](Database& db) {
        if (erasures && *erasures != ConfigStore().Erasures())
            throw DatabaseError("the deletion came before the store was erased");
        for (const int id : ids)
            db.Run("DELETE FROM users WHERE id = ?", id);
    });
}

USER_DATA_T* cfg_get_all_userdata_by_perid(std::string_view perId) {
    const std::map<int, int> areas = PendingAreas::Instance().Snapshot();
    UserList user;
    ConfigStore().Read([&](Database& db) {
        if (const auto id = db.Number("SELECT id FROM users WHERE per_id = ? AND per_id <> '' ORDER BY source = ?, id",
                                      perId, source::kLocal))
            user = LoadUser(db, static_cast<int>(*id));
    });
    PendingAreas::LayOver(areas, user.get());
    return user.release();
}

int64_t cfg_datetime_to_timestamp(std::string_view text) {
    return ParseDateTime(text).value_or(-1);
}
