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
    /// Evaluates the door unless its status holds at the present, and says whether it did. Of the threads that find
    /// it expired at once, one evaluates, so that an override set on the new outcome is not evaluated away.
    bool ReloadIfExpired(DoorScheduleStatus& status);

private:
    void Evaluate(DoorScheduleStatus& status, const LocalMoment& now);

    CLock m_lock;
};
