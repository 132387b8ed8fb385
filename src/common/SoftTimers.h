#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/Lock.h"

/// Timers that count base ticks. Each repeats until it is killed. Any thread may arm and kill them; the owner's tick
/// collects the ones that are due and acts on them without the lock.
class SoftTimers {
public:
    struct Expiry {
        uint32_t id = 0;
        uint32_t arming = 0;  ///< Tells this run of the timer from a later one.
    };
    using Expiries = std::array<Expiry, 256>;

    /// Restarts the timer when it is armed already, unless a duplicate is allowed. Period 0 never expires.
    void Set(uint32_t id, uint32_t period, bool allowDuplicate = false);
    void Kill(uint32_t id);
    void KillAll();

    /// Counts one tick and gives the timers that are due, in arming order. Those beyond `room` wait a tick.
    std::span<const Expiry> Tick(Expiries& room);

    /// Kills the timer that expired. False when it has been killed or armed anew since, which is then left to stand.
    bool Retire(Expiry expiry);

private:
    struct Timer {
        uint32_t nTimerID = 0;
        uint32_t nPeriod = 0;
        uint32_t nCount = 0;
        uint32_t arming = 0;
    };

    CLock m_lock;
    std::vector<Timer> m_timers;
    uint32_t m_armings = 0;
};
