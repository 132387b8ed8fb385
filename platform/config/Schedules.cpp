/*
 * Stores access schedules, holidays and card schedules in the configuration database, and reads
 * them back as chains that the caller frees. Functions that take a `Database` work inside a
 * transaction that their caller has opened; the `cfg_` functions open one and call them. Access
 * schedules have two keys: the number that the store gives, and the id that is unique within a
 * source. `HOLIDAY_DATA_T::Covers` works on the record alone, without the database.
 */
#include "platform/config/Schedules.h"

#include <algorithm>
#include <set>

#include "platform/config/ReadList.h"
#include "platform/config/ScheduleTables.h"
#include "platform/util/Text.h"

namespace {

// Fills the fields in the column order of the table, which `SELECT *` gives and `InsertSchedule`
// also relies on. A column that is added or moved must change in all of these places.
void LoadSchedule(const Rows& row, NEW_DOOR_SCHEDULE_T& s) {
    row.Into(s.Index, s.ID, s.Name, s.SourceType, s.Type, s.Date, s.Weekly, s.Daily, s.HolidayExemption);
}

// Gives the store's number of the schedule, or nothing when the source has no such id.
std::optional<int64_t> FindSchedule(Database& db, int sourceType, int id) {
    return db.Number("SELECT number FROM access_schedules WHERE source = ? AND id = ?", sourceType, id);
}

// Only local schedules are limited. Rows numbered 0 or below do not count here, and updating and
// clearing pass them over too. With 999 counted there is room for one more, with 1000 there is
// none.
bool HasRoom(Database& db, int sourceType) {
    return sourceType != source::kLocal ||
           db.Number("SELECT count(*) FROM access_schedules WHERE source = ? AND number > 0", sourceType) <
               kMaxLocalSchedules;
}

int InsertSchedule(Database& db, const NEW_DOOR_SCHEDULE_T& s) {
    // Checked before the room, so a taken id is reported as such even when the store is full.
    if (FindSchedule(db, s.SourceType, s.ID))
        return kScheduleExists;
    if (!HasRoom(db, s.SourceType))
        return kSchedulesFull;
    // The null leaves the choice of the number to the database, so `Index` is not used.
    db.Run("INSERT INTO access_schedules VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?)", s.ID, s.Name, s.SourceType, s.Type,
           s.Date, s.Weekly, s.Daily, s.HolidayExemption);
    return 0;
}

int UpdateSchedule(Database& db, const NEW_DOOR_SCHEDULE_T& s) {
    // An id that nobody has falls back to the schedule's own number and passes, as does an id that
    // it has already. If schedule 5 wants an id that schedule 8 has, 8 differs from 5 and the
    // update is refused.
    if (FindSchedule(db, s.SourceType, s.ID).value_or(s.Index) != s.Index)
        return kScheduleExists;
    // The source is part of the condition, not of the change, so a schedule cannot move to another
    // source. When no row matches, the result is -1.
    const int changed = db.Run(
        "UPDATE access_schedules SET id = ?, name = ?, type = ?, dates = ?, week_days = ?, times = ?, "
        "holiday_exemption = ? WHERE number = ? AND number > 0 AND source = ?",
        s.ID, s.Name, s.Type, s.Date, s.Weekly, s.Daily, s.HolidayExemption, s.Index, s.SourceType);
    return changed == 1 ? 0 : -1;
}

/// Runs a change that has result codes of its own.
int WriteWithResult(const std::function<int(Database&)>& change) {
    int result = 0;
    // A result other than 0 does not undo the change: the transaction still commits, which keeps
    // the schedules that could be added. When the store itself fails, -1 replaces the result.
    return ConfigStore().Write([&](Database& db) { result = change(db); }) == 0 ? result : -1;
}

// Takes what follows the first dash: "2024-12-25" gives "12-25". A text without a dash gives an
// empty one.
std::string_view MonthAndDay(std::string_view date) {
    const size_t dash = date.find('-');
    return dash == std::string_view::npos ? "" : date.substr(dash + 1);
}

}  // namespace

int InsertAccessSchedules(Database& db, const NEW_DOOR_SCHEDULE_T* schedules) {
    int result = 0;
    for (const NEW_DOOR_SCHEDULE_T& schedule : Linked(schedules))
        result = std::max(result, InsertSchedule(db, schedule));
    return result;
}

void DeleteAccessSchedules(Database& db, int sourceType) {
    db.Run("DELETE FROM access_schedules WHERE source = ? AND number > 0", sourceType);
}

void cfg_destroy_schedule_list(NEW_DOOR_SCHEDULE_T* schedules) {
    DeleteChain(schedules);
}

NEW_DOOR_SCHEDULE_T* cfg_get_schedule_list_by_source(int sourceType) {
    return ReadList<ScheduleList>([&](Database& db, auto& chain) {
        Rows rows = db.Query("SELECT * FROM access_schedules WHERE source = ? ORDER BY number", sourceType);
        while (rows.Next())
            LoadSchedule(rows, chain.Add());
    });
}

NEW_DOOR_SCHEDULE_T* cfg_get_schedule_list_by_id(std::span<const int> ids, int sourceType) {
    return ReadList<ScheduleList>([&](Database& db, auto& chain) {
        // The set names each schedule once and sorts by number, which is the order of adding,
        // whatever the order of the ids. Ids that the source does not have are skipped.
        std::set<int64_t> numbers;
        for (const int id : ids) {
            if (const auto number = FindSchedule(db, sourceType, id))
                numbers.insert(*number);
        }
        for (const int64_t number : numbers) {
            if (Rows rows = db.Query("SELECT * FROM access_schedules WHERE number = ?", number); rows.Next())
                LoadSchedule(rows, chain.Add());
        }
    });
}

