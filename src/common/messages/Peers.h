#pragma once

#include <cstdint>

// Messages to the device's other processes. The parameters are 0 and there is no data unless said.

// To `peer::kCamera`.
inline constexpr uint32_t MSG_P2CAMERA_SNAPSHOT = 0x1018;           ///< Data: the picture's path with its terminator.
inline constexpr uint32_t MSG_P2CAMERA_OPEN_DOOR_WARNING = 0x1019;  ///< For open-door mode 0.
inline constexpr uint32_t MSG_P2CAMERA_ALARM_ON = 0x101a;
inline constexpr uint32_t MSG_P2CAMERA_ALARM_OFF = 0x101b;
inline constexpr uint32_t MSG_P2CAMERA_EMAIL_SNAPSHOT = 0x1024;
inline constexpr uint32_t MSG_P2CAMERA_FTP_SNAPSHOT = 0x1025;
inline constexpr uint32_t MSG_P2CAMERA_MOTION = 0x1028;
inline constexpr uint32_t MSG_P2CAMERA_OPEN_DOOR_WARNING_2 = 0x102b;  ///< For open-door mode 1.

// To `peer::kProvisioning`.
inline constexpr uint32_t MSG_P2AUTOP_RUN = 5;  ///< wParam: an `AutopRequest`.

enum AutopRequest : uint32_t {
    kAutopNow = 3,
    kAutopUserChoice = 4,  ///< lParam: 0 for the first soft key, 1 for the fourth.
    kAutopWithCustomParameters = 16,
};

// To `peer::kService`, with the parameters and data of the message that is passed on.
inline constexpr uint32_t MSG_P2SERVICE_SIP_PASS_ON = 0x50c001;
inline constexpr uint32_t MSG_P2SERVICE_WEB_PASS_ON = 0x50c002;

// To `peer::kRegistrationWatcher`.
inline constexpr uint32_t MSG_P2WATCHER_REGISTRATION = 1;  ///< wParam: the status section. lParam: the state.

// To `peer::kDoorMonitor`.
inline constexpr uint32_t MSG_P2MONITOR_TAMPER_STATE = 0x2c0002;      ///< wParam: 1 while the alarm is active.
inline constexpr uint32_t MSG_P2MONITOR_USER_IMPORT_END = 0x2c0003;   ///< wParam: the result, 0 for success.
inline constexpr uint32_t MSG_P2MONITOR_EXTENSION_OUTPUT = 0x2c0004;  ///< wParam: the output index. lParam: its state.
inline constexpr uint32_t MSG_P2MONITOR_EXTENSION_INPUT = 0x2c0005;   ///< wParam: the input index. lParam: its level.
inline constexpr uint32_t MSG_P2MONITOR_ADMIN_CARD = 0x2c0006;        ///< Data: the card number in 256 bytes.
inline constexpr uint32_t MSG_P2MONITOR_USER_IMPORT_PROGRESS = 0x2c0007;  ///< wParam: all users. lParam: those done.
inline constexpr uint32_t MSG_P2MONITOR_WIEGAND_DELAY_END = 0x2c0008;     ///< wParam: the reader, from 1.

// To `peer::kOnvif`.
inline constexpr uint32_t MSG_P2ONVIFCLIENT_GET_SNAPSHOT_URL = 0x330001;
