#include "schedules/DoorScheduleHandler.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "common/Message.h"
#include "common/messages/Door.h"
#include "events/DoorOperationEventControl.h"
#include "platform/util/Clock.h"
#include "platform/util/Log.h"
#include "schedules/HoldDuration.h"
#include "schedules/ScheduleSegments.h"

namespace {

struct Now {
    std::string date;
    Moment moment;
    LocalMoment instant;
};

/// The segment that governs the door, and between which moments that stays so.
struct Choice {
    Segment segment;
    Moment validStart;
    Moment validEnd;
    /// The first real second, since 1970, at which the choice no longer stands: where a segment closes or the next one
    /// opens, each read by its own effect.
    int64_t validUntil = 0;

    void EndAtBegin(const Segment& next) {
        if (const std::optional<int64_t> at = next.OpensAt(); at && *at < validUntil)
            std::tie(validEnd, validUntil) = std::tuple(next.begin, *at);
    }
    void EndAtEnd(const Segment& segment) {
        if (const std::optional<int64_t> at = segment.EndsAt(); at && *at < validUntil)
            std::tie(validEnd, validUntil) = std::tuple(segment.end, *at);
    }
    /// The start is when the door was evaluated, or a segment's start that had come by then: of two moments that it
    /// names, the first, which is where the widest reading opens.
    ValidPeriod Period() const {
        const std::optional<int64_t> from = ScheduleSeconds(validStart.text);
        if (!from)
            return {};
        return {Clock::UtcOfWindowStart(std::chrono::seconds(*from), WindowEffect::KeepsShut) / 1s, validUntil};
    }
};

constexpr ValidPeriod kAlways{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};

bool EndsBeforeItBegins(const Segment& segment) {
    if (segment.begin <= segment.end)
        return false;
    kt_log_err("%s-%s-%d: invalid time continue, schedule id:%d\n", KT_HERE, segment.scheduleId);
    return true;
}

std::vector<Segment> WithoutInvalid(std::vector<Segment> segments) {
    std::erase_if(segments, EndsBeforeItBegins);
    return segments;
}

/// No schedule governs the door, until the next of today's segments begins.
Choice NoSegment(const std::vector<Segment>& segments, const Now& now) {
    const Segment none{.begin = now.moment, .end = Moment::At(now.date, kEndOfDay)};
    Choice choice{none, none.begin, none.end, none.EndsAt().value_or(now.instant.utc)};
    for (const Segment& segment : segments) {
        if (segment.BeginsAfter(now.instant))
            choice.EndAtBegin(segment);
    }
    return choice;
}

/// The last of the segments that hold. It governs only while none of those listed after it takes over.
Choice ChooseOneTimeSegment(const std::vector<Segment>& segments, const Now& now) {
    std::optional<Choice> choice;
    for (const Segment& segment : segments) {
        if (segment.Holds(now.instant))
            choice = {segment, segment.begin, segment.end, segment.EndsAt().value_or(now.instant.utc)};
        else if (choice && segment.BeginsAfter(now.instant))
            choice->EndAtBegin(segment);
        else if (choice)
            choice->validStart = std::max(choice->validStart, segment.end);
    }
    return choice ? *choice : NoSegment(segments, now);
}

/// The highest of the segments that hold, and among equals the last. Null when none holds.
const Segment* HighestHolding(const std::vector<Segment>& segments, const LocalMoment& now) {
    const Segment* best = nullptr;
    for (const Segment& segment : segments) {
        if (segment.Holds(now) && (!best || segment.Priority() >= best->Priority()))
            best = &segment;
    }
    return best;
}

/// `holiday` is the period over which the holiday's answer stays as it was found.
void Apply(const Choice& choice, bool inHoliday, DoorScheduleStatus& work, const ValidPeriod& holiday = kAlways) {
    const Segment& segment = choice.segment;
    work.SetScheduleInfo(segment.mode, segment.scheduleId, segment.kind, segment.source, segment.begin.text);
    work.SetValidTime(choice.validStart.text, choice.validEnd.text, choice.Period().Within(holiday));
    work.SetManualTermination(segment.manualTermination);
    work.SetInHoliday(inHoliday);
}

/// The first schedule that covers today takes the door for the whole day, even while none of its segments holds.
bool OnCheckInOneTimeRunsSchedule(DoorScheduleStatus& work, const OneTimeRunsScheduleList& list, const Now& now) {
    const Linked schedules(list);
    const auto run = std::ranges::find_if(schedules, [&](const auto& s) { return CoversDate(s, now.date); });
    if (run == schedules.end())
        return false;

    Choice choice = ChooseOneTimeSegment(WithoutInvalid(SegmentsOn(now.date, *run)), now);
    choice.segment.scheduleId = run->ID;
    choice.segment.kind = ScheduleKind::OneTimeRuns;
    choice.segment.source = run->SourceType;
    Apply(choice, false, work);
    kt_log_err("%s-%s-%d: doorId:%d, in one time runs schedule, scheduleid:%d validtime:%s-%s mode:%d source:%d\n",
               KT_HERE, work.GetDoorID(), run->ID, choice.validStart.text.c_str(), choice.validEnd.text.c_str(),
               static_cast<int>(choice.segment.mode), run->SourceType);
    return true;
}

void OnCheckInNormalSchedule(DoorScheduleStatus& work, const Now& now) {
    const int doorId = work.GetDoorID();
    const WeeklySchedules weekly(doorId);
    const std::vector<Segment> segments = WithoutInvalid(weekly.SegmentsOn(now.date));
    Choice choice = NoSegment(segments, now);
    const Segment* best = HighestHolding(segments, now.instant);
    if (!best) {
        kt_log_err("%s-%s-%d: doorId:%d, not in normal schedule\n", KT_HERE, doorId);
        kt_log_info("%s-%s-%d: doorId:%d, not in schedule, not need check holiday\n", KT_HERE, doorId);
        return Apply(choice, false, work);
    }

    choice.segment = *best;
    choice.EndAtEnd(*best);
    kt_log_err("%s-%s-%d: doorId:%d, in normal schedule, scheduleid:%d validtime:%s-%s mode:%d type:%d source:%d\n",
               KT_HERE, doorId, best->scheduleId, choice.validStart.text.c_str(), choice.validEnd.text.c_str(),
               static_cast<int>(best->mode), static_cast<int>(best->kind), best->source);
    // A holiday turns the door to normal: it lets in where the period keeps shut, and keeps shut where it lets in.
    const WindowEffect holiday =
        best->Effect() == WindowEffect::LetsIn ? WindowEffect::KeepsShut : WindowEffect::LetsIn;
    Apply(choice, weekly.IsHoliday(now.instant, holiday), work, WeeklySchedules::HolidayPeriod(now.instant, holiday));
}

bool FindOneTimeRun(DoorScheduleStatus& work, const Now& now) {
    constexpr std::pair<int, const char*> kSources[] = {
        {source::kCloud, "cloud"}, {source::kFerd, "ferd"}, {source::kLocal, "local"}};
    const int doorId = work.GetDoorID();
    for (const auto& [sourceType, name] : kSources) {
        const OneTimeRunsScheduleList list(
            cfg_get_one_time_runs_schedule_by_condition({doorId, sourceType}, ScheduleKind::OneTimeRuns));
        if (OnCheckInOneTimeRunsSchedule(work, list, now)) {
            kt_log_err("%s-%s-%d: doorID:%d, update door schedule finish, in %s one time runs schedule\n", KT_HERE,
                       doorId, name);
            return true;
        }
    }
    return false;
}

void UpdateDoorScheduleStatus(DoorScheduleStatus& work, const Now& now) {
    if (!FindOneTimeRun(work, now))
        OnCheckInNormalSchedule(work, now);
    OnCheckDurationTime(work, now.date);
    work.ResetDisable();
}

void CommitDoorStatusUpdate(const DoorScheduleStatus& work, DoorScheduleStatus& target) {
    const int doorId = work.GetDoorID();
    const DoorMode oldMode = target.GetDoorStatusMode();
    const DoorMode newMode = work.GetDoorStatusMode();
    if (oldMode != newMode)
        CDoorOperationEventControl::GetInstance()->OnDoorScheduleUpdate(oldMode, newMode, doorId);
    target.UpdateDoorStatus(work);
    if ((oldMode == DoorMode::Lockdown) != (newMode == DoorMode::Lockdown)) {
        kt_log_err("%s-%s-%d: doorId:%d, changed lock down\n", KT_HERE, doorId);
        PostToLoop(MSG_CTRL_DOORPHONE_SCHEDULE_LOCKDOWN_CHANGED, doorId);
    }
}

}  // namespace

void DoorScheduleHandler::ReloadDoorScheduleStatus(DoorScheduleStatus& status, const LocalMoment& now) {
    const AutoLock guard(m_lock);
    DoorScheduleStatus work(status);
    UpdateDoorScheduleStatus(
        work,
        {kt_get_timestring2(now.local, TimeText::Date), {kt_get_timestring2(now.local, TimeText::DateAndTime)}, now});
    CommitDoorStatusUpdate(work, status);
}
