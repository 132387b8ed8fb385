#pragma once

#include <map>
#include <vector>

#include "platform/config/Database.h"
#include "platform/config/DoorKeyTables.h"
#include "platform/config/Schedules.h"

/// Gives the older keys the access schedules that stand for their card schedules and their own times. It works within
/// one transaction, and keys with equal times share a schedule.
class KeySchedules {
public:
    explicit KeySchedules(Database& db);

    /// Makes an access schedule of every card schedule, whether or not a key names it.
    void PreTransSchedule();

    /// The ids of the key's access schedules, largest first, for a user of this source.
    std::vector<int> PreTransDoorKey(KeyListId list, const DOOR_KEY_T& key, int sourceType);

private:
    int IdOfCardSchedule(int id);
    int IdOfOwnTimes(KeyListId list, const DOOR_KEY_T& key, int sourceType);
    int FindOrMake(NEW_DOOR_SCHEDULE_T schedule);
    int UnusedId(int sourceType);
    void Insert(const NEW_DOOR_SCHEDULE_T& schedule);

    Database& m_db;
    std::map<int, CARD_SCHEDULE_T> m_cardSchedules;
};
