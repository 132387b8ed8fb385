#include "access/AccessTimes.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "schedules/DoorScheduleTimeTool.h"

namespace {

/// Every window here admits a credential while it holds: a schedule, a validity, a key's times, and a holiday's working
/// hours, which lift the holiday.
constexpr WindowEffect kAdmits = WindowEffect::LetsIn;

/// A window that lacks an end holds nothing.
bool Within(const LocalMoment& now, std::optional<int64_t> begin, std::optional<int64_t> end) {
    return begin && end && now.Within(*begin, *end, kAdmits);
}

bool WithinMinutes(const LocalMoment& now, std::optional<int> first, std::optional<int> last) {
    return first && last && now.WithinMinutes(*first, *last, kAdmits);
}

/// "HH:MM" as a minute of the day. Seconds are ignored.
std::optional<int> ParseMinute(std::string_view text) {
    int hour = 0;
    int minute = 0;
    if (sscanf(std::string(text).c_str(), "%2d:%2d", &hour, &minute) != 2)
        return std::nullopt;
    return hour * kMinutesPerHour + minute;
}

/// A time of day that is missing, or lacks its seconds, counts as zero.
std::optional<int64_t> ParseMoment(std::string_view text, const char* format = "%4d-%2d-%2d %2d:%2d:%2d") {
    kt_parsed_time t;
    if (sscanf(std::string(text).c_str(), format, &t.year, &t.mon, &t.day, &t.hour, &t.min, &t.sec) < 3)
        return std::nullopt;
    --t.mon;
    return kt_time_encode(t);
}

std::optional<int64_t> ParseCompactMoment(std::string_view date, std::string_view time = {}) {
    return ParseMoment(std::string(date) + ' ' + std::string(time), "%4d%2d%2d %2d:%2d:%2d");
}

struct Range {
    std::string_view begin;
    std::string_view end;
};

Range SplitRange(std::string_view text) {
    const size_t dash = text.find('-');
    return {text.substr(0, dash), dash == std::string_view::npos ? std::string_view() : text.substr(dash + 1)};
}

bool CheckScheduleTime(const NEW_DOOR_SCHEDULE_T& schedule, const LocalMoment& now) {
    const std::string_view daily = TextOf(schedule.Daily);
    const auto [begin, end] = SplitRange(daily);
    return daily.empty() || WithinMinutes(now, ParseMinute(begin), ParseMinute(end));
}

/// No days is every day; the hours hold all the same.
bool CheckScheduleWeek(const NEW_DOOR_SCHEDULE_T& schedule, const LocalMoment& now) {
    const std::string_view days = TextOf(schedule.Weekly);
    return (days.empty() || ListsWeekDay(days, now.Parsed().wday)) && CheckScheduleTime(schedule, now);
}

/// Whole days from the first date to the last; no dates bound nothing.
bool WithinDates(std::string_view dates, const LocalMoment& now) {
    if (dates.empty())
        return true;
    const auto [first, last] = SplitRange(dates);
    const std::optional<int64_t> lastDay = ParseCompactMoment(last);
    return Within(now, ParseCompactMoment(first), lastDay ? std::optional(*lastDay + kSecondsPerDay - 1) : lastDay);
}

// Each field of a schedule bounds its times on its own: an empty one bounds nothing and leaves the others in force.

bool CheckScheduleDate(const NEW_DOOR_SCHEDULE_T& schedule, const LocalMoment& now) {
    return WithinDates(TextOf(schedule.Date), now) && CheckScheduleWeek(schedule, now);
}

/// From the first date at the first time to the last date at the last; without times, whole days, and without dates,
/// the times of every day.
bool CheckScheduleRange(const NEW_DOOR_SCHEDULE_T& schedule, const LocalMoment& now) {
    if (TextOf(schedule.Date).empty())
        return CheckScheduleTime(schedule, now);
    if (TextOf(schedule.Daily).empty())
        return WithinDates(TextOf(schedule.Date), now);
    const Range dates = SplitRange(TextOf(schedule.Date));
    const Range times = SplitRange(TextOf(schedule.Daily));
    return Within(now, ParseCompactMoment(dates.begin, times.begin), ParseCompactMoment(dates.end, times.end));
}

}  // namespace

bool OnCheckSchedule(const NEW_DOOR_SCHEDULE_T& schedule, const LocalMoment& now) {
    switch (schedule.Type) {
    case AccessScheduleType::Date:
        return CheckScheduleDate(schedule, now);
    case AccessScheduleType::Weekly:
        return CheckScheduleWeek(schedule, now);
    case AccessScheduleType::Daily:
        return CheckScheduleTime(schedule, now);
    case AccessScheduleType::Range:
        return CheckScheduleRange(schedule, now);
    }
    return false;
}

/// Neither bound is no window; a bound that is given holds on its own.
bool CheckValidTime(std::string_view start, std::string_view end, const LocalMoment& now) {
    // The day of `now` stands in for a bound that is not given.
    const std::optional<int64_t> first = start.empty() ? now.Today() : ParseMoment(start);
    const std::optional<int64_t> last = end.empty() ? now.Today() + kSecondsPerDay - 1 : ParseMoment(end);
    if ((start.empty() && end.empty()) || Within(now, first, last))
        return true;
    kt_log_info("[%s-%s-%d] not in valid time, time start = %s, time end = %s\n", KT_HERE, std::string(start).c_str(),
                std::string(end).c_str());
    return false;
}

bool CheckInHolidayWorkingHours(std::string_view begin, std::string_view end, const LocalMoment& now) {
    constexpr int kLastMinute = kSecondsPerDay / kSecondsPerMinute - 1;
    const std::optional<int> from = ParseMinute(begin);
    const std::optional<int> to = ParseMinute(end);
    if (!from || !to)
        return false;
    const bool working =
        *from < *to ? WithinMinutes(now, from, to) : WithinMinutes(now, from, kLastMinute) || WithinMinutes(now, 0, to);
    if (!working)
        return false;
    kt_log_info("[%s-%s-%d] in working hours, begin time = %s, end time = %s\n", KT_HERE, std::string(begin).c_str(),
                std::string(end).c_str());
    return true;
}

bool IsInKeyTimes(const DOOR_KEY_T& key, const LocalMoment& now) {
    const int daysSinceMonday = (now.Parsed().wday + kDaysPerWeek - 1) % kDaysPerWeek;
    if (key.Week[daysSinceMonday] != 1)
        return Within(now, ParseMoment(TextOf(key.BeginDateTime)), ParseMoment(TextOf(key.EndDateTime)));
    const std::string_view begin = TextOf(key.DailyBegin);
    const std::string_view end = TextOf(key.DailyEnd);
    const bool wholeDay = begin == end && (begin.empty() || begin == "00:00");
    return wholeDay || WithinMinutes(now, ParseMinute(begin), ParseMinute(end));
}
