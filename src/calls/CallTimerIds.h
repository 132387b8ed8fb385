#pragma once

/// The timers that call control runs for call logic.
enum CallTimerId : int {
    TIMER_ID_CALL_CHECKS = 1,  ///< Once a second, for ever.
    TIMER_ID_RESET_KEY_HELD = 11,
    TIMER_ID_NETWORK_LOST = 13,
    TIMER_ID_REPEAT_IDLE = 14,
};
