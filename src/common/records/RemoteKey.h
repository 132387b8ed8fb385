#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/Text.h"

/// The check of a temporary key by the management platform. The request has only the two codes; the answer comes
/// back in the same record.
struct DCLIENT_CHECK_KEY_T {
    int32_t nResult;  ///< 0: the key is valid.
    char szRelay[48];
    char szKey[24];
    char szCode[24];  ///< The same as `szKey`. It tells which check an answer is for.
    char szUnitApt[24];
    char szPerID[32];
    char szFloor[128];
    char szCompanyUUID[132];
    int32_t nFailType;

    void TerminateTexts() { Terminate(szRelay, szKey, szCode, szUnitApt, szPerID, szFloor, szCompanyUUID); }
};
static_assert(sizeof(DCLIENT_CHECK_KEY_T) == 420);
static_assert(offsetof(DCLIENT_CHECK_KEY_T, szKey) == 52 && offsetof(DCLIENT_CHECK_KEY_T, szCode) == 76);
static_assert(offsetof(DCLIENT_CHECK_KEY_T, szPerID) == 124 && offsetof(DCLIENT_CHECK_KEY_T, szFloor) == 156);
static_assert(offsetof(DCLIENT_CHECK_KEY_T, szCompanyUUID) == 284);

enum class RemoteKeyStatus { Pending = 0, Rejected = 1, Accepted = 2 };
