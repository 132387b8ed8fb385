#pragma once

#include <cstdint>

// Notices from call logic to call control, through the queue.

/// wParam: the timer's id. lParam: its period in base ticks.
inline constexpr uint32_t MSG_C2P_SET_TIMER = 0x70001;
/// wParam: the timer's id.
inline constexpr uint32_t MSG_C2P_KILL_TIMER = 0x70002;
/// A call has ended and is in the call log.
inline constexpr uint32_t MSG_C2P_ADD_HISTORY = 0x70003;
/// Half a minute has passed since a call came in.
inline constexpr uint32_t MSG_C2P_DIAL_BACK = 0x70004;
inline constexpr uint32_t MSG_C2P_IDLE = 0x70005;
/// wParam: the action-URL event.
inline constexpr uint32_t MSG_C2P_ACTION_URL = 0x70007;
/// Five minutes have passed since a call came in.
inline constexpr uint32_t MSG_C2P_BACK_TO_IDLE = 0x70008;
