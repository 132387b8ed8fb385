#include "schedules/DoorScheduleTimeTool.h"

#include <algorithm>
#include <cstdio>

#include "platform/util/Clock.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr size_t kDateTimeLength = std::string_view("YYYY-MM-DD HH:MM:SS").size();

/// Whatever follows the last field of the format is ignored.
std::optional<tm> Read(std::string_view text, const char* format) {
    tm time{};
    return strptime(std::string(text).c_str(), format, &time) ? std::optional(time) : std::nullopt;
}

std::optional<tm> ReadDate(std::string_view text) {
    return Read(text, "%Y-%m-%d");
}

std::optional<tm> ReadDateTime(std::string_view text) {
    return Read(text, "%Y-%m-%d %H:%M:%S");
}

std::string DateText(const tm& time) {
    return Format("%04d-%02d-%02d", time.tm_year + kTmBaseYear, time.tm_mon + 1, time.tm_mday);
}

std::string TimeOfDayText(const tm& time) {
    return Format("%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
}

void Assign(tm& time, const kt_parsed_time& parsed) {
    time.tm_sec = parsed.sec;
    time.tm_min = parsed.min;
    time.tm_hour = parsed.hour;
    time.tm_mday = parsed.day;
    time.tm_mon = parsed.mon;
    time.tm_year = parsed.year - kTmBaseYear;
    time.tm_wday = parsed.wday;
}

std::string AddDays(std::string_view date, int days) {
    std::optional<tm> time = ReadDate(date);
    if (!time)
        return std::string(date);
    time->tm_mday += days;
    return SafeMkTime(*time) ? DateText(*time) : std::string(date);
}

std::string Comparable(std::string_view dateTime) {
    dateTime = dateTime.substr(0, kDateTimeLength);
    return Contains(dateTime, kEndOfDay) ? IncrementDateTime(dateTime) : std::string(dateTime);
}

}  // namespace

bool SafeMkTime(tm& time) {
    const std::optional<int64_t> seconds = kt_time_encode(time);
    if (!seconds)
        return false;
    const kt_parsed_time parsed = kt_time_decode(*seconds);
    Assign(time, parsed);
    const int64_t newYear = kt_time_encode({.day = 1, .year = parsed.year}).value();
    time.tm_yday = static_cast<int>((*seconds - newYear) / kSecondsPerDay);
    return true;
}

void TransCurTimeToTm(tm& time) {
    Assign(time, kt_get_parsedtime());
    time.tm_isdst = -1;
}

std::string GetCurDateTime() {
    return kt_get_timestring(TimeText::DateAndTime);
}

std::string GetCurDate() {
    return kt_get_timestring(TimeText::Date);
}

int GetCurWeek() {
    return kt_get_parsedtime().wday;
}

std::string TransFormatDate(std::string_view date) {
    if (const std::optional<tm> time = ReadDate(date))
        return DateText(*time);
    kt_log_err("%s-%s-%d: Invalid date format: %s\n", KT_HERE, std::string(date).c_str());
    return std::string(date);
}

std::string TransFormatTime(std::string_view time) {
    for (const char* format : {"%H:%M:%S", "%H:%M"}) {
        if (const std::optional<tm> parsed = Read(time, format))
            return TimeOfDayText(*parsed);
    }
    kt_log_err("%s-%s-%d: Invalid time format: %s\n", KT_HERE, std::string(time).c_str());
    return std::string(time);
}

std::string GetFormatDateTime(std::string_view date, std::string_view time) {
    return TransFormatDate(date) + ' ' + TransFormatTime(time);
}

std::optional<int> MinuteOfDay(std::string_view time) {
    const std::optional<tm> parsed = Read(time, "%H:%M");
    return parsed ? std::optional(parsed->tm_hour * kMinutesPerHour + parsed->tm_min) : std::nullopt;
}

bool IsWithinMinutes(std::string_view begin, std::string_view end, const LocalMoment& now, WindowEffect effect) {
    const std::optional<int> first = MinuteOfDay(begin);
    const std::optional<int> last = MinuteOfDay(end);
    return first && last && now.WithinMinutes(*first, *last, effect);
}

