#pragma once

#include <optional>

#include "platform/config/KeySchedules.h"

/// Makes users of the older keys, within one transaction. Keys that belong to one person (the same name, schedules,
/// relays and floor) become the credentials of one user, also when they come at different times.
class KeyConverter {
public:
    /// `platformSource` is the source that the users of a platform's keys get.
    KeyConverter(Database& db, int platformSource) : m_db(db), m_platformSource(platformSource), m_schedules(db) {}

    void ConvertCardSchedules() { m_schedules.PreTransSchedule(); }
    /// The key must be stored already.
    void Convert(KeyListId list, const DOOR_KEY_T& key);

private:
    struct Key;

    std::optional<int64_t> FindCompanions(const Key& key);
    int MakeUser(const Key& key);
    int NextUserNumber(const Key& key);
    void AddCredential(int64_t userId, const Key& key);

    Database& m_db;
    const int m_platformSource;
    KeySchedules m_schedules;
};

/// Whether the migration has been done, so that a local key counts only through its user.
bool HasMigratedKeys(Database& db);
