#pragma once

#include <cstdint>

/// What a schedule asks of a door. A stored schedule may hold other values; they ask for nothing.
enum class DoorMode : int32_t {
    Normal = 0,             ///< The door opens only on credentials.
    HoldOpen = 1,           ///< Held open.
    FirstCredentialIn = 2,  ///< Held open once a first valid credential has been presented.
    Lockdown = 3,
};

enum class ScheduleKind : int32_t {
    Normal = 0,       ///< Every week.
    OneTimeRuns = 1,  ///< On given dates, where it displaces all other schedules and the holidays.
    Routine = 2,      ///< Every week within a date range.
};
