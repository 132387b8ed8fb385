#pragma once

#include "schedules/RelaySchedule.h"

/// Stores a relay's schedules as local door schedules: weekly and daily ones as normal schedules, date ranges as
/// routine ones. False when the store did not take them.
bool TransOldData(const CRelaySchedule::List& schedules, int doorId);

/// "17:00" gives "17:00:59": a relay schedule includes its last minute.
std::string ToMinuteEndTime(std::string_view time);
