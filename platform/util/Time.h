#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Clock.h"

// Calendar helpers on top of `Clock`. All times are the device's local time, which `Clock` takes from the machine's
// zone; these helpers apply no zone of their own. Seconds are 64-bit and the calendar is worked out here, so that no
// date depends on the width of `time_t`.

/// A wall time as it travels in records between processes.
struct kt_time_val {
    uint32_t sec = 0;
    int32_t usec = 0;
};

struct kt_parsed_time {
    int wday = 0;  ///< 0 is Sunday.
    int day = 0;   ///< 1 to 31.
    int mon = 0;   ///< 0 to 11.
    int year = 0;
    int sec = 0;
    int min = 0;
    int hour = 0;
};

inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kMinutesPerHour = 60;
inline constexpr int kSecondsPerHour = kMinutesPerHour * kSecondsPerMinute;
inline constexpr int kSecondsPerDay = 24 * kSecondsPerHour;
inline constexpr int kDaysPerWeek = 7;

int kt_get_uptime_seconds();
kt_time_val kt_gettimeofday();
kt_parsed_time kt_get_parsedtime();
kt_parsed_time kt_time_decode(int64_t seconds);
/// The reverse of `kt_time_decode`. Fields out of range carry over, and `wday` is ignored. Nothing for a year beyond
/// what the calendar counts (32767).
std::optional<int64_t> kt_time_encode(const kt_parsed_time& time);
/// The year from which a `tm` counts its years.
inline constexpr int kTmBaseYear = 1900;
/// The same for a broken-down time of the C library; its weekday and day of the year are ignored.
std::optional<int64_t> kt_time_encode(const tm& time);
/// The nearest that a `time_t` holds, for a library call that takes one: a 32-bit one ends in January 2038.
time_t ToTimeT(int64_t seconds);

/// The whole seconds from `start` to `end`; negative when the clock was set back.
int kt_get_subtimeint(kt_time_val start, kt_time_val end);
/// The same as "HH:MM:SS", never negative.
std::string kt_get_subtimestring(kt_time_val start, kt_time_val end);

enum class TimeText {
    DateAndTime = 0,  ///< "2024-02-29 13:05:09"
    Date = 2,         ///< "2024-02-29"
    Time = 4,         ///< "13:05:09"
};
std::string kt_get_timestring(TimeText kind);  ///< Of the present time.
std::string kt_get_timestring2(int64_t seconds, TimeText kind);

/// A moment as the device tells it: the real time in UTC and the local time that it reads then, both in seconds since
/// 1970. Schedules, validity windows and holidays name local times but are decided on the real time, since in the hour
/// that the end of summer time repeats one local time is two moments.
struct LocalMoment {
    int64_t utc = 0;
    int64_t local = 0;

    static LocalMoment Now();
    static LocalMoment AtUtc(int64_t utc);

    kt_parsed_time Parsed() const { return kt_time_decode(local); }
    /// The local time of the midnight that began this moment's day.
    int64_t Today() const;
    /// Whether the moment lies in the window of local times from `begin` to `end`, both ends included, read by what
    /// the window does (see `WindowEffect`).
    bool Within(int64_t begin, int64_t end, WindowEffect effect) const;
    /// The same for a window from minute `first` of this moment's day to the end of minute `last`.
    bool WithinMinutes(int first, int last, WindowEffect effect) const;
    /// The local midnights of the days whose window of a whole day, read by `effect`, holds the moment: this moment's
    /// day, and for a window that keeps shut also the day across a midnight that summer time repeats or skips.
    std::vector<int64_t> Days(WindowEffect effect) const;
};

/// Reads "YYYY-MM-DD HH:MM:SS"; nothing for another form or a time that does not exist.
std::optional<int64_t> ParseDateTime(std::string_view text);
