#include "platform/config/DoorSchedules.h"

#include <utility>

#include "platform/config/ReadList.h"
#include "platform/config/ScheduleTables.h"
#include "platform/util/Text.h"

namespace {

/// The platform writes the dates of routine schedules as eight digits, which would not sort among the others.
std::string WithDashes(std::string_view date) {
    std::string text(date);
    if (text.size() == std::string_view("YYYYMMDD").size() && IsDigits(text))
        text.insert(6, "-").insert(4, "-");
    return text;
}

void InsertNormalSchedules(Database& db, const NORMAL_DOOR_SCHEDULE_T* schedules) {
    for (const NORMAL_DOOR_SCHEDULE_T& s : Linked(schedules)) {
        db.Run("INSERT INTO normal_door_schedules VALUES (NULL, ?, ?, ?, ?, ?, ?, ?)", s.DoorID, s.Mode, s.SourceType,
               s.WeekDay, s.ManualTermination, s.BeginTime, s.EndTime);
    }
}

void InsertDatedSchedule(Database& db, const ONE_TIME_RUNS_DOOR_SCHEDULE_T& s) {
    db.Run("INSERT INTO dated_door_schedules VALUES (NULL, ?, ?, ?, ?, ?)", s.DoorID, s.EveryDay, s.SourceType, s.Kind,
           s.Name);
    const int64_t id = db.LastInsertedId();
    for (const ONE_TIME_RUNS_DATE_T& d : Linked(s.pDates)) {
        db.Run("INSERT INTO door_schedule_dates VALUES (NULL, ?, ?, ?)", id, WithDashes(TextOf(d.BeginDate)),
               WithDashes(TextOf(d.EndDate)));
    }
    for (const ONE_TIME_RUNS_TIME_T& t : Linked(s.pTimes)) {
        db.Run("INSERT INTO door_schedule_times VALUES (NULL, ?, ?, ?, ?, ?, ?)", id, t.Mode, t.WeekDay,
               t.ManualTermination, t.BeginTime, t.EndTime);
    }
}

void InsertDatedSchedules(Database& db, const ONE_TIME_RUNS_DOOR_SCHEDULE_T* schedules) {
    for (const ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule : Linked(schedules))
        InsertDatedSchedule(db, schedule);
}

void DeleteDoorSchedules(Database& db, int sourceType, ScheduleKind kind) {
    if (kind == ScheduleKind::Normal)
        db.Run("DELETE FROM normal_door_schedules WHERE source = ?", sourceType);
    else
        db.Run("DELETE FROM dated_door_schedules WHERE source = ? AND kind = ?", sourceType, kind);
}

void LoadDates(Database& db, ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule) {
    ChainBuilder chain(schedule.pDates);
    Rows rows = db.Query("SELECT * FROM door_schedule_dates WHERE schedule_id = ? ORDER BY id", schedule.ID);
    while (rows.Next()) {
        ONE_TIME_RUNS_DATE_T& d = chain.Add();
        rows.Into(d.ID, d.ScheduleID, d.BeginDate, d.EndDate);
    }
}

void LoadTimes(Database& db, ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule) {
    ChainBuilder chain(schedule.pTimes);
    Rows rows = db.Query("SELECT * FROM door_schedule_times WHERE schedule_id = ? ORDER BY id", schedule.ID);
    while (rows.Next()) {
        ONE_TIME_RUNS_TIME_T& t = chain.Add();
        rows.Into(t.ID, t.ScheduleID, t.Mode, t.WeekDay, t.ManualTermination, t.BeginTime, t.EndTime);
    }
}

}  // namespace

void free_normal_schedule(NORMAL_DOOR_SCHEDULE_T** schedules) {
    DeleteChain(std::exchange(*schedules, nullptr));
}

void free_one_time_runs_schedule(ONE_TIME_RUNS_DOOR_SCHEDULE_T** schedules) {
    for (const ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule : Linked(*schedules)) {
        DeleteChain(schedule.pDates);
        DeleteChain(schedule.pTimes);
    }
    DeleteChain(std::exchange(*schedules, nullptr));
}

