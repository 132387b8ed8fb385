#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/Text.h"

struct ACCOUNT_DATA {
    int32_t nAccount;  ///< Filled in by the getter.
    int32_t nEnable;
    char szLabel[64];
    char szDisplayName[64];
    char szAuthName[64];
    char szUserName[64];
    char szPassword[64];
    char szServer[64];
    int32_t nServerPort;
    char szSecondServer[64];
    int32_t nSecondServerPort;
    int32_t nProxyEnable;
    char szProxy[64];
    int32_t nProxyPort;
    char szSecondProxy[64];
    int32_t nSecondProxyPort;
    int32_t nAutoAnswer;
};

/// The hoteling login of an account. It goes whole to the account's SIP process.
struct HOTELING_DATA_T {
    int32_t nEnable;
    int32_t nOption;
    char szUser[64];
    char szPassword[64];
};
static_assert(sizeof(HOTELING_DATA_T) == 136 && offsetof(HOTELING_DATA_T, szPassword) == 72);

/// As the account's SIP process reports it.
struct HOTELING_STATUS_T {
    int32_t nState;
    char szGuestUser[64];  ///< Empty while no guest is logged in.

    void TerminateTexts() { Terminate(szGuestUser); }
};
static_assert(sizeof(HOTELING_STATUS_T) == 68);

struct CONFERENCE_DATA_T {
    int32_t nType;  ///< 1: the server at `szUri` holds the conference.
    char szUri[64];
};
