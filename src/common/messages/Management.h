#pragma once

#include <cstdint>

// Messages from and to the management client (`peer::kManagement`). docs/messages.md gives their layouts.
// The parameters are 0 unless said.

// Files that the client has written. Data: a `DCLIENT_FILE_NOTIFY_T`.
inline constexpr uint32_t MSG_D2P_PRIVATE_KEY_FILE = 0xf00001;
inline constexpr uint32_t MSG_D2P_RF_KEY_FILE = 0xf00002;
inline constexpr uint32_t MSG_D2P_ZOLP_ADDRESS_FILE = 0xf00004;
inline constexpr uint32_t MSG_D2P_DEVICE_INFO_FILE = 0xf00011;
inline constexpr uint32_t MSG_D2P_TIME_ZONE_FILE = 0xf0004a;
inline constexpr uint32_t MSG_D2P_ACCESS_CONTROL_INFO = 0xf0004b;
inline constexpr uint32_t MSG_D2P_ACCESS_CONTROL_META = 0xf0004c;
inline constexpr uint32_t MSG_D2P_SCHEDULE_INFO = 0xf00051;
inline constexpr uint32_t MSG_D2P_RULE_CONFIG_FILE = 0xf00097;
/// Posted by the device to itself once it has read a file that one of these named. It carries nothing.
inline constexpr uint32_t MSG_P2P_PLATFORM_FILE_READ = 0xf000fe;

// Requests of the client.
inline constexpr uint32_t MSG_D2P_ALARM_DEAL_NOTIFY = 0xf0000c;  ///< Somebody has dealt with an alarm.
inline constexpr uint32_t MSG_D2P_CLEAR_CLOUD_KEYS = 0xf00015;   ///< wParam: a `CloudKeyKind`.
inline constexpr uint32_t MSG_D2P_ZOLP_LIST_UPDATE_1 = 0xf0001b;
inline constexpr uint32_t MSG_D2P_ZOLP_LIST_UPDATE_2 = 0xf00026;
inline constexpr uint32_t MSG_D2P_REMOTE_ACTION_MAKE_CALL = 0xf00034;
inline constexpr uint32_t MSG_D2P_REMOTE_ACTION_HANGUP_CALL = 0xf00035;  ///< Data: a text with "[call id]".
inline constexpr uint32_t MSG_D2P_REMOTE_CONTROL = 0xf00038;
inline constexpr uint32_t MSG_D2P_REQUEST_APP_OPEN_DOOR = 0xf00044;  ///< lParam: comes back with the result.
inline constexpr uint32_t MSG_D2P_REQUEST_PERSONEL_DATA = 0xf0004d;  ///< Data: the TFTP URL for the backup.
inline constexpr uint32_t MSG_D2P_SYNC_ACTIVITY = 0xf00053;          ///< lParam: 0 asks for the offline data.
inline constexpr uint32_t MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR = 0xf00066;
inline constexpr uint32_t MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR = 0xf00067;
inline constexpr uint32_t MSG_D2P_REQUEST_DOOR_STATUS = 0xf00072;
inline constexpr uint32_t MSG_D2P_REQUEST_LOCKDOWN_DOOR = 0xf0008d;
inline constexpr uint32_t MSG_D2P_EMERGENCY_SCENARIO_SYNC = 0xf00098;

enum CloudKeyKind : uint32_t { kCloudCards = 1, kCloudPins = 2 };

// The client's answers.
inline constexpr uint32_t MSG_D2P_ALARM_REPORT_ACK = 0xf0000d;
inline constexpr uint32_t MSG_D2P_TEMP_KEY_RESULT = 0xf00010;
inline constexpr uint32_t MSG_D2P_REPORT_ACTIVITY_ACK = 0xf00052;
inline constexpr uint32_t MSG_D2P_SYNC_ACTIVITY_ACK = 0xf00054;
inline constexpr uint32_t MSG_D2P_RESPONSE_ANTIPASSBACK_OPEN_DOOR = 0xf0006b;
inline constexpr uint32_t MSG_D2P_DOOR_STATUS_ACK = 0xf00071;
inline constexpr uint32_t MSG_D2P_RESPONSE_PARKING_RESTRICTION_OPEN_DOOR = 0xf00092;
inline constexpr uint32_t MSG_D2P_REQUEST_INTERLOCK_OPEN_DOOR_ACK = 0xf00095;
inline constexpr uint32_t MSG_D2P_EVENT_TRIGGER_REPORT_ACK = 0xf00099;
inline constexpr uint32_t MSG_D2P_REPORT_LOG_ACK_1 = 0xf0009a;
inline constexpr uint32_t MSG_D2P_REPORT_LOG_ACK_2 = 0xf0009b;

