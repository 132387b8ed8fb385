#pragma once

#include <cstdint>

#include "platform/config/EventLog.h"

/// What an entry of the event log is about, with the info text that the device's own entries carry.
enum class EventLogType : int32_t {
    Unknown = 0,
    InputChange = 1,  ///< An exit button; its number, 1 to 4.
    RelayChange = 2,  ///< The relay's number.
    IpChange = 3,
    TimeChange = 4,
    SipAccountStateChange = 5,
    PasswordChange = 6,
    ConfigChange = 7,
    DeviceState = 8,  ///< The boot record.
    Upgrade = 9,      ///< "previous;current" firmware version.
    Login = 10,
    LoginAttempt = 11,
    LoginBlocked = 12,
    TamperChange = 13,
    EmergencyAction = 14,  ///< The input's number.
    BreakInAlarm = 15,     ///< The input's number.
    AlarmDoorOpened = 16,  ///< The input's number.
    MotionDetection = 17,
    Email = 18,  ///< The recipient.
    Ftp = 19,
    Tftp = 20,
    DpsChange = 21,          ///< A door sensor; its number.
    AuxChange = 22,          ///< An auxiliary input; its number.
    RelayStateChange = 23,   ///< The letters of the doors.
    PinAttempt = 24,         ///< An asterisk for each digit.
    CardAttempt = 25,        ///< The card number.
    InvalidDoorAccess = 26,  ///< "person;door letter".
    Unnamed = 27,
};

/// The status of an entry. Its meaning depends on the type.
namespace event_status {

/// For the types with one status only, and for the start of an alarm.
inline constexpr int kOccurred = 1;

// The new level of an input or a relay.
inline constexpr int kLow = 1;
inline constexpr int kHigh = 2;

inline constexpr int kAddressLost = 1;
inline constexpr int kAddressObtained = 2;  ///< Info: the address.
inline constexpr int kAddressChanged = 3;   ///< Info: "old;new".

inline constexpr int kTamperStopped = 2;
inline constexpr int kReaderTampered = 3;  ///< Info: the reader's letter.
inline constexpr int kAlarmStopped = 3;    ///< A break-in or door-opened alarm.

// The door states of `EventLogType::RelayStateChange`.
inline constexpr int kSensorTriggered = 1;
inline constexpr int kSensorReleased = 2;
inline constexpr int kOpenedByInput = 3;
inline constexpr int kHoldOpenBegan = 4;
inline constexpr int kHoldOpenEnded = 5;
inline constexpr int kLockdownBegan = 6;
inline constexpr int kLockdownEnded = 7;

}  // namespace event_status

/// The extension of an entry about input 1 to 12.
constexpr EVENT_LOG_EXT_DATA_T InputEventSource(int inputNumber) {
    return {.bValid = 1, .nSourceType = EventSource::Input, .nSourceIndex = inputNumber};
}

/// The extension of an entry about door 1 to 8.
constexpr EVENT_LOG_EXT_DATA_T DoorEventSource(int doorId) {
    return {.bValid = 1, .nSourceType = EventSource::Door, .nSourceIndex = doorId};
}

/// The extension of an entry about the device as a whole.
constexpr EVENT_LOG_EXT_DATA_T DeviceEventSource() {
    return {.bValid = 1, .nSourceType = EventSource::Device, .nSourceIndex = 1};
}
