#include "schedules/ScheduleSegments.h"

#include <algorithm>
#include <limits>

#include "platform/util/Clock.h"
#include "platform/util/Text.h"

namespace {

/// Normal schedules and the time records of dated ones name these fields alike.
template <class Record>
Segment Place(std::string_view date, const Record& record, int scheduleId, ScheduleKind kind, int sourceType) {
    return {.begin = Moment::At(date, TextOf(record.BeginTime)),
            .end = Moment::At(date, TextOf(record.EndTime)),
            .mode = record.Mode,
            .manualTermination = record.ManualTermination != 0,
            .scheduleId = scheduleId,
            .kind = kind,
            .source = sourceType};
}

}  // namespace

int GetSchedulePriority(ScheduleKind kind, DoorMode mode, int sourceType) {
    // Normal, HoldOpen, FirstCredentialIn, Lockdown.
    constexpr int kPriorities[2][2][4] = {
        {{0, 1, 2, 3}, {0, 4, 5, 6}},       // Weekly: local, platform.
        {{8, 9, 10, 11}, {12, 13, 14, 15}}  // One-time runs: local, platform.
    };
    const bool fromPlatform = sourceType == source::kCloud || sourceType == source::kFerd;
    const bool isKnown = mode >= DoorMode::Normal && mode <= DoorMode::Lockdown;
    return kPriorities[kind == ScheduleKind::OneTimeRuns][fromPlatform][isKnown ? static_cast<int>(mode) : 0];
}

std::optional<int64_t> Moment::OpensAt(WindowEffect effect) const {
    const std::optional<int64_t> local = ScheduleSeconds(text);
    return local ? std::optional(Clock::UtcOfWindowStart(std::chrono::seconds(*local), effect) / 1s) : std::nullopt;
}

std::optional<int64_t> Moment::ClosesAt(WindowEffect effect) const {
    const std::optional<int64_t> local = ScheduleSeconds(text);
    return local ? std::optional(Clock::UtcOfWindowEnd(std::chrono::seconds(*local), effect) / 1s) : std::nullopt;
}

std::optional<int64_t> Moment::EndsAt(WindowEffect effect) const {
    const std::optional<int64_t> closes = ClosesAt(effect);
    // The end of the day already stands for the next midnight.
    const bool endOfDay = text.ends_with(kEndOfDay);
    return closes ? std::optional(*closes + (endOfDay ? 0 : 1)) : std::nullopt;
}

WindowEffect Segment::Effect() const {
    switch (mode) {
    case DoorMode::HoldOpen:
    case DoorMode::FirstCredentialIn:
        return WindowEffect::LetsIn;
    case DoorMode::Normal:
    case DoorMode::Lockdown:
        return WindowEffect::KeepsShut;
    }
    return WindowEffect::KeepsShut;
}

bool Segment::Holds(const LocalMoment& now) const {
    const std::optional<int64_t> first = OpensAt();
    const std::optional<int64_t> last = ClosesAt();
    return first && last && *first <= now.utc && now.utc <= *last;
}

bool Segment::BeginsAfter(const LocalMoment& now) const {
    const std::optional<int64_t> first = OpensAt();
    return first && now.utc < *first;
}

bool CoversDate(const ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule, std::string_view date) {
    return std::ranges::any_of(Linked(schedule.pDates), [&](const ONE_TIME_RUNS_DATE_T& range) {
        return IsDateInRange(TextOf(range.BeginDate), TextOf(range.EndDate), date);
    });
}

std::vector<Segment> SegmentsOn(std::string_view date, const ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule) {
    const int weekDay = GetDateWeek(date);
    std::vector<Segment> segments;
    for (const ONE_TIME_RUNS_TIME_T& time : Linked(schedule.pTimes)) {
        if (schedule.EveryDay || time.WeekDay == weekDay)
            segments.push_back(Place(date, time, schedule.ID, schedule.Kind, schedule.SourceType));
    }
    return segments;
}

WeeklySchedules::WeeklySchedules(int doorId)
    : m_normal(cfg_get_normal_schedule_by_door_id(doorId)),
      m_routine(cfg_get_one_time_runs_schedule_by_door_id(doorId, ScheduleKind::Routine)),
      m_holidays(cfg_get_holiday_by_source_type_and_company(source::kAny, nullptr)) {}

std::vector<Segment> WeeklySchedules::SegmentsOn(std::string_view date) const {
    const int weekDay = GetDateWeek(date);
    std::vector<Segment> segments;
    for (const NORMAL_DOOR_SCHEDULE_T& normal : Linked(m_normal)) {
        if (normal.WeekDay == weekDay)
            segments.push_back(Place(date, normal, normal.ID, ScheduleKind::Normal, normal.SourceType));
    }
    for (const ONE_TIME_RUNS_DOOR_SCHEDULE_T& routine : Linked(m_routine)) {
        if (CoversDate(routine, date))
            std::ranges::move(::SegmentsOn(date, routine), std::back_inserter(segments));
    }
    return segments;
}

bool WeeklySchedules::IsHoliday(std::string_view date) const {
    return std::ranges::any_of(Linked(m_holidays), [&](const HOLIDAY_DATA_T& holiday) { return holiday.Covers(date); });
}

bool WeeklySchedules::IsHoliday(const LocalMoment& now, WindowEffect effect) const {
    return std::ranges::any_of(now.Days(effect),
                               [&](int64_t day) { return IsHoliday(kt_get_timestring2(day, TimeText::Date)); });
}

ValidPeriod WeeklySchedules::HolidayPeriod(const LocalMoment& now, WindowEffect effect) {
    ValidPeriod period{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    for (const int64_t day : {now.Today() - kSecondsPerDay, now.Today(), now.Today() + kSecondsPerDay}) {
        for (const Duration edge :
             {Clock::UtcOfWindowStart(std::chrono::seconds(day), effect),
              Clock::UtcOfWindowEnd(std::chrono::seconds(day + kSecondsPerDay - 1), effect) + 1s}) {
            const int64_t at = edge / 1s;
            if (at <= now.utc)
                period.from = std::max(period.from, at);
            else
                period.until = std::min(period.until, at);
        }
    }
    return period;
}
