#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/Text.h"

// The questions that the management client is asked before a door opens, and its answers. An answer names its
// question by the trace id.

/// May this person pass this door?
struct DCLIENT_REQUEST_ANTIPASSBACK_OPEN_DOOR_T {
    int32_t nAccessMode;  ///< The relay's configured value.
    int32_t nType;        ///< The credential, as an activity type.
    char szRelay[32];
    char szSecurityRelay[32];
    char szTraceID[32];
    char szPersonnelID[32];  ///< For a temporary key without a user, the key itself.
};
static_assert(sizeof(DCLIENT_REQUEST_ANTIPASSBACK_OPEN_DOOR_T) == 136);
static_assert(offsetof(DCLIENT_REQUEST_ANTIPASSBACK_OPEN_DOOR_T, szTraceID) == 72);

struct DCLIENT_RESPONSE_ANTIPASSBACK_OPEN_DOOR_T {
    uint32_t nResult;      ///< 0 lets the person pass.
    uint32_t nAccessMode;  ///< Kept as the user's `CheckResult`.
    char szTraceID[32];
    char szPersonnelID[32];

    void TerminateTexts() { Terminate(szTraceID, szPersonnelID); }
};
static_assert(sizeof(DCLIENT_RESPONSE_ANTIPASSBACK_OPEN_DOOR_T) == 72);
static_assert(offsetof(DCLIENT_RESPONSE_ANTIPASSBACK_OPEN_DOOR_T, szPersonnelID) == 40);

/// May this car park?
struct DCLIENT_REQUEST_LICENSEPLATE_OPEN_DOOR_T {
    int32_t nType;
    int32_t reserved1;
    char szTraceID[32];
    char reserved2[256];
    char szLicensePlate[64];
    char reserved3[128];
};
static_assert(sizeof(DCLIENT_REQUEST_LICENSEPLATE_OPEN_DOOR_T) == 488);
static_assert(offsetof(DCLIENT_REQUEST_LICENSEPLATE_OPEN_DOOR_T, szLicensePlate) == 296);

struct DCLIENT_CHECK_LICENSE_PLATE_ACK_T {
    int32_t nResult;  ///< 0 refuses the car.
    int32_t nReason;
    int32_t reserved;
    char szTraceID[32];

    void TerminateTexts() { Terminate(szTraceID); }
};
static_assert(sizeof(DCLIENT_CHECK_LICENSE_PLATE_ACK_T) == 44);
static_assert(offsetof(DCLIENT_CHECK_LICENSE_PLATE_ACK_T, szTraceID) == 12);
