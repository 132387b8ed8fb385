#pragma once

#include "platform/config/DoorKeys.h"
#include "platform/config/Schedules.h"
#include "platform/util/Singleton.h"
#include "platform/util/Time.h"

/// Tells whether a key of the older key lists may pass: 0 when it may, else -1. No state; any thread may call it.
class CCardSchedule : public Singleton<CCardSchedule> {
public:
    static int CheckCardStatus(const DOOR_KEY_T& key, const LocalMoment& now = LocalMoment::Now());
    /// The key passes when any of its stored schedules holds.
    static int CheckCardSchedule(const DOOR_KEY_T& key, const LocalMoment& now);

    static int CheckCardScheduleTime(const CARD_SCHEDULE_T& schedule, const LocalMoment& now);
    static int CheckCardScheduleWeek(const CARD_SCHEDULE_T& schedule, const LocalMoment& now);
    static int CheckCardScheduleDate(const CARD_SCHEDULE_T& schedule, const LocalMoment& now);
};
