#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/Text.h"

/// Asks the management platform whether an interlocked door may open.
struct DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T {
    char szRelay[64];  ///< The door's number.
    char szSecurityRelay[64];
    char szTraceID[32];
};
static_assert(sizeof(DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T) == 160);
static_assert(offsetof(DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T, szTraceID) == 128);

/// The beginning of the platform's answer; nothing after it is read.
struct DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T {
    uint32_t nResult;  ///< 0 allows the opening.
    char szTraceID[32];

    void TerminateTexts() { Terminate(szTraceID); }
};
static_assert(sizeof(DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T) == 36);
