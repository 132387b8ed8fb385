#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/Text.h"

// The emergency records that pass between this process and the management client. A request has the same form
// whether it comes from the client or goes, through the client, to another device of the site.
// A relay list is a text of relay digits: "135" means relays 1, 3 and 5. Security relays are never driven.

struct DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T {
    int32_t RequestType;  ///< 0 when an emergency rule asks.
    char MsgUUID[65];     ///< Comes back in the acknowledgement.
    char EventID[64];     ///< A request is acted on once for each event.
    char InitiatorUUID[64];
    char Initiator[128];
    char Relay[32];
    char SecurityRelay[32];
    char Reserved[3];
    int32_t HoldOpenMinutes;  ///< 0 holds the doors until they are closed.
    char SourceIP[48];
    char TargetIP[48];
    char TargetMac[20];
    int32_t IsLocalDevTrigger;  ///< 1 when the scenario started from an input.

    void TerminateTexts() {
        Terminate(MsgUUID, EventID, InitiatorUUID, Initiator, Relay, SecurityRelay, SourceIP, TargetIP, TargetMac);
    }
};
static_assert(sizeof(DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T) == 516);
static_assert(offsetof(DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T, Relay) == 325);
static_assert(offsetof(DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T, HoldOpenMinutes) == 392);

struct DCLIENT_REQUEST_EMERGENCY_CLOSE_DOOR_T {
    int32_t RequestType;
    char MsgUUID[65];
    char EventID[64];
    char Initiator[128];
    char Relay[32];
    char SecurityRelay[32];
    char InitiatorUUID[64];
    char SourceIP[48];
    char TargetIP[48];
    char TargetMac[20];
    char Reserved[3];
    int32_t IsLocalDevTrigger;

    void TerminateTexts() {
        Terminate(MsgUUID, EventID, Initiator, Relay, SecurityRelay, InitiatorUUID, SourceIP, TargetIP, TargetMac);
    }
};
static_assert(sizeof(DCLIENT_REQUEST_EMERGENCY_CLOSE_DOOR_T) == 512);
static_assert(offsetof(DCLIENT_REQUEST_EMERGENCY_CLOSE_DOOR_T, Relay) == 261);
static_assert(offsetof(DCLIENT_REQUEST_EMERGENCY_CLOSE_DOOR_T, SourceIP) == 389);

/// Answers a request to keep doors open or to close them.
struct DCLIENT_EMERGENCY_DOOR_ACK_T {
    char MsgUUID[65];
    char RelayAck[32];
    char SecurityRelayAck[32];
};
static_assert(sizeof(DCLIENT_EMERGENCY_DOOR_ACK_T) == 129);

inline constexpr const char* kLockdownOn = "ON";
inline constexpr const char* kLockdownOff = "OFF";

/// A lockdown request, and its acknowledgement: that one has answer texts in place of the relay lists.
struct DCLIENT_REQUEST_LOCKDOWN_DOOR_T {
    char Mode[32];  ///< `kLockdownOn` or `kLockdownOff`.
    char Relay[32];
    char SecurityRelay[32];
    char Initiator[64];
    char MsgUUID[64];
    char EventID[64];
    int32_t IsLocalDevTrigger;
    char InitiatorUUID[64];
    char SourceIP[48];
    char TargetIP[48];
    char TargetMac[20];

    void TerminateTexts() {
        Terminate(Mode, Relay, SecurityRelay, Initiator, MsgUUID, EventID, InitiatorUUID, SourceIP, TargetIP,
                  TargetMac);
    }
};
static_assert(sizeof(DCLIENT_REQUEST_LOCKDOWN_DOOR_T) == 472);
static_assert(offsetof(DCLIENT_REQUEST_LOCKDOWN_DOOR_T, MsgUUID) == 160);
static_assert(offsetof(DCLIENT_REQUEST_LOCKDOWN_DOOR_T, IsLocalDevTrigger) == 288);

/// The platform starts or ends an emergency scenario.
struct DCLIENT_EMERGENCY_SCENARIO_SYNC_T {
    static constexpr uint32_t kRecover = 0;
    static constexpr uint32_t kTrigger = 1;

    char Reserved[64];
    uint32_t Action;
    char EventID[64];  ///< It may fill the field: read it with `TextOf`.
    char Initiator[64];
    char Mac[64];
    char EmergencyAction[32];  ///< A decimal bit mask, as in the rule file.

    void TerminateTexts() { Terminate(Initiator, Mac, EmergencyAction); }
};
static_assert(sizeof(DCLIENT_EMERGENCY_SCENARIO_SYNC_T) == 292);
static_assert(offsetof(DCLIENT_EMERGENCY_SCENARIO_SYNC_T, EmergencyAction) == 260);

/// An emergency alarm has ended.
struct DCLIENT_ALARM_RESTORE_MSG_T {
    uint32_t Sequence;
    int32_t AlarmCode;
    char EventID[65];
    char InputName[64];
    char Reserved[3];
};
static_assert(sizeof(DCLIENT_ALARM_RESTORE_MSG_T) == 140);
static_assert(offsetof(DCLIENT_ALARM_RESTORE_MSG_T, InputName) == 73);