bool IsWithinDates(std::string_view first, std::string_view last, const LocalMoment& now, WindowEffect effect) {
    const std::optional<int64_t> begin = ParseDateTime(GetFormatDateTime(first, kStartOfDay));
    const std::optional<int64_t> end = ParseDateTime(GetFormatDateTime(last, kEndOfDay));
    return begin && end && now.Within(*begin, *end, effect);
}

// A period may end at "24:00", which carries over into the next day.
std::optional<int64_t> ScheduleSeconds(std::string_view dateTime) {
    kt_parsed_time time;
    const std::string text = Comparable(dateTime);
    if (sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &time.year, &time.mon, &time.day, &time.hour, &time.min,
               &time.sec) < 5)
        return std::nullopt;
    --time.mon;
    return kt_time_encode(time);
}

bool IsDateInRange(std::string_view begin, std::string_view end, std::string_view date) {
    return TransFormatDate(begin) <= date && date <= TransFormatDate(end);
}

std::string GetWeekDateTime(int weekDay, std::string_view time, std::string_view today) {
    if (weekDay < 0) {
        kt_log_err("%s-%s-%d: invalid param\n", KT_HERE);
        return {};
    }
    const int days = weekDay - GetDateWeek(today);
    return AddDays(today, days < 0 ? days + kDaysPerWeek : days) + ' ' + std::string(time);
}

DateRange GetWeekDateRange(std::string_view today) {
    const std::string sunday = AddDays(today, -GetDateWeek(today));
    return {sunday, AddDays(sunday, kScheduleDays - 1)};
}

std::optional<DateRange> GetIntersectionDateRange(const DateRange& a, const DateRange& b) {
    const DateRange shared{std::max(TransFormatDate(a.start), TransFormatDate(b.start)),
                           std::min(TransFormatDate(a.end), TransFormatDate(b.end))};
    return shared.start <= shared.end ? std::optional(shared) : std::nullopt;
}

std::string IncrementDate(std::string_view date) {
    return AddDays(date, 1);
}

std::string IncrementSecond(std::string_view dateTime) {
    std::optional<tm> time = ReadDateTime(dateTime);
    if (!time)
        return std::string(dateTime);
    ++time->tm_sec;
    return SafeMkTime(*time) ? DateText(*time) + ' ' + TimeOfDayText(*time) : std::string(dateTime);
}

std::string IncrementDateTime(std::string_view dateTime) {
    return ReadDateTime(dateTime) ? IncrementDate(dateTime) + ' ' + std::string(kStartOfDay) : std::string(dateTime);
}

int GetDateWeek(std::string_view date) {
    std::optional<tm> time = ReadDate(date);
    return time && SafeMkTime(*time) ? time->tm_wday : 0;
}

std::string ReplaceYearWithCurrentYear(std::string_view date, std::string_view today) {
    std::optional<tm> time = ReadDate(date);
    if (!time)
        return std::string(date);
    time->tm_year = ToInt(today) - kTmBaseYear;
    return DateText(*time);
}

int CompareDateTimeStrings(std::string_view a, std::string_view b) {
    return Comparable(a).compare(Comparable(b));
}

void OnTestTimeFunction() {
    const DateRange weeks = GetWeekDateRange();
    kt_log_err("%s-%s-%d: now:%s weekday:%d weeks:%s-%s", KT_HERE, GetCurDateTime().c_str(), GetCurWeek(),
               weeks.start.c_str(), weeks.end.c_str());
    for (const char* date : {"2024-2-28", "2038-1-19", "2040-12-31"}) {
        const std::string lastSecond = GetFormatDateTime(date, kEndOfDay);
        kt_log_err("%s-%s-%d: %s weekday:%d next day:%s next second:%s this year:%s", KT_HERE, lastSecond.c_str(),
                   GetDateWeek(date), IncrementDate(date).c_str(), IncrementSecond(lastSecond).c_str(),
                   ReplaceYearWithCurrentYear(date).c_str());
    }
}
