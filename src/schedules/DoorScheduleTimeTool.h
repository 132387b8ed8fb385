#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/util/Time.h"

// Dates ("YYYY-MM-DD"), times ("HH:MM:SS") and date-times as text, which sort by time because every field has a fixed
// width. Week days run from 0 for Sunday. A text that cannot be read comes back as it was. No state; any thread.

/// Door schedules are laid out over this week and the next.
inline constexpr int kScheduleDays = 2 * kDaysPerWeek;
inline constexpr std::string_view kStartOfDay = "00:00:00";
/// As the end of a period it stands for the next midnight.
inline constexpr std::string_view kEndOfDay = "23:59:59";

/// Both ends are included.
struct DateRange {
    std::string start;
    std::string end;

    bool operator==(const DateRange&) const = default;
};

/// Carries overflowing fields over and recomputes the week day and the day of the year, whatever the time zone. False,
/// and the time as it was, for a year beyond what the calendar counts.
bool SafeMkTime(tm& time);
void TransCurTimeToTm(tm& time);

std::string GetCurDateTime();
std::string GetCurDate();
int GetCurWeek();

/// "2024-1-5" gives "2024-01-05".
std::string TransFormatDate(std::string_view date);
/// "8:5" gives "08:05:00".
std::string TransFormatTime(std::string_view time);
std::string GetFormatDateTime(std::string_view date, std::string_view time);

/// The minute of the day of a text that begins with "HH:MM".
std::optional<int> MinuteOfDay(std::string_view time);
/// Whether the time of day lies between two such texts, to the end of the last minute. It does not wrap midnight.
bool IsWithinMinutes(std::string_view begin, std::string_view end, const LocalMoment& now, WindowEffect effect);
/// Whether the moment lies between the start of the first date and the end of the last.
bool IsWithinDates(std::string_view first, std::string_view last, const LocalMoment& now, WindowEffect effect);
/// A date-time as local seconds, with `kEndOfDay` standing for the next midnight.
std::optional<int64_t> ScheduleSeconds(std::string_view dateTime);

bool IsDateInRange(std::string_view begin, std::string_view end, std::string_view date);

/// Whether a list of week days as digits ("135") holds this one.
constexpr bool ListsWeekDay(std::string_view days, int weekDay) {
    return days.find(static_cast<char>('0' + weekDay)) != std::string_view::npos;
}

/// The next day with this week day, today included, at that time. Empty for a negative week day.
std::string GetWeekDateTime(int weekDay, std::string_view time, std::string_view today = GetCurDate());
/// The `kScheduleDays` from this week's Sunday to next week's Saturday.
DateRange GetWeekDateRange(std::string_view today = GetCurDate());
/// Nothing when the ranges share no day.
std::optional<DateRange> GetIntersectionDateRange(const DateRange& a, const DateRange& b);

std::string IncrementDate(std::string_view date);
std::string IncrementSecond(std::string_view dateTime);
/// The start of the next day.
std::string IncrementDateTime(std::string_view dateTime);
int GetDateWeek(std::string_view date);
/// 29 February stays, even in a common year.
std::string ReplaceYearWithCurrentYear(std::string_view date, std::string_view today = GetCurDate());

/// Negative, 0 or positive, with `kEndOfDay` equal to the start of the next day.
int CompareDateTimeStrings(std::string_view a, std::string_view b);

/// Logs what these functions make of some samples, to check them on a new board.
void OnTestTimeFunction();
