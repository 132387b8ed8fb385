#pragma once

#include <cstddef>
#include <cstdint>

enum AlarmCode : int32_t { kAlarmTamper = 8, kAlarmEmergency = 9, kAlarmDoorOpenedTimeout = 10, kAlarmBreakIn = 15 };

/// An alarm, for the management client.
struct DCLIENT_ALARM_MSG_T {
    uint32_t nSequenceNum;
    uint32_t nReserved;
    int32_t AlarmCode;
    int32_t AlarmLocation;
    int32_t AlarmZone;
    int32_t AlarmCustomize;
    char szID[65];  ///< The pending alarm id; empty when none was registered.
    char szText[256];
    char szReserved[152];
    char szLocation[64];
    char szEventID[65];  ///< Emergency alarms only.
    char szPadding[2];
};
static_assert(sizeof(DCLIENT_ALARM_MSG_T) == 628);
static_assert(offsetof(DCLIENT_ALARM_MSG_T, szID) == 24 && offsetof(DCLIENT_ALARM_MSG_T, szText) == 89);
static_assert(offsetof(DCLIENT_ALARM_MSG_T, szLocation) == 497 && offsetof(DCLIENT_ALARM_MSG_T, szEventID) == 561);

/// Tells the management client that an alarm has been dealt with.
struct DCLIENT_ALARM_DEAL_MSG_T {
    uint32_t nReserved;
    uint32_t AlarmCode;
    char szReserved1[12];
    char szID[65];
    char szReserved2[536];
    char szText[64];
    char szTime[24];
    char szPadding[3];
};
static_assert(sizeof(DCLIENT_ALARM_DEAL_MSG_T) == 712);
static_assert(offsetof(DCLIENT_ALARM_DEAL_MSG_T, szID) == 20 && offsetof(DCLIENT_ALARM_DEAL_MSG_T, szText) == 621);
static_assert(offsetof(DCLIENT_ALARM_DEAL_MSG_T, szTime) == 685);
