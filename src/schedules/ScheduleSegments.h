#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/DoorSchedules.h"
#include "schedules/DoorScheduleStatus.h"
#include "schedules/DoorScheduleTimeTool.h"

/// A date-time that compares by the end-of-day rule.
struct Moment {
    std::string text;

    static Moment At(std::string_view date, std::string_view time) { return {GetFormatDateTime(date, time)}; }
    std::weak_ordering operator<=>(const Moment& other) const { return CompareDateTimeStrings(text, other.text) <=> 0; }
    /// The real time, in seconds since 1970, at which a window that opens or closes at this local time does so, by
    /// the rule of `LocalMoment::Within`. Nothing for a text that is no date-time.
    std::optional<int64_t> OpensAt(WindowEffect effect) const;
    std::optional<int64_t> ClosesAt(WindowEffect effect) const;
    /// The first real second after such a window that closes at this local time, which holds to the end of the second
    /// that it names.
    std::optional<int64_t> EndsAt(WindowEffect effect) const;
};

/// Among the segments that hold, the highest priority wins: one-time runs over the others, then a platform's over the
/// device's own, then by mode.
int GetSchedulePriority(ScheduleKind kind, DoorMode mode, int sourceType);

/// Above every weekly schedule and below every one-time run.
inline constexpr int kHolidayPriority = 7;

/// A stored time segment, placed on one day. As initialised here it stands for "no schedule".
struct Segment {
    Moment begin;
    Moment end;
    DoorMode mode = DoorMode::Normal;
    bool manualTermination = false;
    int scheduleId = 0;
    ScheduleKind kind = ScheduleKind::Normal;
    int source = source::kLocal;

    /// A segment that holds the door open lets in; a normal one, which overrides a hold of lower rank, and a lockdown
    /// keep it shut.
    WindowEffect Effect() const;
    std::optional<int64_t> OpensAt() const { return begin.OpensAt(Effect()); }
    std::optional<int64_t> ClosesAt() const { return end.ClosesAt(Effect()); }
    std::optional<int64_t> EndsAt() const { return end.EndsAt(Effect()); }
    /// Decided on the real time, as `LocalMoment::Within` decides a window of the segment's effect.
    bool Holds(const LocalMoment& now) const;
    bool BeginsAfter(const LocalMoment& now) const;
    int Priority() const { return GetSchedulePriority(kind, mode, source); }
};

bool CoversDate(const ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule, std::string_view date);

/// The segments of a schedule that covers the date, in the store's order.
std::vector<Segment> SegmentsOn(std::string_view date, const ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule);

/// The schedules of one door that repeat every week, and the holidays that suspend them, as they are stored now.
class WeeklySchedules {
public:
    explicit WeeklySchedules(int doorId);

    /// The normal segments and then the routine ones, each in the store's order.
    std::vector<Segment> SegmentsOn(std::string_view date) const;
    bool IsHoliday(std::string_view date) const;
    /// Whether a holiday covers the moment, its days read by `effect`.
    bool IsHoliday(const LocalMoment& now, WindowEffect effect) const;
    /// The real times around the moment over which the days that a holiday read by `effect` would cover stay the
    /// same, and with them the answer of `IsHoliday`.
    static ValidPeriod HolidayPeriod(const LocalMoment& now, WindowEffect effect);

private:
    NormalScheduleList m_normal;
    OneTimeRunsScheduleList m_routine;
    HolidayList m_holidays;
};
