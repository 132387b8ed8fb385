#pragma once

#include <cstdint>

// Messages from the web server. The action-URI worker sends some of them too, to this same process.

inline constexpr uint32_t MSG_W2P_REBOOT = 0xa000c;
inline constexpr uint32_t MSG_W2P_RESET = 0xa000d;  ///< For other processes; nothing here acts on it.
inline constexpr uint32_t MSG_W2P_AUTOP = 0xa000e;
inline constexpr uint32_t MSG_W2P_RELOAD_DOOR_HISTORY = 0xa0017;
inline constexpr uint32_t MSG_W2P_RESET_FACTORY = 0xa0040;
inline constexpr uint32_t MSG_W2P_IMPORT_CARD = 0xa0050;
inline constexpr uint32_t MSG_W2P_CARD_LIST_CHANGED = 0xa0051;
inline constexpr uint32_t MSG_W2P_KEY_LIST_CHANGED = 0xa0060;
inline constexpr uint32_t MSG_W2P_OPEN_RELAY = 0xa0090;  ///< wParam: the relay index. Data: a user record, or none.
inline constexpr uint32_t MSG_W2P_STOP_ALARM = 0xa0093;
inline constexpr uint32_t MSG_W2P_ACTION_EMAIL = 0xa0095;
inline constexpr uint32_t MSG_W2P_ACTION_FTP = 0xa0096;
inline constexpr uint32_t MSG_W2P_RELOAD_RELAY_SCHEDULE = 0xa009a;
inline constexpr uint32_t MSG_W2P_IMPORT_DOOR_LOG = 0xa009b;
/// Data: a `DOOR_HISTORY_DATA_T`. It is taken only from this process, never from a socket.
inline constexpr uint32_t MSG_W2P_ADD_DOOR_HISTORY = 0xa009c;
inline constexpr uint32_t MSG_W2P_ALARM_CONFIG_CHANGED = 0xa009e;
inline constexpr uint32_t MSG_W2P_ACTION_URI = 0xa00a0;  ///< Data: the query text.
inline constexpr uint32_t MSG_W2P_IMPORT_USER = 0xa00a1;
inline constexpr uint32_t MSG_W2P_NOTIFY_DCLIENT = 0xa00a2;
inline constexpr uint32_t MSG_W2P_LOCAL_EMERGENCY = 0xa00a3;
inline constexpr uint32_t MSG_W2P_EVENT_LOG = 0xa00a4;      ///< wParam: the type. lParam: the status. Data: a text.
inline constexpr uint32_t MSG_W2P_PASS_ON = 0xa00a5;        ///< Goes on to `peer::kService`.
inline constexpr uint32_t MSG_W2P_WIEGAND_DELAY = 0xa00a6;  ///< Data: the relay, "1" to "8".
inline constexpr uint32_t MSG_W2P_OSDP_DISCOVER = 0xa00a7;  ///< wParam: the port.
inline constexpr uint32_t MSG_W2P_OSDP_SET_KEY = 0xa00a8;   ///< wParam: the port.

// Queued for whatever the host adds to the loop; no component of the library handles them.
inline constexpr uint32_t MSG_W2P_HOST_NOTICE_1 = 0xa0097;
inline constexpr uint32_t MSG_W2P_HOST_NOTICE_2 = 0xa0099;
inline constexpr uint32_t MSG_W2P_HOST_NOTICE_3 = 0xa009d;

// To the web server (`peer::kWebServer`), without data.

inline constexpr uint32_t MSG_P2W_ACTION_URI_RESULT = 0xb0001;       ///< wParam: the command's signed result.
inline constexpr uint32_t MSG_P2W_IMPORT_CARD_RESULT = 0xb0003;      ///< wParam: the store's result, 0 for success.
inline constexpr uint32_t MSG_P2W_IMPORT_DOOR_LOG_RESULT = 0xb0004;  ///< wParam: the result, 0 for success.
inline constexpr uint32_t MSG_P2W_ADMIN_CARD_MODE = 0xf0003;  ///< wParam: 1 when the choice begins, 0 at the end.
