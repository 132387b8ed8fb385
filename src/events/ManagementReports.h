#pragma once

#include <cstddef>
#include <cstdint>

#include "common/records/Access.h"
#include "common/records/Activity.h"

// The records that this folder sends to the management client. Whatever is not filled is zero.

/// An access, granted or refused.
struct DCLIENT_REPORT_ACTIVITY_T {
    uint32_t nSeq;
    ACTIVITY_EVENT_TYPE_E nType;
    ActivityResult nResponse;
    uint32_t nTime;
    uint32_t nArea;
    char reserved[4];
    char szPicName[256];
    char szTCPicName[256];  ///< The external camera's picture.
    char szInitiator[64];
    char szPerID[64];
    char szRelay[32];
    char szEntryMode[32];
    char szSecurityRelay[32];
    char szSEntryMode[32];
    char reserved2[384];
    AccessFailure nFailDetailCode;
    int32_t nFailType;
    char szTraceID[64];
};
static_assert(sizeof(DCLIENT_REPORT_ACTIVITY_T) == 1248);
static_assert(offsetof(DCLIENT_REPORT_ACTIVITY_T, szInitiator) == 536);
static_assert(offsetof(DCLIENT_REPORT_ACTIVITY_T, nFailDetailCode) == 1176);

struct DCLIENT_REPORT_CALL_CAPTURE_T {
    ActivityResult nDirection;
    char szPicName[256];
    char szCaller[20];
    char szCallee[20];
    char reserved[704];
};
static_assert(sizeof(DCLIENT_REPORT_CALL_CAPTURE_T) == 1004);
static_assert(offsetof(DCLIENT_REPORT_CALL_CAPTURE_T, szCaller) == 260);

struct DCLIENT_REPORT_MOTION_CAPTURE_T {
    char reserved[4];
    char szPicName[256];
    char reserved2[320];
};
static_assert(sizeof(DCLIENT_REPORT_MOTION_CAPTURE_T) == 580);

/// A trigger rule has matched.
struct DCLIENT_REPORT_EVENT_TRIGGER_T {
    int32_t nEventType;
    int32_t nIsCloudTriggerRule;
    char szEventUUID[64];
    char szIndex[32];
    int32_t nRelayType;
    char szPerID[64];
    char szPicName[256];
    char szTCPicName[256];
    char szTraceID[64];  ///< What the acknowledgement carries back.
    char szDoorLogTraceID[128];
    char szTimeStamp[32];  ///< Seconds since 1970 in UTC.
};
static_assert(sizeof(DCLIENT_REPORT_EVENT_TRIGGER_T) == 908);
static_assert(offsetof(DCLIENT_REPORT_EVENT_TRIGGER_T, szPerID) == 108);
static_assert(offsetof(DCLIENT_REPORT_EVENT_TRIGGER_T, szTraceID) == 684);

/// A batch of the offline store is on the server.
struct DCLIENT_OFFLINE_DATA_UPLOADED_T {
    uint32_t nSeq;  ///< What the confirmation carries back.
    char szFileMd5[36];
    char szFileName[256];
};
static_assert(sizeof(DCLIENT_OFFLINE_DATA_UPLOADED_T) == 296);
