#pragma once

#include <vector>

#include <cstdint>

#include "platform/config/DoorMode.h"
#include "platform/config/Schedules.h"

// The schedules that give doors their modes. Any thread may call these. Lists come in the order in which their
// records were added, which decides ties, and the caller owns them. Each change is one transaction and returns 0 or
// -1; the store assigns the ids, and a null list adds nothing.
//
// Times are "HH:MM" or "HH:MM:SS", and week days run from 0 for Sunday.

/// A mode for a part of one day of every week.
struct NORMAL_DOOR_SCHEDULE_T {
    int32_t ID;
    int32_t DoorID;
    DoorMode Mode;
    int32_t SourceType;
    int32_t WeekDay;
    int32_t ManualTermination;  ///< 1: a credential may end the hold.
    char BeginTime[12];
    char EndTime[12];
    NORMAL_DOOR_SCHEDULE_T* next;
};

/// Dates are "YYYY-MM-DD"; the store also takes "YYYYMMDD" and hands it back in the first form.
struct ONE_TIME_RUNS_DATE_T {
    int32_t ID;
    int32_t ScheduleID;
    char BeginDate[16];
    char EndDate[16];
    ONE_TIME_RUNS_DATE_T* next;
};

struct ONE_TIME_RUNS_TIME_T {
    int32_t ID;
    int32_t ScheduleID;
    DoorMode Mode;
    int32_t WeekDay;
    int32_t ManualTermination;
    char BeginTime[12];
    char EndTime[12];
    ONE_TIME_RUNS_TIME_T* next;
};

/// A one-time-runs or routine schedule: time segments that apply within date ranges. It owns both chains.
struct ONE_TIME_RUNS_DOOR_SCHEDULE_T {
    int32_t ID;
    int32_t DoorID;
    int32_t EveryDay;  ///< 0: each segment applies on its own week day only.
    int32_t SourceType;
    ScheduleKind Kind;
    char Name[64];
    ONE_TIME_RUNS_DATE_T* pDates;
    ONE_TIME_RUNS_TIME_T* pTimes;
    ONE_TIME_RUNS_DOOR_SCHEDULE_T* next;
};

// These free a whole list and clear the pointer.
void free_normal_schedule(NORMAL_DOOR_SCHEDULE_T** schedules);
void free_one_time_runs_schedule(ONE_TIME_RUNS_DOOR_SCHEDULE_T** schedules);

struct DoorScheduleDeleter {
    void operator()(NORMAL_DOOR_SCHEDULE_T* head) const { free_normal_schedule(&head); }
    void operator()(ONE_TIME_RUNS_DOOR_SCHEDULE_T* head) const { free_one_time_runs_schedule(&head); }
};
using NormalScheduleList = std::unique_ptr<NORMAL_DOOR_SCHEDULE_T, DoorScheduleDeleter>;
using OneTimeRunsScheduleList = std::unique_ptr<ONE_TIME_RUNS_DOOR_SCHEDULE_T, DoorScheduleDeleter>;

struct DoorScheduleCondition {
    int doorId = 0;
    int sourceType = source::kAny;
};

NORMAL_DOOR_SCHEDULE_T* cfg_get_normal_schedule_by_door_id(int doorId);
ONE_TIME_RUNS_DOOR_SCHEDULE_T* cfg_get_one_time_runs_schedule_by_door_id(int doorId, ScheduleKind kind);
ONE_TIME_RUNS_DOOR_SCHEDULE_T* cfg_get_one_time_runs_schedule_by_condition(DoorScheduleCondition condition,
                                                                           ScheduleKind kind);
bool cfg_is_exist_cloud_door_schedule();

int cfg_add_normal_schedule_list(const NORMAL_DOOR_SCHEDULE_T* schedules);
int cfg_add_one_time_runs_schedule_list(const ONE_TIME_RUNS_DOOR_SCHEDULE_T* schedules);
int cfg_del_schedule_by_source_type(int sourceType, ScheduleKind kind);

/// The door schedules that one door's relay schedules became.
struct ConvertedDoorSchedules {
    const NORMAL_DOOR_SCHEDULE_T* normal = nullptr;
    const ONE_TIME_RUNS_DOOR_SCHEDULE_T* routine = nullptr;
};
/// Stores the door schedules that the relay schedules of an upgraded device became, all of them in one step, and that
/// they are stored: after that, it stores none again.
int cfg_store_converted_schedules(const std::vector<ConvertedDoorSchedules>& doors);

/// All the time rules of one source. Each record carries that source.
struct ScheduleSet {
    ScheduleList access;
    HolidayList holidays;
    NormalScheduleList normal;
    OneTimeRunsScheduleList oneTimeRuns;  ///< The routine schedules too.
};

/// Replaces everything that the source has in one step, so that no door or person is judged by half of it.
int cfg_replace_schedules(int sourceType, const ScheduleSet& schedules);
