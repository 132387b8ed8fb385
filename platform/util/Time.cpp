#include "platform/util/Time.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

#include "platform/util/Clock.h"
#include "platform/util/Text.h"

namespace {

using namespace std::chrono;

constexpr int kMonthsPerYear = 12;

/// Seconds since 1970 in 64 bits, whatever the width of `time_t`.
using SecondsAt = time_point<system_clock, duration<int64_t>>;
constexpr sys_days kFirstDay = year::min() / January / 1;
constexpr sys_days kLastDay = year::max() / December / 31;

int64_t FloorDivide(int64_t value, int64_t divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

Duration AsDuration(kt_time_val time) {
    return std::chrono::seconds(time.sec) + Duration(time.usec);
}

}  // namespace

int kt_get_uptime_seconds() {
    return static_cast<int>(Clock::Uptime() / 1s);
}

kt_time_val kt_gettimeofday() {
    const Duration now = Clock::WallTime();
    return {.sec = static_cast<uint32_t>(now / 1s), .usec = static_cast<int32_t>((now % 1s).count())};
}

kt_parsed_time kt_get_parsedtime() {
    return kt_time_decode(Clock::WallSeconds());
}

LocalMoment LocalMoment::Now() {
    return AtUtc(floor<seconds>(Clock::UtcTime()).count());
}

LocalMoment LocalMoment::AtUtc(int64_t utc) {
    return {.utc = utc, .local = floor<seconds>(Clock::LocalTimeAt(seconds(utc))).count()};
}

int64_t LocalMoment::Today() const {
    return FloorDivide(local, kSecondsPerDay) * kSecondsPerDay;
}

bool LocalMoment::Within(int64_t begin, int64_t end, WindowEffect effect) const {
    return Clock::UtcOfWindowStart(seconds(begin), effect) <= seconds(utc) &&
           seconds(utc) <= Clock::UtcOfWindowEnd(seconds(end), effect);
}

bool LocalMoment::WithinMinutes(int first, int last, WindowEffect effect) const {
    return Within(Today() + int64_t{first} * kSecondsPerMinute, Today() + (int64_t{last} + 1) * kSecondsPerMinute - 1,
                  effect);
}

std::vector<int64_t> LocalMoment::Days(WindowEffect effect) const {
    std::vector<int64_t> days;
    for (const int64_t day : {Today() - kSecondsPerDay, Today(), Today() + kSecondsPerDay}) {
        if (Within(day, day + kSecondsPerDay - 1, effect))
            days.push_back(day);
    }
    return days;
}

kt_parsed_time kt_time_decode(int64_t seconds) {
    const SecondsAt at{std::chrono::seconds(seconds)};
    const sys_days day = floor<days>(at);
    if (day < kFirstDay || day > kLastDay)
        return {};
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    return {.wday = static_cast<int>(weekday(day).c_encoding()),
            .day = static_cast<int>(static_cast<unsigned>(date.day())),
            .mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1,
            .year = static_cast<int>(date.year()),
            .sec = static_cast<int>(time.seconds().count()),
            .min = static_cast<int>(time.minutes().count()),
            .hour = static_cast<int>(time.hours().count())};
}

std::optional<int64_t> kt_time_encode(const kt_parsed_time& time) {
    // The month carries into the year; the day and the time of day then count from the first of that month.
    const int64_t years = FloorDivide(time.mon, kMonthsPerYear);
    const int64_t number = int64_t{std::max(time.year, 0)} + years;
    if (number < static_cast<int>(year::min()) || number > static_cast<int>(year::max()))
        return std::nullopt;
    const auto month = static_cast<int>(time.mon - years * kMonthsPerYear + 1);
    const SecondsAt at = sys_days(year(static_cast<int>(number)) / month / 1) + days(int64_t{time.day} - 1) +
                         hours(time.hour) + minutes(time.min) + std::chrono::seconds(time.sec);
    return at.time_since_epoch().count();
}

std::optional<int64_t> kt_time_encode(const tm& time) {
    return kt_time_encode({.day = time.tm_mday,
                           .mon = time.tm_mon,
                           .year = time.tm_year + kTmBaseYear,
                           .sec = time.tm_sec,
                           .min = time.tm_min,
                           .hour = time.tm_hour});
}

time_t ToTimeT(int64_t seconds) {
    return static_cast<time_t>(
        std::clamp<int64_t>(seconds, std::numeric_limits<time_t>::min(), std::numeric_limits<time_t>::max()));
}

int kt_get_subtimeint(kt_time_val start, kt_time_val end) {
    return static_cast<int>((AsDuration(end) - AsDuration(start)) / 1s);
}

std::string kt_get_subtimestring(kt_time_val start, kt_time_val end) {
    const int seconds = std::max(kt_get_subtimeint(start, end), 0);
    return Format("%02d:%02d:%02d", seconds / kSecondsPerHour, seconds % kSecondsPerHour / kSecondsPerMinute,
                  seconds % kSecondsPerMinute);
}

std::string kt_get_timestring(TimeText kind) {
    return kt_get_timestring2(Clock::WallSeconds(), kind);
}

std::string kt_get_timestring2(int64_t seconds, TimeText kind) {
    const kt_parsed_time at = kt_time_decode(seconds);
    const std::string date = Format("%04d-%02d-%02d", at.year, at.mon + 1, at.day);
    const std::string time = Format("%02d:%02d:%02d", at.hour, at.min, at.sec);
    if (kind == TimeText::DateAndTime)
        return date + ' ' + time;
    return kind == TimeText::Date ? date : time;
}

std::optional<int64_t> ParseDateTime(std::string_view text) {
    tm fields{};
    if (!strptime(std::string(text).c_str(), "%Y-%m-%d %H:%M:%S", &fields))
        return std::nullopt;
    const std::optional<int64_t> seconds = kt_time_encode(fields);
    // Writing it out again catches loose forms, trailing text and days such as the 30th of February.
    if (!seconds || kt_get_timestring2(*seconds, TimeText::DateAndTime) != text)
        return std::nullopt;
    return seconds;
}
