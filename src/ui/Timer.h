#pragma once

#include <cstdint>

#include "common/SoftTimers.h"

/// The status LEDs' timers. Their owner and the top dialog both see every timer message, so dialogs use other ids.
inline constexpr uint32_t TIMER_ID_LED_SLOW = 12;
inline constexpr uint32_t TIMER_ID_LED_FAST = 13;

/// Timers that count base ticks and, whenever a period is over, queue a timer message with their id. The message
/// comes back to whichever dialog is on top by then. Operations return 0.
class CTimer {
public:
    /// Restarts a timer that runs. Period 0 never fires.
    int SetTimer(uint32_t id, uint32_t period);
    int KillTimer(uint32_t id);
    int KillAllTimer();

    /// Counts the base tick, and ignores every other timer message.
    void OnTimer(uint32_t id);

private:
    SoftTimers m_timers;
};