// A delivered file has been applied. Data: a `DCLIENT_FILE_MD5_ACK_T`.
inline constexpr uint32_t MSG_P2D_USER_DATA_MD5 = 0xf10036;
inline constexpr uint32_t MSG_P2D_SCHEDULE_FILE_MD5 = 0xf10039;
inline constexpr uint32_t MSG_P2D_PRIVATE_KEY_FILE_MD5 = 0xf1003e;
inline constexpr uint32_t MSG_P2D_RF_KEY_FILE_MD5 = 0xf1003f;
inline constexpr uint32_t MSG_P2D_ZOLP_ADDRESS_FILE_MD5 = 0xf10040;
inline constexpr uint32_t MSG_P2D_DEVICE_INFO_FILE_MD5 = 0xf10042;
inline constexpr uint32_t MSG_P2D_RULE_CONFIG_FILE_MD5 = 0xf1008e;

// The device's other answers.
inline constexpr uint32_t MSG_P2D_APP_OPEN_DOOR_RESULT = 0xf1002e;  ///< lParam: the request's.
inline constexpr uint32_t MSG_P2D_EMERGENCY_KEEP_OPEN_ACK = 0xf10056;
inline constexpr uint32_t MSG_P2D_EMERGENCY_CLOSE_ACK = 0xf10057;
inline constexpr uint32_t MSG_P2D_LOCKDOWN_ACK = 0xf10080;

// Requests of the device.
inline constexpr uint32_t MSG_P2D_CHECK_TEMP_KEY = 0xf10009;
inline constexpr uint32_t MSG_P2D_REQUEST_USER_INFO = 0xf10031;
inline constexpr uint32_t MSG_P2D_REQUEST_ANTIPASSBACK = 0xf10062;
inline constexpr uint32_t MSG_P2D_REQUEST_LICENSEPLATE_OPEN_DOOR = 0xf10088;
inline constexpr uint32_t MSG_P2D_LIFT_CONTROL = 0xf1008a;
inline constexpr uint32_t MSG_P2D_REQUEST_INTERLOCK = 0xf1008c;

// Emergency requests for the client to deliver to another device of the site.
inline constexpr uint32_t MSG_P2D_LAN_LOCKDOWN = 0xf10090;
inline constexpr uint32_t MSG_P2D_LAN_EMERGENCY_KEEP_OPEN = 0xf10091;
inline constexpr uint32_t MSG_P2D_LAN_EMERGENCY_CLOSE = 0xf10092;

// Reports.
inline constexpr uint32_t MSG_P2D_ALARM = 0xf10001;
inline constexpr uint32_t MSG_P2D_ACCESS_INFO = 0xf10003;
inline constexpr uint32_t MSG_P2D_ALARM_DEAL = 0xf10007;
inline constexpr uint32_t MSG_P2D_REPORT_MOTION = 0xf1000c;
inline constexpr uint32_t MSG_P2D_REPORT_ACTIVITY = 0xf1000d;
inline constexpr uint32_t MSG_P2D_JSON_REQUEST = 0xf10020;  ///< Data: a JSON text with its terminator.
inline constexpr uint32_t MSG_P2D_REPORT_CALL_CAPTURE = 0xf10021;
inline constexpr uint32_t MSG_P2D_MAINTENANCE_ALARM = 0xf10030;
inline constexpr uint32_t MSG_P2D_OFFLINE_DATA_UPLOADED = 0xf10038;
inline constexpr uint32_t MSG_P2D_WEB_NOTIFY = 0xf10052;      ///< No data.
inline constexpr uint32_t MSG_P2D_CAMERA_MESSAGE = 0xf10061;  ///< Parameters and data: the camera's.
inline constexpr uint32_t MSG_P2D_DOOR_STATUS = 0xf10064;
inline constexpr uint32_t MSG_P2D_DOOR_RELAY_STATUS = 0xf10085;
inline constexpr uint32_t MSG_P2D_DOOR_OPERATION_EVENT = 0xf10089;
inline constexpr uint32_t MSG_P2D_EVENT_TRIGGER_REPORT = 0xf1008f;
inline constexpr uint32_t MSG_P2D_EMERGENCY_ALARM_RESTORE = 0xf10093;
