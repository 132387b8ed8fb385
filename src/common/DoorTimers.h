#pragma once

#include <cstdint>

/// The door hub's soft timers (`CDoorControl::SetTimer`). Each id belongs to one job. A timer is cancelled by its
/// expiry unless it is said to repeat.
enum DoorTimerId : uint32_t {
    TIMER_ID_DOOR_EVENT = 17,  ///< Repeats.
    TIMER_ID_SPARE = 28,
    TIMER_ID_ROUND_CALL = 29,  ///< Repeats.
    TIMER_ID_WEB_RELAY_HANG_UP = 30,
    TIMER_ID_ADMIN_CARD_MODE = 32,  ///< Repeats until the card reader leaves the mode.
    TIMER_ID_OPEN_DOOR_WARNING = 33,
    TIMER_ID_REQUEST_USER_INFO_TIMEOUT = 34,  ///< Repeats until the request is given up.
    TIMER_ID_CHECK_TMP_KEY = 35,              ///< Repeats until the check is over.
    TIMER_ID_LONG_PRESS_RESET_FACTORY = 36,   ///< Repeats while the reset button is held.
    TIMER_ID_LONG_PRESS_ADB_ENABLED = 37,
    TIMER_ID_ALL_FLOORS_EXIT_DELAY_EXCUTE = 38,
    TIMER_ID_REPORT_DOOR_STATUS_TIMEOUT = 39,
    TIMER_ID_LOCAL_EMERGENCY = 40,
    TIMER_ID_DOOR_OPENED_TIMEOUT = 41,  ///< Plus the input, 0 to 3.
    TIMER_ID_BOOT_RECORD = 45,
    TIMER_ID_REPORT_DOOR_STATUS = 46,
    TIMER_ID_WIEGAND_TAMPER = 47,          ///< Plus the Wiegand interface, 0 to 7.
    TIMER_ID_SETDELAY_WIEGAND = 55,        ///< Plus the Wiegand interface.
    TIMER_ID_AUTHENTICATION_TIMEOUT = 63,  ///< Plus the OSDP channel, 0 to 31: the second factor came not in time.
    TIMER_ID_RETRANSLOG_STATUS_TIMEOUT = 95,
    TIMER_ID_LOCKDOWN_ALARM_TIMEOUT = 96,
    TIMER_ID_REPORT_RELAY_STATUS = 97,
    TIMER_ID_REPORT_ACTIVITY_ACK_TIMEOUT = 98,
    TIMER_ID_SYNC_ACTIVITY = 99,
    TIMER_ID_CARD_KEEP_ACTIVE = 100,        ///< Plus the Wiegand interface. Repeats until the card is removed.
    TIMER_ID_WIEGAND_FACTOR_TIMEOUT = 108,  ///< Plus the Wiegand interface: `TIMER_ID_AUTHENTICATION_TIMEOUT` of it.
};