NORMAL_DOOR_SCHEDULE_T* cfg_get_normal_schedule_by_door_id(int doorId) {
    return ReadList<NormalScheduleList>([&](Database& db, auto& chain) {
        Rows rows = db.Query("SELECT * FROM normal_door_schedules WHERE door_id = ? ORDER BY id", doorId);
        while (rows.Next()) {
            NORMAL_DOOR_SCHEDULE_T& s = chain.Add();
            rows.Into(s.ID, s.DoorID, s.Mode, s.SourceType, s.WeekDay, s.ManualTermination, s.BeginTime, s.EndTime);
        }
    });
}

ONE_TIME_RUNS_DOOR_SCHEDULE_T* cfg_get_one_time_runs_schedule_by_door_id(int doorId, ScheduleKind kind) {
    return cfg_get_one_time_runs_schedule_by_condition({.doorId = doorId}, kind);
}

ONE_TIME_RUNS_DOOR_SCHEDULE_T* cfg_get_one_time_runs_schedule_by_condition(DoorScheduleCondition condition,
                                                                           ScheduleKind kind) {
    return ReadList<OneTimeRunsScheduleList>([&](Database& db, auto& chain) {
        Rows rows = db.Query(
            "SELECT * FROM dated_door_schedules WHERE door_id = ? AND kind = ? AND (? OR source = ?) ORDER BY id",
            condition.doorId, kind, condition.sourceType == source::kAny, condition.sourceType);
        while (rows.Next()) {
            ONE_TIME_RUNS_DOOR_SCHEDULE_T& s = chain.Add();
            rows.Into(s.ID, s.DoorID, s.EveryDay, s.SourceType, s.Kind, s.Name);
            LoadDates(db, s);
            LoadTimes(db, s);
        }
    });
}

bool cfg_is_exist_cloud_door_schedule() {
    bool exists = false;
    ConfigStore().Read([&](Database& db) {
        exists = db.Number("SELECT 1 FROM normal_door_schedules WHERE source = ? LIMIT 1", source::kCloud) ||
                 db.Number("SELECT 1 FROM dated_door_schedules WHERE source = ? LIMIT 1", source::kCloud);
    });
    return exists;
}

int cfg_add_normal_schedule_list(const NORMAL_DOOR_SCHEDULE_T* schedules) {
    return ConfigStore().Write([&](Database& db) { InsertNormalSchedules(db, schedules); });
}

int cfg_add_one_time_runs_schedule_list(const ONE_TIME_RUNS_DOOR_SCHEDULE_T* schedules) {
    return ConfigStore().Write([&](Database& db) { InsertDatedSchedules(db, schedules); });
}

int cfg_store_converted_schedules(const std::vector<ConvertedDoorSchedules>& doors) {
    return ConfigStore().Write([&](Database& db) {
        if (db.Number("SELECT done FROM door_schedule_conversion"))
            return;
        for (const auto& [normal, routine] : doors) {
            InsertNormalSchedules(db, normal);
            InsertDatedSchedules(db, routine);
        }
        db.Run("INSERT INTO door_schedule_conversion VALUES (1)");
    });
}

int cfg_del_schedule_by_source_type(int sourceType, ScheduleKind kind) {
    return ConfigStore().Write([&](Database& db) { DeleteDoorSchedules(db, sourceType, kind); });
}

int cfg_replace_schedules(int sourceType, const ScheduleSet& schedules) {
    return ConfigStore().Write([&](Database& db) {
        for (const ScheduleKind kind : {ScheduleKind::Normal, ScheduleKind::OneTimeRuns, ScheduleKind::Routine})
            DeleteDoorSchedules(db, sourceType, kind);
        DeleteAccessSchedules(db, sourceType);
        DeleteHolidays(db, sourceType);

        InsertNormalSchedules(db, schedules.normal.get());
        InsertDatedSchedules(db, schedules.oneTimeRuns.get());
        InsertAccessSchedules(db, schedules.access.get());
        InsertHolidays(db, schedules.holidays.get());
    });
}
