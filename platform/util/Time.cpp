#include "platform/util/Time.h"

#include <algorithm>
#include <ctime>

#include "platform/util/Clock.h"
#include "platform/util/Text.h"

namespace {

constexpr int kTmYearBase = 1900;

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

kt_parsed_time kt_time_decode(int64_t seconds) {
    const time_t time = seconds;
    tm fields{};
    if (!gmtime_r(&time, &fields))
        return {};
    return {.wday = fields.tm_wday,
            .day = fields.tm_mday,
            .mon = fields.tm_mon,
            .year = fields.tm_year + kTmYearBase,
            .sec = fields.tm_sec,
            .min = fields.tm_min,
            .hour = fields.tm_hour};
}

int64_t kt_time_encode(const kt_parsed_time& time) {
    tm fields{.tm_sec = time.sec,
              .tm_min = time.min,
              .tm_hour = time.hour,
              .tm_mday = time.day,
              .tm_mon = time.mon,
              .tm_year = std::max(time.year, 0) - kTmYearBase};
    return timegm(&fields);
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
    const int64_t seconds = timegm(&fields);
    // Writing it out again catches loose forms, trailing text and days such as the 30th of February.
    if (kt_get_timestring2(seconds, TimeText::DateAndTime) != text)
        return std::nullopt;
    return seconds;
}
