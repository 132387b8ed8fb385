/*
 * Checks the helpers that calculate with dates and times as text, then the relay and card
 * schedules that rest on such times. The schedule tests store schedules through the configuration
 * functions, put their ids into a relay's settings or a key, set the clock, and read either the
 * check's answer or the moments at which relays moved. Schedules are stored before the ids that
 * name them, because the device drops ids without a schedule. The tests of an upgraded device seed
 * relay schedules before the boot and expect it to turn them into door schedules exactly once,
 * even when the disk is cut off halfway.
 */
#include "common/items/Relays.h"
#include "common/items/Schedules.h"
#include "platform/config/Config.h"
#include "platform/config/DoorSchedules.h"
#include "platform/config/Store.h"
#include "platform/device/Device.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "schedules/CardSchedule.h"
#include "schedules/RelaySchedule.h"
#include "support/DoorStation.h"
#include "support/PowerCut.h"
#include "support/StoreWriter.h"

namespace {

using enum AccessScheduleType;

using TimeTools = Platform;

/// The process's time zone while it lives; then the one that it had.
class TimeZone {
public:
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned. The C library takes over the new zone at tzset.
    explicit TimeZone(const char* zone) {
        if (const char* before = getenv("TZ"))
            m_before = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A variable that was not set is removed again instead of being set to an empty text, which
    // would be a different state of the environment.
    ~TimeZone() {
        if (m_before)
            setenv("TZ", m_before->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back when it is destroyed, while the original still needs the
    // new one.
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    // Empty when TZ was not set at all.
    std::optional<std::string> m_before;
};

TEST_F(TimeTools, StepOverMonthEndsLeapDaysAndTheYear2038InAnyZone) {
    // Central European rules: clocks skip 02:00 to 03:00 on the last Sunday of March. The steps
    // below must follow the calendar and not the zone, so 2024-03-31 01:59:59 is followed by
    // 02:00:00 although no clock there shows it.
    const TimeZone centralEurope("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(IncrementDate("2024-02-28"), "2024-02-29");
    // 2100 is no leap year, since a century is one only when 400 divides it.
    EXPECT_EQ(IncrementDate("2100-02-28"), "2100-03-01");
    EXPECT_EQ(IncrementSecond("2024-03-31 01:59:59"), "2024-03-31 02:00:00");
    // 03:14:07 is the last second that a signed 32-bit count of seconds since 1970 can hold.
    EXPECT_EQ(IncrementSecond("2038-01-19 03:14:07"), "2038-01-19 03:14:08");
    // This step goes to the start of the next day and drops the time of day, 13:45:10.
    EXPECT_EQ(IncrementDateTime("2040-12-31 13:45:10"), "2041-01-01 00:00:00");
    EXPECT_EQ(GetDateWeek("2040-12-25"), 2);

    // Fields beyond their range carry over. Day 60 of January 2040 is 29 February, and 23:61 on it
    // is 00:01 on 1 March: month 2 counted from 0, a Thursday, with 60 days of the year before it.
    tm time{.tm_min = 61, .tm_hour = 23, .tm_mday = 60, .tm_year = 140};
    EXPECT_TRUE(SafeMkTime(time));
    EXPECT_EQ(std::tie(time.tm_mon, time.tm_mday, time.tm_min, time.tm_wday, time.tm_yday), std::tuple(2, 1, 1, 4, 60));
    // Years count from 1900, so this is the year 41900. It is refused, and the fields keep what
    // they held.
    tm beyond{.tm_mday = 1, .tm_year = 40'000};
    EXPECT_FALSE(SafeMkTime(beyond));
    EXPECT_EQ(std::tie(beyond.tm_year, beyond.tm_mon, beyond.tm_mday), std::tuple(40'000, 0, 1));
}

TEST_F(TimeTools, PadWhatTheyCanReadAndLeaveTheRest) {
    // The day comes from the first text and the time from the second; the 10:00:00 in the first is
    // dropped.
    EXPECT_EQ(GetFormatDateTime("2024-1-5 10:00:00", "8:5"), "2024-01-05 08:05:00");
    EXPECT_FALSE(Logged("Invalid"));
    // Neither part can be read: the date has no hyphens and the hour 24 is out of range. Both come
    // back unchanged, joined by a space, and this one call logs two lines.
    EXPECT_EQ(GetFormatDateTime("20240105", "24:00"), "20240105 24:00");
    EXPECT_THAT(LogLines("Invalid"), SizeIs(2));
    EXPECT_EQ(IncrementSecond("2024-01-05 24:00"), "2024-01-05 24:00");
}

TEST_F(TimeTools, TakeTheLastSecondForMidnight) {
    // The two count as equal, so a period that ends at 23:59:59 meets one that starts at midnight
    // without a gap. A second to either side compares as usual.
    EXPECT_EQ(CompareDateTimeStrings("2024-05-31 23:59:59", "2024-06-01 00:00:00"), 0);
    EXPECT_GT(CompareDateTimeStrings("2024-05-31 23:59:59", "2024-05-31 23:59:58"), 0);
    EXPECT_LT(CompareDateTimeStrings("2024-05-31 23:59:59", "2024-06-01 00:00:01"), 0);
}

TEST_F(TimeTools, FindWeeksAndSharedDays) {
    // The range covers two weeks, from the Sunday that starts the current week to the Saturday of
    // the next. The three days are the first, a middle and the last one of a week that spans the
    // new year.
    for (const char* today : {"2024-12-29", "2025-01-01", "2025-01-04"})
        EXPECT_EQ(GetWeekDateRange(today), (DateRange{"2024-12-29", "2025-01-11"})) << today;
    EXPECT_EQ(GetWeekDateTime(1, "01:00:00"), "2024-01-15 01:00:00");
    // Sunday is day 0 but closes the week here: it gives the 21st, after Monday the 15th, and not
    // the 14th.
    EXPECT_EQ(GetWeekDateTime(0, "01:00:00"), "2024-01-21 01:00:00");
    // Only the year is replaced, so the day stays 29 even in a year without a 29 February.
    EXPECT_EQ(ReplaceYearWithCurrentYear("2024-02-29", "2025-06-01"), "2025-02-29");
    // The ends are compared as dates. As text "2040-12-6" would sort after "2040-12-25" and win as
    // the later start.
    EXPECT_EQ(GetIntersectionDateRange({"2040-12-25", "2041-1-10"}, {"2040-12-6", "2041-01-05"}),
              (DateRange{"2040-12-25", "2041-01-05"}));
    EXPECT_FALSE(GetIntersectionDateRange({"2024-01-01", "2024-01-02"}, {"2024-01-03", "2024-01-04"}));
}

// Writes a relay schedule as the door schedule row that the device keeps for it. A failed
// assertion here leaves only this helper, and the calling test goes on.
void Store(int id, int sourceType, const RELAY_SCHEDULE_T& from) {
    NEW_DOOR_SCHEDULE_T schedule{.ID = id, .SourceType = sourceType, .Type = from.type};
    CopyText(schedule.Name, from.name);
    CopyText(schedule.Date, from.dates);
    CopyText(schedule.Weekly, from.weekDays);
    CopyText(schedule.Daily, from.times);
    ASSERT_EQ(cfg_add_schedules(&schedule), 0);
}

using RelaySchedules = DoorStation;

TEST_F(RelaySchedules, MatchByDateWeekDayAndMinute) {
    struct Case {
        RELAY_SCHEDULE_T schedule;
        const char* now;  // 2024-01-15 is a Monday.
        bool holds;
    };
    // The end minute counts in full, with or without seconds: 17:00:59 is inside and 17:01:00 is
    // not. Hours that run past midnight do not hold at 23:00, while absent hours mean the whole
    // day. Week days are digits in any order, Monday being 1, so "531" holds on Monday the 15th
    // and not on Sunday the 14th. Hours limit a Date schedule but not a Weekly one, and a Range
    // does not hold for a relay.
    const Case cases[] = {
        {{.type = Daily, .times = "08:00-17:00"}, "2024-01-15 07:59:59", false},
        {{.type = Daily, .times = "08:00-17:00"}, "2024-01-15 17:00:59", true},
        {{.type = Daily, .times = "08:00:00-17:00:00"}, "2024-01-15 17:01:00", false},
        {{.type = Daily, .times = "22:00-06:00"}, "2024-01-15 23:00:00", false},
        {{.type = Daily, .times = "-"}, "2024-01-15 00:00:00", false},
        {{.type = Daily}, "2024-01-15 03:00:00", true},
        {{.type = Weekly, .weekDays = "531"}, "2024-01-15 03:00:00", true},
        {{.type = Weekly, .weekDays = "531"}, "2024-01-14 03:00:00", false},
        {{.type = Weekly, .times = "08:00-09:00"}, "2024-01-15 03:00:00", true},
        {{.type = Date, .dates = "20231201-20240131"}, "2024-01-31 23:59:59", true},
        {{.type = Date, .dates = "20231201-20240131"}, "2024-02-01 00:00:00", false},
        {{.type = Date, .dates = "20231201-20240131", .times = "08:00-09:00"}, "2024-01-15 03:00:00", false},
        {{.type = Range}, "2024-01-15 03:00:00", false},
    };
    int id = 0;
    for (const auto& [schedule, now, holds] : cases) {
        Store(++id, source::kCloud, schedule);
        // Each case gets an id of its own, so an earlier schedule cannot answer for a later one.
        Set(item::kCloudRelayScheduleIds[0], std::to_string(id));
        SetClock(now);
        EXPECT_EQ(GetRelayScheduleInstance()->CheckRelaySchedule(0, true), holds ? 0 : -1) << "case " << id;
    }
}

TEST_F(RelaySchedules, DropIdsThatNameNoSchedule) {
    // Stored for the local source only, so the same id in the cloud list names nothing and is
    // dropped there.
    Store(3, source::kLocal, {});
    item::kCloudRelayScheduleIds[1].Set("3/");
    // Of the four parts only 3 stays: x is no number, the third is empty, and no schedule 7 is
    // stored.
    Set(item::kLocalRelayScheduleIds[1], "3/x//7");
    EXPECT_EQ(item::kLocalRelayScheduleIds[1].Get(), "3/");
    EXPECT_EQ(item::kCloudRelayScheduleIds[1].Get(), "");
    EXPECT_TRUE(Logged("pszParam = x"));
}

/// The ids that the device drops are saved at once, so that the ids that another process saves and announces later,
/// such as none, are what the door follows, for either source.
TEST_F(RelaySchedules, IdsThatAnotherProcessSavesAfterTheDeviceDroppedSomeAreRead) {
    const std::pair<int, TextItem> cases[] = {{source::kLocal, item::kLocalRelayScheduleIds[1]},
                                              {source::kCloud, item::kCloudRelayScheduleIds[1]}};
    for (const auto& [source, ids] : cases) {
        Store(3, source, {});
        Set(ids, "3/7/");
        ASSERT_EQ(ids.Get(), "3/") << "source " << source;
        Settle();
        StoreWriter other(DevicePath(kConfigDatabasePath));
        // Reads the saved row itself. The value in the device's memory could be right while the
        // row still held "3/7/".
        EXPECT_EQ(other.Stored(ids.section, ids.key), "3/") << "source " << source;
        other.Save(ids.section, ids.key, "");
        Announce();
        EXPECT_EQ(ids.Get(), "") << "source " << source;
    }
}

TEST_F(RelaySchedules, FromTheCloudHoldDoorsOpenExceptOnHolidays) {
    Store(4, source::kCloud, {.type = Daily, .times = "08:00-17:00"});
    // The holiday's company is a made-up one, and the holiday still has to close the door.
    const HOLIDAY_DATA_T holiday{.Begin = "2024-01-16", .End = "2024-01-16", .CompanyUUID = "any company's"};
    cfg_add_holiday(&holiday);
    // These are indexes from 0: index 1 is relay 2 in the timeline, and index 4 is output E.
    for (const int relay : {1, 4}) {
        item::kCloudRelayScheduleEnabled[relay].Set(1);
        item::kCloudRelayScheduleIds[relay].Set("4/");
    }
    Announce();
    Advance(1s);
    // Noon lies within 08:00 to 17:00, so only the holiday can close the door.
    SetClock("2024-01-16 12:00:00");
    Advance(1s);
    EXPECT_THAT(RelayTimeline(2), ElementsAre(OpensAt(500ms), ClosesAt(1500ms)));
    EXPECT_EQ(MovedRelays(), "2") << "output E is no door";
}

TEST_F(RelaySchedules, AWindowOpensAtItsLocalTimeOnTheDaySummerTimeBegins) {
    SetZone(zone::kBerlinForward);
    item::kCloudRelayScheduleEnabled[0].Set(1);
    int id = 3;
    // The second starts in the hour that does not exist that day, and opens at its end.
    for (const char* window : {"03:00-03:30", "02:30-03:30"}) {
        // One minute before the clocks jump from 02:00 to 03:00. Both windows must open after 60
        // s: 03:00 is reached then, and 02:30, which is skipped, counts as 03:00 too. Two minutes
        // on, the clock reads 03:01.
        SetClock("2026-03-29 01:59:00");
        Store(++id, source::kCloud, {.type = Daily, .times = window});
        item::kCloudRelayScheduleIds[0].Set(std::to_string(id) + "/");
        Announce();
        // Restarted after the change is announced, so that the 60 s count from 01:59:00.
        RestartTimeline();
        Advance(2min);
        EXPECT_EQ(kt_get_timestring(TimeText::Time), "03:01:00");
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(60s))) << window;
        // Takes the window away and gives the device a second to act on it, so that the next round
        // starts with the door closed.
        item::kCloudRelayScheduleIds[0].Set("");
        Announce();
        Advance(1s);
    }
}

// A station that finds relay schedules in its configuration when it boots, as a device does after
// an upgrade.
class UpgradedDevice : public DoorStation {
protected:
    void BeforeBoot() override {
        Store(1, source::kLocal, {.type = Weekly, .weekDays = "135", .times = "07:30-12:00"});
        Store(2, source::kLocal, {.type = Daily, .times = "00:00-00:00"});
        Store(3, source::kLocal, {Date, "Spring", "20240301-20240531", "6", "10:00-11:00"});
        // Relays 0 and 2 share a list in which 1002 names no stored schedule; relay 1 has a list
        // without the closing slash. Relay 2 is not enabled below, so nothing may be converted for
        // it.
        for (const int relay : {0, 1, 2})
            item::kLocalRelayScheduleIds[relay].Set(relay == 1 ? "3" : "1/2/1002/");
        item::kLocalRelayScheduleEnabled[0].Set(1);
        item::kLocalRelayScheduleEnabled[1].Set(1);
        // For relay 1 these two settings must come out as the mode FirstCredentialIn and as manual
        // termination.
        item::kRelayScheduleActivation[1].Set(1);
        item::kRelayScheduleTermination[1].Set(1);
    }

    // Doors count from 1 here, so relay 0 is door 1. The texts are copies and outlive the list
    // they are made from.
    static std::vector<std::string> NormalSchedules(int door) {
        const NormalScheduleList list(cfg_get_normal_schedule_by_door_id(door));
        std::vector<std::string> texts;
        for (const NORMAL_DOOR_SCHEDULE_T& s : Linked(list))
            texts.push_back(Format("%d %s-%s", s.WeekDay, s.BeginTime, s.EndTime));
        return texts;
    }
};

TEST_F(UpgradedDevice, ConvertsItsRelaySchedulesOnce) {
    Advance(1s);
    EXPECT_EQ(devctrl_get_relay(0), 1);
    // The second boot finds the conversion done. Were it repeated, each row below would appear
    // twice.
    Restart();
    // The week days "135" become one row each. The end gains ":59" to keep its whole minute, and
    // the empty period 00:00-00:00 of schedule 2 leaves no row.
    EXPECT_THAT(NormalSchedules(1), ElementsAre("1 07:30-12:00:59", "3 07:30-12:00:59", "5 07:30-12:00:59"));
    EXPECT_THAT(NormalSchedules(3), IsEmpty()) << "its switch is off";

    const OneTimeRunsScheduleList routine(cfg_get_one_time_runs_schedule_by_door_id(2, ScheduleKind::Routine));
    // Exactly one schedule, with its dates and times present, before they are dereferenced below.
    ASSERT_TRUE(routine && !routine->next && routine->pDates && routine->pTimes);
    EXPECT_EQ(Format("%s %s %s", routine->Name, routine->pDates->BeginDate, routine->pDates->EndDate),
              "Spring 2024-03-01 2024-05-31");
    EXPECT_EQ(std::tie(routine->pTimes->Mode, routine->pTimes->WeekDay, routine->pTimes->ManualTermination),
              std::tuple(DoorMode::FirstCredentialIn, 6, 1));
}

/// A cut at any row change of the conversion, or a restart in it, leaves the old relay schedules to convert again,
/// or the door schedules whole: never some of them twice.
TEST_F(UpgradedDevice, ConvertsItsRelaySchedulesOnceAfterAPowerCutInTheConversion) {
    DiskCut cut;
    Restart();
    cut.Watch({"/config/doorphone.db"},
              {"normal_door_schedules", "dated_door_schedules", "door_schedule_dates", "door_schedule_times"});
    // Takes away the flag file, the conversion's own record and the schedules it made, so that the
    // next boot converts again.
    const auto asBeforeTheUpgrade = [] {
        ASSERT_TRUE(RemoveFile("/config/Door/Key/doorschedule.trans.flag"));
        ASSERT_EQ(ConfigStore().Write([](Database& db) {
            db.Run("DELETE FROM door_schedule_conversion");
            db.Run("DELETE FROM normal_door_schedules");
            db.Run("DELETE FROM dated_door_schedules");
        }),
                  0);
    };
    // Each round lets the disk take one more row change before the cut. The loop ends by itself at
    // the first round that is not cut off, when each point in the conversion has been tried.
    for (int changes = 0;; ++changes) {
        SCOPED_TRACE(Format("cut after %d row changes", changes));
        Restart([&] {
            // The reset comes before the cut is armed, since its deletions touch watched tables
            // and would use up the allowed changes.
            asBeforeTheUpgrade();
            cut.After(changes);
        });
        Advance(1s);
        // The disk works again from here, and the restart that follows must finish or repeat what
        // the cut left.
        const bool cutOff = cut.Lift();
        Restart();
        Advance(1s);

        EXPECT_THAT(NormalSchedules(1), ElementsAre("1 07:30-12:00:59", "3 07:30-12:00:59", "5 07:30-12:00:59"));
        const OneTimeRunsScheduleList routine(cfg_get_one_time_runs_schedule_by_door_id(2, ScheduleKind::Routine));
        EXPECT_TRUE(routine && !routine->next) << "door 2 has its one routine schedule";
        if (!cutOff)
            break;
    }
}

using CardSchedules = Platform;

TEST_F(CardSchedules, LetAKeyPassWhenAnyOfItsSchedulesHolds) {
    // One hexadecimal digit for each day, with two zeros for the weekend; the cases check Monday,
    // Friday, Saturday and Sunday.
    constexpr uint32_t kMondayToFriday = 0x1111100;
    // Three of these have edges: number 3 has no days set and holds even outside its hours, number
    // 5 runs past midnight and does not hold at 23:00, and number 6 has no end and so sets no
    // limit.
    for (const CARD_SCHEDULE_T& schedule : std::initializer_list<CARD_SCHEDULE_T>{
             {1, CardScheduleType::Time, 0, "", "", "08:00", "17:00"},
             {2, CardScheduleType::Days, kMondayToFriday, "", "", "08:00", "17:00"},
             {3, CardScheduleType::Days, 0, "", "", "08:00", "17:00"},
             {4, CardScheduleType::Dates, 0, "2023-11-20", "2024-02-10", "08:00", "17:00"},
             {5, CardScheduleType::Time, 0, "", "", "22:00", "06:00"},
             {6, CardScheduleType::Time, 0, "", "", "08:00", ""},
         })
        ASSERT_EQ(cfg_add_cardschedules(&schedule), 0);

    struct Case {
        // The first two modes decide without the schedules: 5 does not hold at noon and the key
        // passes, 1 holds then and the key is refused.
        KeyScheduleMode mode;
        // Unused places are 0, and a 0 ends the list. With {5, 0, 6} schedule 6 is not reached and
        // the key is refused, while in {9, 5, 6} the unknown 9 is passed over and 6 lets it pass.
        std::array<int, 3> ids;
        const char* now;  // 2024-01-15 is a Monday.
        bool passes;
    };
    const Case cases[] = {
        {kKeyAlwaysAllowed, {5}, "2024-01-15 12:00:00", true},
        {kKeyNeverAllowed, {1}, "2024-01-15 12:00:00", false},
        {kKeyBySchedule, {1}, "2024-01-15 17:00:59", true},
        {kKeyBySchedule, {1}, "2024-01-15 17:01:00", false},
        {kKeyBySchedule, {2}, "2024-01-15 12:00:00", true},
        {kKeyBySchedule, {2}, "2024-01-19 12:00:00", true},
        {kKeyBySchedule, {2}, "2024-01-20 12:00:00", false},
        {kKeyBySchedule, {2}, "2024-01-21 12:00:00", false},
        {kKeyBySchedule, {3}, "2024-01-21 03:00:00", true},
        {kKeyBySchedule, {4}, "2024-01-15 12:00:00", true},
        {kKeyBySchedule, {4}, "2024-01-15 03:00:00", false},
        {kKeyBySchedule, {4}, "2024-02-11 12:00:00", false},
        {kKeyBySchedule, {5}, "2024-01-15 23:00:00", false},
        {kKeyBySchedule, {9, 5, 6}, "2024-01-15 03:00:00", true},
        {kKeyBySchedule, {5, 0, 6}, "2024-01-15 03:00:00", false},
    };
    for (const auto& [mode, ids, now, passes] : cases) {
        const DOOR_KEY_T key{.ScheduleMode = mode, .ScheduleID = {ids[0], ids[1], ids[2]}};
        SetClock(now);
        EXPECT_EQ(CCardSchedule::CheckCardStatus(key), passes ? 0 : -1) << "schedule " << ids[0] << " at " << now;
    }
}

}  // namespace
