// Every kind of window of local times that the device decides, on the days that summer time starts and ends.

#include <functional>

#include "access/AccessTimes.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "schedules/CardSchedule.h"
#include "schedules/RelaySchedule.h"
#include "schedules/ScheduleSegments.h"
#include "support/Platform.h"

namespace {

using LocalWindows = Platform;

/// A window from the start of one minute of a day to the end of another, as each kind of window writes it.
struct Window {
    std::string date;   ///< "YYYY-MM-DD"
    std::string begin;  ///< "HH:MM"
    std::string end;

    // The seconds are :00 at the start and :59 at the end, so the whole end minute belongs to the
    // window: an end of "02:05" still covers 02:05:59 and stops before 02:06:00.
    std::string BeginText() const { return date + ' ' + begin + ":00"; }
    std::string EndText() const { return date + ' ' + end + ":59"; }
    // Keeps the ten characters of the date and drops the hyphens, so "2026-10-25" becomes
    // "20261025", the form in which a range schedule takes its dates.
    std::string Compact(std::string_view text) const {
        std::string digits(text.substr(0, 10));
        std::erase(digits, '-');
        return digits;
    }
};

/// A door schedule's period of one mode.
std::function<bool(const Window&, const LocalMoment&)> Period(DoorMode mode) {
    // The mode is captured by value because the function lives on in kKinds after Period has
    // returned.
    return [mode](const Window& w, const LocalMoment& now) {
        return Segment{.begin = {w.BeginText()}, .end = {w.EndText()}, .mode = mode}.Holds(now);
    };
}

// Each row has a name for failure messages, the effect that picks the expected column in the test,
// and a function that writes the window in that kind's own format and asks the device's code about
// the given moment. A new kind takes part in all the cases as soon as it has a row here.
const struct {
    const char* name;
    WindowEffect effect;
    std::function<bool(const Window&, const LocalMoment&)> covers;
} kKinds[] = {
    {"user validity", WindowEffect::LetsIn,
     [](const Window& w, const LocalMoment& now) { return CheckValidTime(w.BeginText(), w.EndText(), now); }},
    {"key dates", WindowEffect::LetsIn,
     [](const Window& w, const LocalMoment& now) {
         // Only the two dates with their times are filled in; the key's week days and daily hours
         // stay empty.
         DOOR_KEY_T key{};
         CopyText(key.BeginDateTime, w.BeginText());
         CopyText(key.EndDateTime, w.EndText());
         return IsInKeyTimes(key, now);
     }},
    {"key hours", WindowEffect::LetsIn,
     [](const Window& w, const LocalMoment& now) {
         // All seven week days are on, so the hours alone decide. They are written without
         // seconds, and the end minute still has to count in full.
         DOOR_KEY_T key{.Week = {1, 1, 1, 1, 1, 1, 1}};
         CopyText(key.DailyBegin, w.begin);
         CopyText(key.DailyEnd, w.end);
         return IsInKeyTimes(key, now);
     }},
    {"daily schedule", WindowEffect::LetsIn,
     [](const Window& w, const LocalMoment& now) {
         NEW_DOOR_SCHEDULE_T schedule{.Type = AccessScheduleType::Daily};
         CopyText(schedule.Daily, w.begin + '-' + w.end);
         return OnCheckSchedule(schedule, now);
     }},
    {"range schedule", WindowEffect::LetsIn,
     [](const Window& w, const LocalMoment& now) {
         NEW_DOOR_SCHEDULE_T schedule{.Type = AccessScheduleType::Range};
         // The range begins and ends on the same day, as in "20261025-20261025", and the hours,
         // this time with seconds, narrow it to "00:00:00-02:05:59".
         CopyText(schedule.Date, w.Compact(w.date) + '-' + w.Compact(w.date));
         CopyText(schedule.Daily, w.begin + ":00-" + w.end + ":59");
         return OnCheckSchedule(schedule, now);
     }},
    {"holiday working hours", WindowEffect::LetsIn,
     [](const Window& w, const LocalMoment& now) { return CheckInHolidayWorkingHours(w.begin, w.end, now); }},
    {"card schedule", WindowEffect::LetsIn,
     [](const Window& w, const LocalMoment& now) {
         CARD_SCHEDULE_T schedule{.Type = CardScheduleType::Time};
         CopyText(schedule.TimeBegin, w.begin);
         CopyText(schedule.TimeEnd, w.end);
         // The check answers 0 for a schedule that holds, hence the comparison; the relay check in
         // the next row answers in the same way.
         return CCardSchedule::CheckCardScheduleTime(schedule, now) == 0;
     }},
    {"relay schedule", WindowEffect::LetsIn,
     [](const Window& w, const LocalMoment& now) {
         const RELAY_SCHEDULE_T schedule{.type = AccessScheduleType::Daily, .times = w.begin + '-' + w.end};
         return CRelaySchedule::CheckRelayScheduleTime(schedule, now) == 0;
     }},
    {"hold-open period", WindowEffect::LetsIn, Period(DoorMode::HoldOpen)},
    {"first-credential period", WindowEffect::LetsIn, Period(DoorMode::FirstCredentialIn)},
    {"normal period", WindowEffect::KeepsShut, Period(DoorMode::Normal)},
    {"lockdown period", WindowEffect::KeepsShut, Period(DoorMode::Lockdown)},
    {"plate window", WindowEffect::LetsIn,
     [](const Window& w, const LocalMoment& now) {
         // This row hands over the effect itself, together with the two parsed ends.
         return now.Within(ParseDateTime(w.BeginText()).value(), ParseDateTime(w.EndText()).value(),
                           WindowEffect::LetsIn);
     }},
};

// A window that lets in opens at the later and closes at the earlier of two moments that a local time names; one that
// keeps a door shut opens at the earlier and closes at the later. A local time that summer time skips is the first
// moment after it for both.
TEST_F(LocalWindows, AWindowThatLetsInNarrowsAndOneThatKeepsShutWidens) {
    // The windows inside a repeated hour show the rule best. In Berlin 02:10 names 00:10 and 01:10
    // UTC, and 02:20:59 names 00:20:59 and 01:20:59. A window that lets in would open at 01:10 and
    // close at 00:20:59, so it holds at no time. One that keeps shut runs from 00:10 to 01:20:59
    // UTC without a break, and so holds at 00:45 too, when clocks there read 02:45.
    const struct {
        ZoneChange zone;
        Window window;
        // Given in UTC because a local time can name two moments: 00:15 and 01:15 UTC both read
        // 02:15 in Berlin on 2026-10-25. For Lord Howe the UTC date is the day before the local
        // one.
        const char* utc;
        // The answer expected from kinds with the effect LetsIn. A window that ends at 02:05
        // closes for them at 00:05:59 UTC, the first time that Berlin reads 02:05:59, so 00:06:00
        // is already outside.
        bool letsIn;
        // The answer expected from kinds with the effect KeepsShut. The same window lasts for them
        // until 01:05:59 UTC, the second 02:05:59, so 01:05:30 is inside and 01:06:00 is not.
        bool keepsShut;
    } cases[] = {
        // Berlin repeats 02:00 to 03:00: 00:00 to 01:00 UTC in summer time, 01:00 to 02:00 in standard time.
        {zone::kBerlinBack, {"2026-10-25", "00:00", "02:05"}, "2026-10-25 00:05:30", true, true},
        {zone::kBerlinBack, {"2026-10-25", "00:00", "02:05"}, "2026-10-25 00:06:00", false, true},
        {zone::kBerlinBack, {"2026-10-25", "00:00", "02:05"}, "2026-10-25 01:00:03", false, true},
        {zone::kBerlinBack, {"2026-10-25", "00:00", "02:05"}, "2026-10-25 01:05:30", false, true},
        {zone::kBerlinBack, {"2026-10-25", "00:00", "02:05"}, "2026-10-25 01:06:00", false, false},
        {zone::kBerlinBack, {"2026-10-25", "02:30", "05:00"}, "2026-10-25 00:29:59", false, false},
        {zone::kBerlinBack, {"2026-10-25", "02:30", "05:00"}, "2026-10-25 00:30:00", false, true},
        {zone::kBerlinBack, {"2026-10-25", "02:30", "05:00"}, "2026-10-25 01:29:59", false, true},
        {zone::kBerlinBack, {"2026-10-25", "02:30", "05:00"}, "2026-10-25 01:30:00", true, true},
        {zone::kBerlinBack, {"2026-10-25", "02:10", "02:20"}, "2026-10-25 00:15:00", false, true},
        {zone::kBerlinBack, {"2026-10-25", "02:10", "02:20"}, "2026-10-25 00:45:00", false, true},
        {zone::kBerlinBack, {"2026-10-25", "02:10", "02:20"}, "2026-10-25 01:15:00", false, true},
        {zone::kBerlinBack, {"2026-10-25", "02:10", "02:20"}, "2026-10-25 01:21:00", false, false},
        {zone::kBerlinBack, {"2026-10-25", "01:00", "04:00"}, "2026-10-25 00:59:59", true, true},
        // Berlin skips 02:00 to 03:00 at 01:00 UTC.
        {zone::kBerlinForward, {"2026-03-29", "00:00", "02:30"}, "2026-03-29 00:59:59", true, true},
        {zone::kBerlinForward, {"2026-03-29", "00:00", "02:30"}, "2026-03-29 01:00:00", true, true},
        {zone::kBerlinForward, {"2026-03-29", "00:00", "02:30"}, "2026-03-29 01:00:01", false, false},
        {zone::kBerlinForward, {"2026-03-29", "02:30", "05:00"}, "2026-03-29 00:59:59", false, false},
        {zone::kBerlinForward, {"2026-03-29", "02:30", "05:00"}, "2026-03-29 01:00:00", true, true},
        // New York repeats 01:00 to 02:00: 05:00 to 06:00 UTC, then 06:00 to 07:00.
        {zone::kNewYorkBack, {"2026-11-01", "01:30", "03:00"}, "2026-11-01 05:30:00", false, true},
        {zone::kNewYorkBack, {"2026-11-01", "01:30", "03:00"}, "2026-11-01 06:30:00", true, true},
        {zone::kNewYorkBack, {"2026-11-01", "00:00", "01:20"}, "2026-11-01 06:10:00", false, true},
        {zone::kNewYorkBack, {"2026-11-01", "00:00", "01:20"}, "2026-11-01 06:21:00", false, false},
        // Lord Howe repeats half an hour, 01:30 to 02:00: 14:30 to 15:00 UTC, then 15:00 to 15:30.
        {zone::kLordHoweBack, {"2026-04-05", "00:00", "01:45"}, "2026-04-04 14:45:30", true, true},
        {zone::kLordHoweBack, {"2026-04-05", "00:00", "01:45"}, "2026-04-04 15:00:00", false, true},
        {zone::kLordHoweBack, {"2026-04-05", "00:00", "01:45"}, "2026-04-04 15:15:30", false, true},
        {zone::kLordHoweBack, {"2026-04-05", "01:45", "03:00"}, "2026-04-04 14:44:59", false, false},
        {zone::kLordHoweBack, {"2026-04-05", "01:45", "03:00"}, "2026-04-04 14:45:00", false, true},
        {zone::kLordHoweBack, {"2026-04-05", "01:45", "03:00"}, "2026-04-04 15:15:00", true, true},
        // Lord Howe skips 02:00 to 02:30 at 15:30 UTC.
        {zone::kLordHoweForward, {"2026-10-04", "02:10", "04:00"}, "2026-10-03 15:29:59", false, false},
        {zone::kLordHoweForward, {"2026-10-04", "02:10", "04:00"}, "2026-10-03 15:30:00", true, true},
    };
    for (const auto& [zone, window, utc, letsIn, keepsShut] : cases) {
        // The zone has to be set before the moment is made, since AtUtc is given no zone and the
        // moment also carries the local time.
        SetZone(zone);
        const LocalMoment now = LocalMoment::AtUtc(ParseDateTime(utc).value());
        for (const auto& [name, effect, covers] : kKinds) {
            // The effect of the kind picks the column. The message gives the moment in UTC and in
            // local time, because the local reading alone would not tell the two passes of a
            // repeated hour apart.
            EXPECT_EQ(covers(window, now), effect == WindowEffect::LetsIn ? letsIn : keepsShut)
                << name << ' ' << window.begin << '-' << window.end << " in " << zone.place << " at " << utc << " UTC, "
                << kt_get_timestring2(now.local, TimeText::Time) << " there";
        }
    }
}

}  // namespace
