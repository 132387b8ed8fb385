/*
 * Checks how time limits access: schedules, validity bounds, holidays and the hours of older keys.
 * Most tests walk a table that sets a rule against a moment and the expected verdict, with rows
 * just inside and just outside each bound. OnCheckSchedule and CheckValidTime take the moment as
 * an argument, while the calls on the user and key controls follow the clock set by SetClock.
 * Malformed text must close access, whereas an empty field leaves it unbounded.
 */
#include "access/AccessTimes.h"
#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "support/Platform.h"

namespace {

using enum AccessScheduleType;
using AccessTimes = Platform;

TEST_F(AccessTimes, SchedulesCoverTheirTimesWithBothEnds) {
    const struct {
        // Daily, Weekly and Date apply the hours to each day by itself. Range with dates is one
        // unbroken span, from the first time on the first date to the last time on the last date.
        // The value 4 at the end of the table covers nothing, although Date with the same empty
        // fields covers everything.
        AccessScheduleType type;
        const char* date;
        // Each digit is a day, with 0 for Sunday and 1 for Monday, in no set order: "60" covers
        // Sunday the 14th.
        const char* weekly;
        // For Daily the end minute counts in full: an end of 18:00:00 still covers 18:00:59 but
        // not 18:01:00. Range goes by the second, so 06:00:30 is in and 06:00:31 is out. A Daily
        // period that runs past midnight, such as 22:00-06:00, does not cover 23:00.
        const char* daily;
        const char* now;  // The 15th is a Monday.
        bool covered;
    } cases[] = {
        {Daily, "", "", "08:00-18:00", "2024-01-15 08:00:00", true},
        {Daily, "", "", "08:00-18:00", "2024-01-15 07:59:59", false},
        {Daily, "", "", "08:00:00-18:00:00", "2024-01-15 18:00:59", true},
        {Daily, "", "", "08:00-18:00", "2024-01-15 18:01:00", false},
        {Daily, "", "", "22:00-06:00", "2024-01-15 23:00:00", false},
        {Daily, "", "", "-", "2024-01-15 00:00:00", false},
        {Daily, "", "", "soon", "2024-01-15 00:00:00", false},
        {Daily, "", "", "", "2024-01-15 03:00:00", true},
        {Weekly, "", "12345", "", "2024-01-14 12:00:00", false},
        {Weekly, "", "60", "", "2024-01-14 12:00:00", true},
        {Weekly, "", "1", "08:00-09:00", "2024-01-15 12:00:00", false},
        // No days is every day, and the hours hold all the same.
        {Weekly, "", "", "08:00-09:00", "2024-01-15 12:00:00", false},
        {Weekly, "", "", "08:00-09:00", "2024-01-15 08:30:00", true},
        {Date, "20240101-20240131", "0123456", "", "2024-01-31 23:59:59", true},
        {Date, "20240101-20240131", "0123456", "", "2024-02-01 00:00:00", false},
        {Date, "20240101-20240131", "2", "", "2024-01-15 12:00:00", false},
        {Date, "20240101-20240131", "", "08:00-09:00", "2024-01-15 12:00:00", false},
        // An empty field bounds nothing, and leaves the others in force.
        {Date, "", "2", "-", "2024-01-15 12:00:00", false},
        {Date, "", "1", "08:00-09:00", "2024-01-15 12:00:00", false},
        {Date, "", "1", "08:00-09:00", "2024-01-15 08:30:00", true},
        {Date, "", "", "", "2024-01-15 08:30:00", true},
        {Range, "20240101-20240102", "", "", "2024-01-15 12:00:00", false},
        {Range, "20240114-20240115", "", "", "2024-01-15 23:59:59", true},
        {Range, "", "", "08:00:00-09:00:00", "2024-01-15 12:00:00", false},
        {Range, "", "", "08:00:00-09:00:00", "2024-01-15 08:59:59", true},
        {Range, "20240114-20240116", "", "22:00:00-06:00:30", "2024-01-15 12:00:00", true},
        {Range, "20240114-20240116", "", "22:00:00-06:00:30", "2024-01-16 06:00:30", true},
        {Range, "20240114-20240116", "", "22:00:00-06:00:30", "2024-01-16 06:00:31", false},
        {Range, "20240114-20240116", "", "22:00:00-06:00:30", "2024-01-14 21:59:59", false},
        {AccessScheduleType{4}, "", "", "", "2024-01-15 12:00:00", false},
    };
    for (const auto& c : cases) {
        // A fresh schedule for each row keeps the text of one case out of the next.
        NEW_DOOR_SCHEDULE_T schedule{.Type = c.type};
        CopyText(schedule.Date, c.date);
        CopyText(schedule.Weekly, c.weekly);
        CopyText(schedule.Daily, c.daily);
        EXPECT_EQ(OnCheckSchedule(schedule, FirstAt(c.now)), c.covered)
            << c.date << '|' << c.weekly << '|' << c.daily << " at " << c.now;
    }
}

TEST_F(AccessTimes, AValidityBoundThatIsGivenHoldsOnItsOwn) {
    const struct {
        // An empty bound is open and a given one is inclusive: a start of midnight is valid at
        // that very second. Text that is no time, such as "soon", makes the user invalid instead
        // of counting as empty.
        const char* start;
        const char* end;
        const char* now;
        bool valid;
    } cases[] = {
        {"", "", "2030-01-01 00:00:00", true},
        {"", "2025-01-01 00:00:00", "2026-12-29 12:00:00", false},
        {"", "2025-01-01 00:00:00", "2024-12-31 23:59:59", true},
        {"2028-01-01 00:00:00", "", "2026-12-29 12:00:00", false},
        {"2028-01-01 00:00:00", "", "2028-01-01 00:00:00", true},
        {"2024-01-01 00:00:00", "2025-01-01 00:00:00", "2025-01-01 00:00:01", false},
        {"soon", "", "2026-12-29 12:00:00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckValidTime(c.start, c.end, FirstAt(c.now)), c.valid)
            << c.start << '|' << c.end << " at " << c.now;
}

TEST_F(AccessTimes, AUsersRelaysAreThoseOfTheSchedulesThatMatchNow) {
    // Declared before the day schedule because that one points to it. Adding the day schedule adds
    // the whole chain.
    NEW_DOOR_SCHEDULE_T evening{.ID = 7, .SourceType = source::kLocal, .Type = Daily, .Daily = "17:00-22:00"};
    const NEW_DOOR_SCHEDULE_T day{
        .ID = 3, .SourceType = source::kLocal, .Type = Daily, .Daily = "08:00-18:00", .next = &evening};
    ASSERT_EQ(cfg_add_schedules(&day), 0);
    // Relays come from every schedule that matches now, sorted and without repeats. At 17:30
    // schedules 3 and 7 both match, so "42" and "21" give "124". At noon on the 16th only schedule
    // 3 matches, which gives "24". Schedule 9 does not exist, so relay 8 is never given.
    const USER_DATA_T user{.SourceType = source::kLocal,
                           .ScheduleRelay = "3-42;7-21;9-8;",
                           .ValidTimeStart = "2024-01-15 00:00:00",
                           .ValidTimeEnd = "2024-01-16 12:00:00"};
    const struct {
        const char* now;
        UserTime result;
        const char* relays;
    } cases[] = {
        {"2024-01-15 17:30:00", UserTime::Available, "124"},
        {"2024-01-15 23:00:00", UserTime::NotInSchedule, ""},
        {"2024-01-16 12:00:00", UserTime::Available, "24"},
        {"2024-01-16 12:00:01", UserTime::OutsideValidity, ""},
    };
    for (const auto& c : cases) {
        SetClock(c.now);
        // A value left over from before the call must be replaced, even when the verdict is a
        // refusal and the result is empty.
        std::string relays = "5";
        bool exempt = false;
        EXPECT_EQ(GetUserControl()->CheckUserTimeAvailable(&user, relays, exempt), c.result) << c.now;
        EXPECT_EQ(relays, c.relays) << c.now;
    }

    // Schedule 3 covers noon, so an ID read only up to its first odd character would match and
    // give relay 5 or 6.
    SetClock("2024-01-15 12:00:00");
    const USER_DATA_T typed{.SourceType = source::kLocal, .ScheduleRelay = "3x-5;3.0-6;x-7;"};
    std::string relays;
    bool exempt = false;
    EXPECT_EQ(GetUserControl()->CheckUserTimeAvailable(&typed, relays, exempt), UserTime::NotInSchedule)
        << "an id with more to it than digits names no schedule, not schedule 3";
    EXPECT_EQ(relays, "");
}

TEST_F(AccessTimes, HolidaysRecurAcrossNewYearAndSpareTheirWorkingHours) {
    // A holiday on one date in one year, with working hours that run past midnight: 05:00 and
    // 23:30 count as work, noon as holiday.
    HOLIDAY_DATA_T nightShift{
        .Begin = "2024-05-01", .End = "2024-05-01", .WorkTime = 1, .WorkBegin = "22:00", .WorkEnd = "06:00"};
    // Repeats each year and crosses New Year, so the years in it do not matter: 30 December 2024
    // to 2 January 2025 is covered from the first second to the last.
    const HOLIDAY_DATA_T newYear{.RepeatByYear = 1, .Begin = "2020-12-30", .End = "2021-01-02", .next = &nightShift};
    ASSERT_EQ(cfg_add_holiday(&newYear), 0);
    // The first element names std::pair so that the type can be deduced; the bare braces after it
    // then convert to that type.
    for (const auto& [now, holiday] : {std::pair{"2024-12-29 23:59:59", false},
                                       {"2024-12-30 00:00:00", true},
                                       {"2025-01-02 23:59:59", true},
                                       {"2025-01-03 00:00:00", false},
                                       {"2025-05-01 12:00:00", false},
                                       {"2024-05-01 12:00:00", true},
                                       {"2024-05-01 05:00:00", false},
                                       {"2024-05-01 23:30:00", false}}) {
        SetClock(now);
        EXPECT_EQ(GetUserControl()->CheckInHoliday("", true), holiday) << now;
    }
    // The clock still stands at 23:30 on 1 May, inside the working hours. With false as the second
    // argument these are not spared, and the day counts as a holiday.
    EXPECT_TRUE(GetUserControl()->CheckInHoliday("", false));
}

TEST_F(AccessTimes, AnOlderPinIsMaskedWhenItIsOutOfTime) {
    const DOOR_KEY_T key{.Code = "7395", .Week = {1}, .DailyBegin = "08:00", .DailyEnd = "17:00"};
    // The end minute belongs to the period, so 17:00:00 still matches and 17:01:00 does not.
    SetClock("2024-01-15 17:00:00");
    EXPECT_TRUE(GetPrivateKeyControl()->IsTimeMatch(key));
    SetClock("2024-01-15 17:01:00");
    EXPECT_FALSE(GetPrivateKeyControl()->IsTimeMatch(key));
    EXPECT_TRUE(GetICKeyControl()->IsTimeMatch(key)) << "a local card has no times here";
    // One line in all: the two checks that match write none, and the refusal shows asterisks in
    // place of the code.
    EXPECT_THAT(LogLines("OPENDOOR"), ElementsAre("OPENDOOR_LOG:Type:RF KeyCode:**** Status:Failed, Out of Time"));
}

TEST(UnitText, GivesTheFloor) {
    // The floor is read after the dash: the first two of four digits, so "1204" gives 12, or a
    // single digit as it is. Other lengths, an empty part or a missing dash give 0.
    for (const auto& [unit, floor] :
         {std::pair{"3-1204", 12}, {"12-0301", 3}, {"12-13005", 0}, {"12-5", 5}, {"12-55", 0}, {"1204", 0}, {"3-", 0}})
        EXPECT_EQ(ICKeyControl::ParseUnitApt(unit), floor) << unit;
}

}  // namespace