int cfg_get_recommend_schedule_display_id() {
    int id = 1;
    ConfigStore().Read([&](Database& db) {
        // Takes the first gap: with 1, 2 and 4 in use it gives 3. The id is not reserved, so
        // adding can still find it taken.
        while (FindSchedule(db, source::kLocal, id))
            ++id;
    });
    return id;
}

int cfg_add_schedules(const NEW_DOOR_SCHEDULE_T* schedules) {
    return WriteWithResult([&](Database& db) { return InsertAccessSchedules(db, schedules); });
}

int cfg_update_schedules(const NEW_DOOR_SCHEDULE_T* schedule) {
    // Null is an error here, while adding a null list succeeds. Only the first schedule of a chain
    // is updated.
    return schedule ? WriteWithResult([&](Database& db) { return UpdateSchedule(db, *schedule); }) : -1;
}

int cfg_clear_schedule(int sourceType) {
    return ConfigStore().Write([&](Database& db) { DeleteAccessSchedules(db, sourceType); });
}

bool HOLIDAY_DATA_T::Covers(std::string_view date) const {
    // Dates with the year first and leading zeros sort as text in the order of the calendar, so no
    // parsing is needed.
    if (!RepeatByYear)
        return TextOf(Begin) <= date && date <= TextOf(End);
    const std::string_view begin = MonthAndDay(TextOf(Begin));
    const std::string_view end = MonthAndDay(TextOf(End));
    const std::string_view day = MonthAndDay(date);
    // An empty begin would sort before every day and could make the holiday cover days that it
    // does not name.
    if (begin.empty() || end.empty())
        return false;
    // A begin after the end means a range across New Year. From 12-24 to 01-02, the day 12-30
    // passes the first test and 01-01 the second, while 06-01 passes neither.
    return begin <= end ? begin <= day && day <= end : begin <= day || day <= end;
}

void InsertHolidays(Database& db, const HOLIDAY_DATA_T* holidays) {
    for (const HOLIDAY_DATA_T& h : Linked(holidays)) {
        db.Run("INSERT INTO holidays VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?)", h.Name, h.RepeatByYear, h.Begin, h.End,
               h.WorkTime, h.WorkBegin, h.WorkEnd, h.CompanyUUID, h.SourceType);
    }
}

void DeleteHolidays(Database& db, int sourceType) {
    db.Run("DELETE FROM holidays WHERE source = ?", sourceType);
}

HOLIDAY_DATA_T* holiday_malloc() {
    // Made with `new`, so it goes back through `holiday_free`, not the C library's `free`.
    return new HOLIDAY_DATA_T{};
}

void holiday_free(HOLIDAY_DATA_T* holidays) {
    DeleteChain(holidays);
}

HOLIDAY_DATA_T* cfg_get_holiday_by_source_type_and_company(int sourceType, const char* companyUuid) {
    return ReadList<HolidayList>([&](Database& db, auto& chain) {
        // A true first parameter in each bracket switches that filter off: any source, or all
        // companies. Otherwise the company must be empty or the given one, and for an empty
        // company both are the same.
        Rows rows = db.Query("SELECT * FROM holidays WHERE (? OR source = ?) AND (? OR company IN ('', ?)) ORDER BY id",
                             sourceType == source::kAny, sourceType, !companyUuid, OrEmpty(companyUuid));
        while (rows.Next()) {
            HOLIDAY_DATA_T& h = chain.Add();
            rows.Into(h.ID, h.Name, h.RepeatByYear, h.Begin, h.End, h.WorkTime, h.WorkBegin, h.WorkEnd, h.CompanyUUID,
                      h.SourceType);
        }
    });
}

int cfg_add_holiday(const HOLIDAY_DATA_T* holidays) {
    return ConfigStore().Write([&](Database& db) { InsertHolidays(db, holidays); });
}

int cfg_clear_holiday(int sourceType) {
    return ConfigStore().Write([&](Database& db) { DeleteHolidays(db, sourceType); });
}

void cfg_destory_cardschedule_list(CARD_SCHEDULE_T* schedules) {
    DeleteChain(schedules);
}

CARD_SCHEDULE_T* cfg_get_cardschedule_list() {
    return ReadList<CardScheduleList>([&](Database& db, auto& chain) {
        // Names its columns because the table begins with a number that the record has no field
        // for. Their order must match `Into` below.
        Rows rows = db.Query(
            "SELECT id, type, day_mask, begin_date, end_date, begin_time, end_time, name FROM card_schedules "
            "ORDER BY number");
        while (rows.Next()) {
            CARD_SCHEDULE_T& s = chain.Add();
            rows.Into(s.ID, s.Type, s.DayMask, s.DateBegin, s.DateEnd, s.TimeBegin, s.TimeEnd, s.Name);
        }
    });
}

int cfg_add_cardschedules(const CARD_SCHEDULE_T* schedules) {
    // One transaction holds the whole list, so an id that is taken also undoes the schedules added
    // before it in this call.
    return ConfigStore().Write([&](Database& db) {
        for (const CARD_SCHEDULE_T& s : Linked(schedules)) {
            db.Run("INSERT INTO card_schedules VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?)", s.ID, s.Type, s.DayMask,
                   s.DateBegin, s.DateEnd, s.TimeBegin, s.TimeEnd, s.Name);
        }
    });
}
