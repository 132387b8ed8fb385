#pragma once

#include <cstdint>

#include "common/Lock.h"
#include "schedules/DoorScheduleStatus.h"

/// Decides which stored schedule governs a door, and announces a change of its mode. There is one for each door.
/// Any thread may call it, also while holding the relay lock; evaluations take turns.
class DoorScheduleHandler {
public:
    /// Evaluates the door at a wall time and commits the outcome into its status.
    void ReloadDoorScheduleStatus(DoorScheduleStatus& status, const LocalMoment& now = LocalMoment::Now());

private:
    CLock m_lock;
};
