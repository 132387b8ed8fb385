#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/config/Users.h"

// When people may pass: access schedules, holidays, and the card schedules of the older key lists.
// Any thread may call these. Lists come in the order in which their records were added, and the caller owns them.
// Each change is one transaction and returns 0 or -1, unless it says otherwise. A null list adds nothing.

enum class AccessScheduleType : int32_t { Date = 0, Weekly = 1, Daily = 2, Range = 3 };

/// Every device has these two local schedules. They cannot be changed or removed.
inline constexpr int kScheduleAlways = 1001;
inline constexpr int kScheduleNever = 1002;

inline constexpr int kMaxLocalSchedules = 1000;
inline constexpr int kScheduleExists = 7;
inline constexpr int kSchedulesFull = 10;

/// An access schedule.
struct NEW_DOOR_SCHEDULE_T {
    int32_t Index;  ///< The store's own number, by which `cfg_update_schedules` finds it. Ignored when adding.
    int32_t ID;     ///< The id that users and relay schedules name and screens show; unique within the source.
    char Name[64];
    int32_t SourceType;
    AccessScheduleType Type;
    char Date[64];             ///< "YYYYMMDD-YYYYMMDD"
    char Weekly[64];           ///< Week-day digits, "0" for Sunday.
    char Daily[64];            ///< "HH:MM-HH:MM", with seconds for a range; empty for the whole day, "-" for never.
    int32_t HolidayExemption;  ///< 1: holidays do not apply to a pass through this schedule.
    NEW_DOOR_SCHEDULE_T* next;
};

void cfg_destroy_schedule_list(NEW_DOOR_SCHEDULE_T* schedules);
using ScheduleList = ListHandle<NEW_DOOR_SCHEDULE_T, cfg_destroy_schedule_list>;

NEW_DOOR_SCHEDULE_T* cfg_get_schedule_list_by_source(int sourceType);
NEW_DOOR_SCHEDULE_T* cfg_get_schedule_list_by_id(std::span<const int> ids, int sourceType);

/// The lowest id that no local schedule has.
int cfg_get_recommend_schedule_display_id();

/// A schedule whose id its source already has, or for which there is no room, is left out and the others are added;
/// the result is then `kScheduleExists` or `kSchedulesFull`.
int cfg_add_schedules(const NEW_DOOR_SCHEDULE_T* schedules);

/// Replaces the schedule with the same `Index` and source. `kScheduleExists` when another one has its new id.
int cfg_update_schedules(const NEW_DOOR_SCHEDULE_T* schedule);
int cfg_clear_schedule(int sourceType);

/// One date range of a holiday.
struct HOLIDAY_DATA_T {
    int32_t ID;  ///< Chosen by the store.
    char Name[64];
    int32_t RepeatByYear;  ///< Not 0: only month and day count.
    char Begin[16];        ///< "YYYY-MM-DD"; both ends are included.
    char End[16];
    int32_t WorkTime;    ///< 1: people may pass during the working hours.
    char WorkBegin[12];  ///< "HH:MM"
    char WorkEnd[12];
    char CompanyUUID[128];  ///< Empty: everybody's holiday.
    int32_t SourceType;
    HOLIDAY_DATA_T* next;

    /// Whether a "YYYY-MM-DD" date lies in the range. A yearly range may run across New Year.
    bool Covers(std::string_view date) const;
};

HOLIDAY_DATA_T* holiday_malloc();  ///< Zeroed.
void holiday_free(HOLIDAY_DATA_T* holidays);
using HolidayList = ListHandle<HOLIDAY_DATA_T, holiday_free>;

/// The holidays of a source, or of `source::kAny`, that apply to a company: its own and everybody's. A null company
/// gives those of all companies; the empty one, as a person without a company has, gives everybody's only.
HOLIDAY_DATA_T* cfg_get_holiday_by_source_type_and_company(int sourceType, const char* companyUuid);
int cfg_add_holiday(const HOLIDAY_DATA_T* holidays);
int cfg_clear_holiday(int sourceType);

enum class CardScheduleType : int32_t { Time = 0, Days = 1, Dates = 2 };

/// A schedule of the older key lists.
struct CARD_SCHEDULE_T {
    int32_t ID;
    CardScheduleType Type;
    uint32_t DayMask;    ///< One hexadecimal digit for each day, Monday first: 0x1111100 is Monday to Friday.
    char DateBegin[12];  ///< "YYYY-MM-DD"
    char DateEnd[12];
    char TimeBegin[12];  ///< "HH:MM"
    char TimeEnd[12];
    char Name[12];
    CARD_SCHEDULE_T* next;

    /// Whether the digit of a week day, 0 for Sunday, is set.
    bool HasDay(int weekDay) const { return (DayMask >> (7 - weekDay) % 7 * 4 & 0xf) != 0; }
};

void cfg_destory_cardschedule_list(CARD_SCHEDULE_T* schedules);
using CardScheduleList = ListHandle<CARD_SCHEDULE_T, cfg_destory_cardschedule_list>;

CARD_SCHEDULE_T* cfg_get_cardschedule_list();
/// Keeps the ids that it is given, and fails when one is taken.
int cfg_add_cardschedules(const CARD_SCHEDULE_T* schedules);
