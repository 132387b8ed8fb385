#pragma once

#include <cstddef>
#include <cstdint>

/// How the state of a door changed.
enum class DoorOperationEvent : uint32_t {
    NormalToHoldOpen = 1,
    HoldOpenToNormal = 2,
    NormalToLockdown = 3,
    LockdownToNormal = 4,
    HoldOpenToLockdown = 5,
    LockdownToHoldOpen = 6,
};

/// What changed it.
enum class DoorOperationTrigger : uint32_t {
    Api = 0,
    ManualKeepOpen = 1,
    AutomaticKeepOpen = 2,
    ScheduleHoldOpen = 3,
    EmergencyClose = 4,
    HoldOpenEnded = 5,
    LockdownOn = 6,
    ScheduleLockdown = 7,
    LockdownOff = 8,
    ScheduleLockdownEnded = 9,
    CredentialHoldOpen = 10,
    CredentialRelease = 11,
};

/// Tells the management client that doors were held open, locked down or released.
struct DCLIENT_REPORT_DOOR_OPERATION_EVENT_T {
    DoorOperationEvent Event;
    DoorOperationTrigger TriggerType;
    uint32_t IsLocalDevTrigger;  ///< 1: the emergency began at an input of this device.
    char InitiatorUUID[64];
    char UserAccount[64];  ///< Of the user whose credential changed the door mode.
    char MsgUUID[64];      ///< What the acknowledgement carries back; empty when none is awaited.
    char Relay[16];        ///< Relay digits, such as "13".
    char SecurityRelay[16];
};
static_assert(sizeof(DCLIENT_REPORT_DOOR_OPERATION_EVENT_T) == 236);
static_assert(offsetof(DCLIENT_REPORT_DOOR_OPERATION_EVENT_T, MsgUUID) == 140);
static_assert(offsetof(DCLIENT_REPORT_DOOR_OPERATION_EVENT_T, Relay) == 204);
