#pragma once

#include <cstdint>

// The door side's control messages. They go to the door hub whatever their lParam.

/// Opens the web relays too. wParam: the relay's index. Data, optional: `USER_DATA_T`.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_OPEN_DOOR = 0x54001;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_IMPORT_CARD = 0x54004;
/// wParam: an `ActionSource`. Data: the picture's path.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_ACTION_EMAIL = 0x54006;
/// Data: the picture's path.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_ACTION_FTP = 0x54007;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_STOP_ALARM = 0x5400a;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_IMPORT_DOOR_LOG = 0x54014;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_RELOAD_DOOR_HISTORY = 0x54018;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_RESET_FACTORY = 0x5401a;
/// Data: `DOOR_HISTORY_DATA_T`. Never accepted from another process.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY = 0x5401b;
/// wParam: mode * 65536 + relay. lParam: seconds * 65536 + state.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_TRIG_RELAY_BY_API = 0x5401c;
/// Data: the query text.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_ACTION_URI = 0x5401e;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_RELOAD_ALARM_CFG = 0x5401f;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_CARD_LIST_CHANGED = 0x54020;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_IMPORT_USER = 0x54021;
/// wParam: the relay's index. Data, optional: `USER_DATA_T`.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY = 0x54022;
/// wParam: 0 when pressed, anything else when released.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_RESET_BUTTON = 0x54023;
/// wParam: the extension board's input. lParam: its level.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_EXBOARD_INPUT = 0x54024;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_NOTIFY_DCLIENT = 0x54025;
/// Data: `FLOOR_CTRL_DATA_T`.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_SEND_LIFT_DATA = 0x54026;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_STOP_LOCAL_EMERGENCY = 0x54027;
/// A burst of these gives one door-status report.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_INPUT_STATUS_CHANGED = 0x54028;
/// wParam: the port.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_OSDP_DISCOVER = 0x54029;
/// wParam: the port. lParam: the reader. Data: the key text.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_OSDP_SET_SCBK = 0x5402a;
/// Data: the plate's text.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_LICENSE_PLATE_INPUT = 0x5402b;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_RELOAD_ACCESS_CFG = 0x5402c;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE = 0x5402d;
/// wParam: the door.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_SCHEDULE_LOCKDOWN_CHANGED = 0x5402e;
/// A burst of these gives one relay-status report.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_RELAY_STATUS_CHANGED = 0x5402f;
/// wParam: the snapshot request.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_THIRD_CAM_RETRY = 0x54030;
/// Parameters and data are passed on to the management client.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_CAMERA_MESSAGE = 0x54031;
/// Opens the doors of a credential that the checks let through, and records what they did. Data: `DoorPass`. Never
/// accepted from another process.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_OPEN_DOORS_OF_PASS = 0x54032;
/// Opens a door for an HTTP request, and records what it did. Data: `CInterlockControl::HttpOpening`. Never accepted
/// from another process.
inline constexpr uint32_t MSG_CTRL_DOORPHONE_OPEN_DOOR_FOR_HTTP = 0x54033;

// Posted by the web adapter and the dial screen, but without a handler on this model.

inline constexpr uint32_t MSG_CTRL_DOORPHONE_KEY_LIST_CHANGED = 0x54005;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_WEB_NOTICE_1 = 0x54010;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_WEB_NOTICE_2 = 0x54015;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_DIAL_STARTED = 0x54019;
inline constexpr uint32_t MSG_CTRL_DOORPHONE_WEB_NOTICE_3 = 0x5401d;

/// What asks for an action e-mail.
enum ActionSource : uint32_t { kActionByRelay = 1, kActionByInput = 2, kActionByCard = 4, kActionByBreakIn = 8 };

constexpr bool IsDoorMessage(uint32_t id) {
    return (id & 0xff000) == 0x54000;
}
