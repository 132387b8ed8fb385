#pragma once

#include <cstdint>
#include <string_view>

#include "platform/config/DoorKeys.h"
#include "platform/config/Schedules.h"
#include "platform/util/Time.h"

// Whether a moment lies within the times of a schedule, a user, a holiday or a key. Every range includes both of its
// ends, and is decided on the real time by the rule of `LocalMoment::Within`.

/// A daily range whose end lies before its begin, such as "22:00-06:00", never matches.
bool OnCheckSchedule(const NEW_DOOR_SCHEDULE_T& schedule, const LocalMoment& now);

/// The ends are "YYYY-MM-DD HH:MM:SS". Without either of them there is no limit.
bool CheckValidTime(std::string_view start, std::string_view end, const LocalMoment& now);

/// The ends are "HH:MM". These hours may run past midnight, and equal ends make the whole day.
bool CheckInHolidayWorkingHours(std::string_view begin, std::string_view end, const LocalMoment& now);

/// On one of its week days a key has its daily window, and on the others its absolute one.
bool IsInKeyTimes(const DOOR_KEY_T& key, const LocalMoment& now);
