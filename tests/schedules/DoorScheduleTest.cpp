#include "access/UserControl.h"
#include "common/items/Schedules.h"
#include "common/messages/Door.h"
#include "doors/RelayControl.h"
#include "platform/config/DoorSchedules.h"
#include "platform/util/Text.h"
#include "schedules/DoorScheduleHandler.h"
#include "support/DoorStation.h"

namespace {

using enum DoorMode;
using source::kCloud, source::kFerd, source::kLocal;

enum WeekDay { kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday };

struct Part {
    DoorMode mode;
    const char* begin;
    const char* end;
    int weekDay = 0;
};

void Weekly(WeekDay day, Part part, int sourceType = kLocal) {
    NORMAL_DOOR_SCHEDULE_T schedule{.DoorID = 1, .Mode = part.mode, .SourceType = sourceType, .WeekDay = day};
    CopyText(schedule.BeginTime, part.begin);
    CopyText(schedule.EndTime, part.end);
    ASSERT_EQ(cfg_add_normal_schedule_list(&schedule), 0);
}

/// A routine applies its parts on their week days, a one-time run on every day.
void Dated(ScheduleKind kind, const DateRange& dates, const std::vector<Part>& parts, int sourceType) {
    const OneTimeRunsScheduleList schedule(new ONE_TIME_RUNS_DOOR_SCHEDULE_T{
        .DoorID = 1, .EveryDay = kind == ScheduleKind::OneTimeRuns, .SourceType = sourceType, .Kind = kind});
    ONE_TIME_RUNS_DATE_T& range = ChainBuilder(schedule->pDates).Add();
    CopyText(range.BeginDate, dates.start);
    CopyText(range.EndDate, dates.end);
    for (const Part& part : parts) {
        ONE_TIME_RUNS_TIME_T& time = ChainBuilder(schedule->pTimes).Add({.Mode = part.mode, .WeekDay = part.weekDay});
        CopyText(time.BeginTime, part.begin);
        CopyText(time.EndTime, part.end);
    }
    ASSERT_EQ(cfg_add_one_time_runs_schedule_list(schedule.get()), 0);
}

void Routine(const DateRange& dates, const std::vector<Part>& parts, int sourceType = kLocal) {
    Dated(ScheduleKind::Routine, dates, parts, sourceType);
}

void OneTime(const char* date, const std::vector<Part>& parts, int sourceType = kLocal) {
    Dated(ScheduleKind::OneTimeRuns, {date, date}, parts, sourceType);
}

void Holiday(const DateRange& dates, bool yearly = false) {
    HOLIDAY_DATA_T holiday{.RepeatByYear = yearly, .CompanyUUID = "any company's"};
    CopyText(holiday.Begin, dates.start);
    CopyText(holiday.End, dates.end);
    ASSERT_EQ(cfg_add_holiday(&holiday), 0);
}

/// Door 1, evaluated by hand. 2024-05-06 is a Monday.
class Evaluation : public Platform {
protected:
    DoorMode ModeAt(std::string_view now) { return ModeAt(FirstAt(now)); }
    DoorMode ModeAt(const LocalMoment& now) {
        m_handler.ReloadDoorScheduleStatus(status, now);
        return status.GetDoorStatusMode();
    }

    std::string HeldUntil(std::string_view now) {
        EXPECT_TRUE(IsHoldingMode(ModeAt(now))) << now;
        return status.GetDurationDateTime();
    }

    static std::string StateItem() { return item::kDoorScheduleState[0].Get(); }

