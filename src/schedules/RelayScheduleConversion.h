#pragma once

#include <vector>

#include "schedules/RelaySchedule.h"

/// The relay schedules of one door.
struct DoorRelaySchedules {
    int doorId = 0;
    CRelaySchedule::List schedules;
};

/// Stores the relays' schedules as local door schedules: weekly and daily ones as normal schedules, date ranges as
/// routine ones. All of them are stored once, in one step; false when the store did not take them.
bool TransOldData(const std::vector<DoorRelaySchedules>& doors);

/// "17:00" gives "17:00:59": a relay schedule includes its last minute.
std::string ToMinuteEndTime(std::string_view time);
