/*
 * Works out until when a door that is being held open will stay so, and stores that end in the
 * door's status. It lists what the schedules hold from the start of the week of `today`, sorts
 * this by priority and walks it once, lengthening or cutting the current hold.
 */
#include "schedules/HoldDuration.h"

#include <algorithm>

#include "platform/util/Log.h"
#include "schedules/ScheduleSegments.h"

namespace {

/// One occurrence of a segment, of a day of one-time runs or of a holiday.
struct SCHEDULE_DATE_TIME_T {
    Moment begin;
    Moment end;
    DoorMode mode;
    int priority;
};
using Occurrences = std::vector<SCHEDULE_DATE_TIME_T>;

void AddSegments(Occurrences& occurrences, const std::vector<Segment>& segments) {
    for (const Segment& segment : segments) {
        // Drops a segment that ends before it begins; one that begins and ends in the same second
        // stays.
        if (segment.begin <= segment.end)
            occurrences.push_back({segment.begin, segment.end, segment.mode, segment.Priority()});
    }
}

void AddWholeDay(Occurrences& occurrences, std::string_view date, int priority) {
    occurrences.push_back({Moment::At(date, kStartOfDay), Moment::At(date, kEndOfDay), DoorMode::Normal, priority});
}

void BuildOneTimeRunsTimestamp(Occurrences& occurrences, const OneTimeRunsScheduleList& runs, std::string_view date) {
    for (const ONE_TIME_RUNS_DOOR_SCHEDULE_T& run : Linked(runs)) {
        if (!CoversDate(run, date))
            continue;
        AddSegments(occurrences, SegmentsOn(date, run));
        // Besides its segments, a run claims its whole day as Normal, so that it can cut off a
        // hold of lower priority even where it has no segment.
        AddWholeDay(occurrences, date, GetSchedulePriority(run.Kind, DoorMode::Normal, run.SourceType));
    }
}

Occurrences BuildScheduleDateTime(int doorId, std::string_view today) {
    const WeeklySchedules weekly(doorId);
    const OneTimeRunsScheduleList runs(cfg_get_one_time_runs_schedule_by_door_id(doorId, ScheduleKind::OneTimeRuns));
    Occurrences occurrences;
    std::string date = GetWeekDateRange(today).start;
    for (int day = 0; day < kScheduleDays; ++day, date = IncrementDate(date)) {
        AddSegments(occurrences, weekly.SegmentsOn(date));
        if (weekly.IsHoliday(date))
            AddWholeDay(occurrences, date, kHolidayPriority);
        BuildOneTimeRunsTimestamp(occurrences, runs, date);
    }
    return occurrences;
}

/// Lower priorities come first, so that each has the last word over those below it.
void SortScheduleTimestamp(Occurrences& occurrences) {
    // Within a priority the earlier begin must come first, so that adjoining holds chain in one
    // walk: a later one met too soon would not touch the end yet and would be passed over.
    std::ranges::stable_sort(occurrences, [](const SCHEDULE_DATE_TIME_T& a, const SCHEDULE_DATE_TIME_T& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.begin < b.begin;
    });
}

Moment EndOfHold(const DoorScheduleStatus& work, const Occurrences& occurrences) {
    const DoorMode mode = work.GetScheduleInfoMode();
    const int ownPriority = GetSchedulePriority(work.GetScheduleInfoType(), mode, work.GetScheduleInfoSourceType());
    const Moment from{work.GetValidDateTime().start};
    Moment until{work.GetValidDateTime().end};
    for (const SCHEDULE_DATE_TIME_T& other : occurrences) {
        const Moment next{IncrementSecond(until.text)};
        // A first credential's hold ends with its own occurrence: the next one waits for a credential of its own.
        if (other.mode == DoorMode::HoldOpen) {
            // Ends are inclusive, hence the extra second: a hold until 11:59:59 is carried on by
            // one from 12:00:00 to 17:59:59 and then ends at 17:59:59.
            if (other.begin <= next && next <= other.end)
                until = other.end;
        } else if (other.priority > ownPriority && from < other.begin && other.begin < next) {
            // In a hold from 08:00:00 to 17:59:59, an entry of higher priority that begins at
            // 12:00:00 moves the end to 12:00:00. One that began with the hold or before it does
            // not cut it.
            until = other.begin;
        }
    }
    return until;
}

}  // namespace

void OnCheckDurationTime(DoorScheduleStatus& work, std::string_view today) {
    const int doorId = work.GetDoorID();
    // Both early returns leave the duration in the status as it was.
    if (work.GetInHoliday())
        return kt_log_info("%s-%s-%d: doorId:%d, in holiday, not need check duration time\n", KT_HERE, doorId);
    if (!IsHoldingMode(work.GetScheduleInfoMode()))
        return kt_log_info("%s-%s-%d: doorId:%d, not in hold open, not need check duration time\n", KT_HERE, doorId);

    Occurrences occurrences = BuildScheduleDateTime(doorId, today);
    SortScheduleTimestamp(occurrences);
    const Moment end = EndOfHold(work, occurrences);
    work.SetDurationDateTime(end.text);
    kt_log_err("%s-%s-%d: doorID:%d, check duration time:%s\n", KT_HERE, doorId, end.text.c_str());
}
