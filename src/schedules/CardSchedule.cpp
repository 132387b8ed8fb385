/*
 * Decides whether a key may pass at a given moment. CheckCardStatus settles the two fixed modes
 * itself and leaves the others to CheckCardSchedule, which looks for one schedule that the key
 * names and that holds now. The type of a schedule picks its check from kTests. The checks build
 * on each other: dates call the week check, and that calls the time check.
 */
#include "schedules/CardSchedule.h"

#include <algorithm>

#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "schedules/DoorScheduleTimeTool.h"

namespace {

/// A card schedule admits the card while it holds.
constexpr WindowEffect kAdmits = WindowEffect::LetsIn;

// The checks return 0 for a pass, which Holds turns into true.
struct ScheduleTest {
    CardScheduleType type;
    int (*check)(const CARD_SCHEDULE_T&, const LocalMoment&);
    const char* name;
};

// A schedule whose type has no row here never admits, so a new type needs one.
constexpr ScheduleTest kTests[] = {
    {CardScheduleType::Time, CCardSchedule::CheckCardScheduleTime, "Only Time ret"},
    {CardScheduleType::Days, CCardSchedule::CheckCardScheduleWeek, "Only Days ret"},
    {CardScheduleType::Dates, CCardSchedule::CheckCardScheduleDate, "Normal"},
};

bool Holds(const CARD_SCHEDULE_T& schedule, const LocalMoment& now) {
    const auto* test = std::ranges::find(kTests, schedule.Type, &ScheduleTest::type);
    if (test == std::end(kTests))
        return false;
    const int result = test->check(schedule, now);
    kt_log_debug("%s-%d:: %s %d", __func__, __LINE__, test->name, result);
    return result == 0;
}

// The list of IDs ends at the first 0, or at the end of the array when it is full. With 3, 7, 0, 5
// the key names 3 and 7, but not 5. An ID of 0 never matches.
bool Names(const DOOR_KEY_T& key, int scheduleId) {
    const auto* last = std::ranges::find(key.ScheduleID, 0);
    return std::find(key.ScheduleID, last, scheduleId) != last;
}

}  // namespace

int CCardSchedule::CheckCardStatus(const DOOR_KEY_T& key, const LocalMoment& now) {
    if (key.ScheduleMode == kKeyNeverAllowed) {
        kt_log_info("%s-%d::Card is not allowed to pass", __func__, __LINE__);
        return -1;
    }
    if (key.ScheduleMode == kKeyAlwaysAllowed) {
        kt_log_info("%s-%d::Card is always allowed to pass", __func__, __LINE__);
        return 0;
    }
    return CheckCardSchedule(key, now);
}

int CCardSchedule::CheckCardSchedule(const DOOR_KEY_T& key, const LocalMoment& now) {
    const CardScheduleList schedules(cfg_get_cardschedule_list());
    if (!schedules)
        kt_log_err("%s-%d scheduel_header is null", __func__, __LINE__);
    const auto admits = [&](const CARD_SCHEDULE_T& schedule) {
        // The cheap test comes first, so schedules that the key does not name are neither
        // evaluated nor logged.
        return Names(key, schedule.ID) && Holds(schedule, now);
    };
    return std::ranges::any_of(Linked(schedules), admits) ? 0 : -1;
}

int CCardSchedule::CheckCardScheduleTime(const CARD_SCHEDULE_T& schedule, const LocalMoment& now) {
    const std::string_view begin = TextOf(schedule.TimeBegin);
    const std::string_view end = TextOf(schedule.TimeEnd);
    // One missing end is enough to lift the limit: the schedule then holds at any time of day.
    if (begin.empty() || end.empty()) {
        kt_log_debug("%s-%d: timestamp is empty", __func__, __LINE__);
        return 0;
    }
    kt_log_debug("%s-%d:parsedtime hour %d min %d", __func__, __LINE__, now.Parsed().hour, now.Parsed().min);
    if (!IsWithinMinutes(begin, end, now, kAdmits))
        return -1;
    kt_log_debug("%s-%d: schedule time valid", __func__, __LINE__);
    return 0;
}

int CCardSchedule::CheckCardScheduleWeek(const CARD_SCHEDULE_T& schedule, const LocalMoment& now) {
    // No day chosen means no limit by day. This returns before the times are looked at.
    if (schedule.DayMask == 0)
        return 0;
    const int weekDay = now.Parsed().wday;
    kt_log_debug("%s-%d:parsedtime week %d", __func__, __LINE__, weekDay);
    return schedule.HasDay(weekDay) ? CheckCardScheduleTime(schedule, now) : -1;
}

int CCardSchedule::CheckCardScheduleDate(const CARD_SCHEDULE_T& schedule, const LocalMoment& now) {
    if (!IsWithinDates(TextOf(schedule.DateBegin), TextOf(schedule.DateEnd), now, kAdmits) ||
        CheckCardScheduleWeek(schedule, now) != 0)
        return -1;
    // Needed for a schedule without days, as the week check then passes without testing the times.
    // With dates that cover today, no days and 08:00 to 17:00, only this line turns the card away
    // at 20:00.
    return CheckCardScheduleTime(schedule, now);
}