    DoorScheduleStatus status;

private:
    DoorScheduleHandler m_handler;
};

TEST_F(Evaluation, WithoutSchedulesADoorIsNormalUpToMidnight) {
    EXPECT_FALSE(status.IsTimeValid());
    EXPECT_EQ(ModeAt("2024-05-06 09:00:00"), Normal);
    EXPECT_EQ(StateItem(), "0;0;0;-1");
    EXPECT_FALSE(status.IsTimeValid(FirstAt("2024-05-06 08:59:59")));
    EXPECT_TRUE(status.IsTimeValid(FirstAt("2024-05-06 23:59:59")));
    EXPECT_TRUE(status.IsTimeValid(FirstAt("2024-05-06 23:59:59").utc * 1s + 999ms));
    EXPECT_FALSE(status.IsTimeValid(FirstAt("2024-05-07 00:00:00")));
    EXPECT_FALSE(status.IsTimeValid(FirstAt("2024-05-07 00:00:01")));
}

TEST_F(Evaluation, APlatformOutranksTheDeviceAndThenTheStricterModeWins) {
    Weekly(kMonday, {HoldOpen, "11:00", "12:00"}, kCloud);
    Weekly(kMonday, {Lockdown, "10:00", "12:00"});
    Weekly(kMonday, {FirstCredentialIn, "09:00", "12:00"});
    Weekly(kMonday, {HoldOpen, "8:0", "13:00"});
    Weekly(kMonday, {Normal, "00:00", "23:59:59"}, kCloud);
    Weekly(kTuesday, {Lockdown, "00:00", "23:59:59"}, kCloud);
    const std::tuple<const char*, DoorMode, const char*> cases[] = {{"07:59:59", Normal, "08:00:00"},
                                                                    {"08:00:00", HoldOpen, "09:00:00"},
                                                                    {"09:30:00", FirstCredentialIn, "10:00:00"},
                                                                    {"10:30:00", Lockdown, "11:00:00"},
                                                                    {"12:00:00", HoldOpen, "12:00:00"},
                                                                    {"13:00:01", Normal, "23:59:59"}};
    for (const auto& [time, mode, validUntil] : cases) {
        EXPECT_EQ(ModeAt(std::string("2024-05-06 ") + time), mode) << time;
        EXPECT_EQ(status.GetValidDateTime().end, std::string("2024-05-06 ") + validUntil) << time;
    }
}

TEST_F(Evaluation, AmongEqualsTheLaterWinsAndRoutinesComeLast) {
    Routine({"2024-05-06", "2024-05-06"}, {{HoldOpen, "09:45", "10:00", kMonday}});
    Weekly(kMonday, {HoldOpen, "08:00", "10:00"});
    Weekly(kMonday, {HoldOpen, "09:00", "12:00"});
    ModeAt("2024-05-06 09:30:00");
    EXPECT_EQ(StateItem(), "1;2;0;-1");
    EXPECT_EQ(status.GetScheduleInfoStartTime(), "2024-05-06 09:00:00");
    ModeAt("2024-05-06 09:50:00");
    EXPECT_EQ(StateItem(), "1;1;2;-1");
    ModeAt("2024-05-13 09:50:00");
    EXPECT_EQ(StateItem(), "1;2;0;-1");
}

TEST_F(Evaluation, AWindowDoesNotWrapMidnight) {
    Weekly(kMonday, {Lockdown, "17:00", "09:00"});
    Weekly(kMonday, {HoldOpen, "18:00", "24:00"});
    EXPECT_EQ(ModeAt("2024-05-06 08:00:00"), Normal);
    EXPECT_EQ(ModeAt("2024-05-06 23:00:00"), HoldOpen);
    EXPECT_FALSE(status.IsTimeValid(FirstAt("2024-05-07 00:00:01")));
    EXPECT_TRUE(Logged("invalid time continue, schedule id:1"));
}

// Berlin repeats 02:00 to 03:00 on Sunday 2026-10-25: 00:00 to 01:00 UTC, then 01:00 to 02:00.
TEST_F(Evaluation, ALockdownInTheRepeatedHourHoldsThroughBothPassesOfIt) {
    const auto at = [](const char* utc) { return LocalMoment::AtUtc(ParseDateTime(utc).value()); };
    SetZone(zone::kBerlinBack);
    Weekly(kSunday, {HoldOpen, "00:00", "24:00"});
    Weekly(kSunday, {Lockdown, "02:10", "02:20"});
    EXPECT_EQ(ModeAt(at("2026-10-25 00:09:59")), HoldOpen);
    EXPECT_FALSE(status.IsTimeValid(at("2026-10-25 00:10:01"))) << "the hold gives way to the first 02:10";
    for (const char* utc : {"2026-10-25 00:10:00", "2026-10-25 00:45:00", "2026-10-25 01:20:00"})
        EXPECT_EQ(ModeAt(at(utc)), Lockdown) << utc;
    ModeAt(at("2026-10-25 00:15:00"));
    EXPECT_TRUE(status.IsTimeValid(at("2026-10-25 01:20:00"))) << "the lockdown lasts to the second 02:20";
    EXPECT_EQ(ModeAt(at("2026-10-25 01:20:01")), HoldOpen);
}

// A zone that goes back an hour at 00:30 repeats Saturday 23:30 to Sunday 00:30: 02:30 to 03:30 UTC, then 03:30 to
// 04:30. In the second pass of Saturday 23:45 a holiday of the Sunday may have begun. A holiday refuses users and
// ends a hold, so it counts then.
TEST_F(Evaluation, AHolidayThatMayHaveBegunRefusesAndEndsAHold) {
    SetZone({"across midnight", {"2025-09-07 04:00:00", -3h}, {"2026-04-05 03:30:00", -4h}});
    SetClock("2026-04-04 22:30:00");
    Advance(2h + 15min);
    ASSERT_EQ(LocalMoment::Now().local, ParseDateTime("2026-04-04 23:45:00"));
    Holiday({"2026-04-05", "2026-04-05"});
    EXPECT_TRUE(GetUserControl()->CheckInHoliday("any company's", false));
    Weekly(kSaturday, {HoldOpen, "00:00", "24:00"});
    EXPECT_EQ(ModeAt(LocalMoment::Now()), Normal);
}

// Santiago ends summer time at midnight, and repeats the last hour of Saturday 2026-04-04. A holiday also lifts a
// lockdown, which one of the Saturday may no longer do in the second pass.
TEST_F(Evaluation, AHolidayThatMayHaveEndedLiftsNoLockdown) {
    SetZone(zone::kSantiagoBack);
    SetClock("2026-04-04 22:30:00");
    Weekly(kSaturday, {Lockdown, "00:00", "24:00"});
    Holiday({"2026-04-04", "2026-04-04"});
    EXPECT_EQ(ModeAt(LocalMoment::Now()), Normal) << "the first 22:30 is the holiday's for certain";
    Advance(2h);
    EXPECT_EQ(ModeAt(LocalMoment::Now()), Lockdown) << "the second 23:30";
}

TEST_F(Evaluation, AOneTimeRunTakesTheWholeDayHolidayOrNot) {
    Weekly(kMonday, {HoldOpen, "08:00", "18:00"}, kCloud);
    Holiday({"2024-05-06", "2024-05-06"});
    OneTime("2024-05-06", {{Lockdown, "00:00", "23:59:59"}}, kLocal);
    OneTime("2024-05-06", {{Lockdown, "00:00", "23:59:59"}}, kFerd);
    OneTime("2024-05-06", {{HoldOpen, "14:00", "16:00"}}, kCloud);
    EXPECT_EQ(ModeAt("2024-05-06 09:00:00"), Normal);
    EXPECT_EQ(StateItem(), "0;3;1;0");
    EXPECT_EQ(status.GetValidDateTime().end, "2024-05-06 14:00:00");
    EXPECT_EQ(ModeAt("2024-05-06 15:00:00"), HoldOpen);
}

TEST_F(Evaluation, ALaterOneTimeSegmentInterruptsAnEarlierOne) {
    OneTime("2024-05-06", {{HoldOpen, "08:00", "18:00"}, {Lockdown, "12:00", "13:00"}});
    EXPECT_EQ(HeldUntil("2024-05-06 09:00:00"), "2024-05-06 12:00:00");
    EXPECT_FALSE(status.IsTimeValid(FirstAt("2024-05-06 12:00:01")));
    EXPECT_EQ(ModeAt("2024-05-06 12:00:01"), Lockdown);
    EXPECT_EQ(HeldUntil("2024-05-06 13:00:01"), "2024-05-06 18:00:00");
}

TEST_F(Evaluation, AYearlyHolidayMayRunAcrossNewYear) {
    for (const WeekDay day : {kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday})
        Weekly(day, {HoldOpen, "00:00", "23:59:59"});
    Holiday({"2020-12-30", "2021-01-02"}, true);
    EXPECT_EQ(HeldUntil("2040-12-29 12:00:00"), "2040-12-30 00:00:00");
    for (const char* now : {"2040-12-30 00:00:00", "2040-12-31 12:00:00", "2041-01-02 23:59:58"})
        EXPECT_EQ(ModeAt(now), Normal) << now;
    EXPECT_EQ(ModeAt("2041-01-03 00:00:00"), HoldOpen);
}

TEST_F(Evaluation, OnlyFerdKeepsItsModeOnAHoliday) {
    Weekly(kMonday, {Lockdown, "08:00", "09:00"}, kCloud);
    Weekly(kMonday, {Lockdown, "10:00", "11:00"}, kFerd);
    Holiday({"2024-05-06", "2024-05-07"});
    EXPECT_EQ(ModeAt("2024-05-06 08:30:00"), Normal);
    EXPECT_EQ(status.GetScheduleInfoMode(), Lockdown);
    EXPECT_EQ(ModeAt("2024-05-06 10:30:00"), Lockdown);
    EXPECT_EQ(ModeAt("2025-05-05 08:30:00"), Lockdown);
}

TEST_F(Evaluation, AdjoiningHoldsAreChainedUntilSomethingOutranksThem) {
    Weekly(kMonday, {HoldOpen, "08:00", "12:00"});
    Weekly(kMonday, {HoldOpen, "12:00:01", "14:00"});
    Weekly(kMonday, {HoldOpen, "14:00:02", "15:00"});
    EXPECT_EQ(HeldUntil("2024-05-06 09:00:00"), "2024-05-06 14:00:00");

    Weekly(kSaturday, {HoldOpen, "18:00", "23:59:59"});
    Weekly(kSunday, {HoldOpen, "00:00", "06:00"});
    EXPECT_EQ(HeldUntil("2024-08-31 19:00:00"), "2024-09-01 06:00:00");
    OneTime("2024-09-01", {});
    EXPECT_EQ(HeldUntil("2024-08-31 19:00:00"), "2024-09-01 00:00:00");

    Weekly(kTuesday, {HoldOpen, "06:00", "08:00"});
    Weekly(kTuesday, {FirstCredentialIn, "08:00", "12:00"});
    Weekly(kTuesday, {HoldOpen, "12:00", "18:00"});
    Weekly(kTuesday, {Lockdown, "17:00", "17:30"}, kCloud);
    EXPECT_EQ(HeldUntil("2024-05-07 07:00:00"), "2024-05-07 08:00:00");
    EXPECT_EQ(HeldUntil("2024-05-07 09:00:00"), "2024-05-07 17:00:00");
}

TEST_F(Evaluation, AFirstCredentialHoldEndsWithItsOwnOccurrence) {
    for (const WeekDay day : {kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday})
        Weekly(day, {FirstCredentialIn, "00:00", "23:59:59"});
    EXPECT_EQ(HeldUntil("2030-01-01 23:59:50"), "2030-01-01 23:59:59");
    Weekly(kWednesday, {HoldOpen, "00:00", "06:00"}, kCloud);
    EXPECT_EQ(HeldUntil("2030-01-01 23:59:50"), "2030-01-02 06:00:00");
}

TEST_F(Evaluation, ALiftedLockdownReturnsAtTheNextEvaluationButAnEmergencyLasts) {
    Weekly(kMonday, {Lockdown, "08:00", "18:00"});
    ModeAt("2024-05-06 09:00:00");
    status.SetLockdownDisable(true);
    EXPECT_EQ(StateItem(), "0;1;0;-1");
    EXPECT_EQ(ModeAt("2024-05-06 10:00:00"), Lockdown);
    EXPECT_THAT(LogLines("changed lock down"), SizeIs(2));

    status.SetEmergencyTrig(true);
    EXPECT_EQ(ModeAt("2024-05-06 11:00:00"), Normal);
    EXPECT_THAT(LogLines("changed lock down"), SizeIs(2));
    status.SetEmergencyTrig(false);
    EXPECT_EQ(StateItem(), "3;1;0;-1");
}

TEST_F(Evaluation, SwitchingAHoldOffSparesManualAndFirstCredentialHolds) {
    status.SetHoldOpenDisable(true);
    for (const auto& [mode, manual, effective] : {std::tuple{HoldOpen, false, Normal},
                                                  {HoldOpen, true, HoldOpen},
                                                  {FirstCredentialIn, false, FirstCredentialIn},
                                                  {Lockdown, false, Lockdown}}) {
        status.SetScheduleInfo(mode, 1, ScheduleKind::Normal, kLocal, "");
        status.SetManualTermination(manual);
        EXPECT_EQ(status.GetDoorStatusMode(), effective);
    }
}

class ScheduledDoor : public DoorStation {
protected:
    void Reload() {
        Receive(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
        Advance(1s);
    }

    /// The door's mode and its relay's level: "1 1" is held open.
    static std::string State() {
        return Format("%d %d", static_cast<int>(GetRelayControl()->GetDoorStatusMode(0)),
                      GetRelayControl()->GetRelayStatus(0));
    }

    std::string StateAt(std::string_view time) {
        SetClock(time);
        Advance(1s);
        return State();
    }

    /// Looks at the door just after each full hour, and lists what has changed.
    std::vector<std::string> Watch(std::string_view from, int hours) {
        std::vector<std::string> changes;
        std::string last = State();
        for (int hour = 0; hour < hours; ++hour) {
            const int64_t time = ParseDateTime(from).value() + hour * kSecondsPerHour + 1;
            const std::string text = kt_get_timestring2(time, TimeText::DateAndTime);
            if (const std::string state = StateAt(text); std::exchange(last, state) != state)
                changes.push_back(text.substr(5, 11) + ' ' + state);
        }
        return changes;
    }
};

TEST_F(ScheduledDoor, FollowsAWeekOverALeapDayAndTheEndOfTheMonth) {
    SetClock("2024-02-26 00:00:00");
    for (const WeekDay day : {kMonday, kTuesday, kWednesday, kFriday})
        Weekly(day, {HoldOpen, "08:00", "17:00"});
    Routine({"20240201", "20240301"},
            {{Lockdown, "12:00", "13:00", kMonday},
             {HoldOpen, "22:00", "23:59:59", kThursday},
             {HoldOpen, "00:00", "02:00", kFriday},
             {HoldOpen, "10:00", "11:00", kSaturday}},
            kCloud);
    Holiday({"2024-02-27", "2024-02-27"});
    OneTime("2024-02-28", {{HoldOpen, "19:00", "21:00"}});
    Weekly(kSunday, {FirstCredentialIn, "09:00", "10:00"});
    Reload();

    EXPECT_THAT(Watch("2024-02-26 00:00:00", 7 * 24),
                ElementsAre("02-26 08:00 1 1", "02-26 12:00 3 0", "02-26 13:00 1 1", "02-26 17:00 0 0",  // Lockdown.
                            "02-28 19:00 1 1", "02-28 21:00 0 0",                                        // One-time.
                            "02-29 22:00 1 1", "03-01 02:00 0 0",                                        // Routine.
                            "03-01 08:00 1 1", "03-01 17:00 0 0", "03-03 09:00 2 0", "03-03 10:00 0 0"));
    EXPECT_THAT(RelayTimeline(1), SizeIs(10));
}

TEST_F(ScheduledDoor, StaysOpenThroughNewYearsMidnightAndClosesOnTime) {
    SetClock("2039-12-31 23:59:55");
    Weekly(kSaturday, {HoldOpen, "22:00", "23:59:59"});
    Weekly(kSunday, {HoldOpen, "00:00", "00:00:05"});
    Reload();
    Advance(15s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(500ms), ClosesAt(11s)));
}

TEST_F(ScheduledDoor, FollowsAClockThatIsSteppedEitherWay) {
    Weekly(kMonday, {HoldOpen, "08:00", "17:00"});
    Reload();
    EXPECT_EQ(State(), "1 1");
    EXPECT_EQ(StateAt("2024-01-15 07:00:00"), "0 0");
    EXPECT_EQ(StateAt("2031-01-06 16:00:00"), "1 1");
    EXPECT_EQ(StateAt("2024-01-14 16:00:00"), "0 0");
}

TEST_F(ScheduledDoor, RefusesCardsWhileItsScheduleLocksItDown) {
    AddUser({.id = "P1", .card = "00123456"});
    Weekly(kMonday, {Lockdown, "11:00", "13:00"});
    Reload();
    Swipe('A', "123456");
    EXPECT_EQ(StateAt("2024-01-15 13:00:01"), "0 0");
    EXPECT_THAT(RelayTimeline(1), IsEmpty());
    Swipe('A', "123456");
    Advance(1s);
    EXPECT_EQ(State(), "0 1");
}

}  // namespace
