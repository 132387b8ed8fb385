#pragma once

#include "platform/config/Database.h"
#include "platform/config/Schedules.h"

// For the record stores that change access schedules and holidays within a transaction of their own.

/// Returns 0, `kScheduleExists` or `kSchedulesFull`, as `cfg_add_schedules` does.
int InsertAccessSchedules(Database& db, const NEW_DOOR_SCHEDULE_T* schedules);
void DeleteAccessSchedules(Database& db, int sourceType);

void InsertHolidays(Database& db, const HOLIDAY_DATA_T* holidays);
void DeleteHolidays(Database& db, int sourceType);
