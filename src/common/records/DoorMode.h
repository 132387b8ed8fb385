#pragma once

#include <string>

#include "platform/config/DoorMode.h"
#include "platform/config/Users.h"

/// Whether a door in this mode is held open, at once or after its first credential.
constexpr bool IsHoldingMode(DoorMode mode) {
    return mode == DoorMode::HoldOpen || mode == DoorMode::FirstCredentialIn;
}

/// One occurrence of a schedule's segment: what a first credential or a manual termination in it lasts for. The same
/// segment on another day is another occurrence.
struct ScheduleOccurrence {
    int scheduleId = -1;
    ScheduleKind kind = ScheduleKind::Normal;
    int source = source::kLocal;
    std::string start;

    bool operator==(const ScheduleOccurrence&) const = default;
};
