#pragma once

#include <cstdint>

#include "platform/util/Text.h"

/// The `nCallLoop` of a group whose numbers are called one after the other. With any other, all are called at once.
inline constexpr int kCallLoopSequential = 2;

/// The `nVideoMode` of a call from the door.
inline constexpr int kWithVideo = 1;

/// What to dial. Every producer of an outgoing call fills in a zeroed one.
struct DIAL_DATA {
    int32_t nAccount;  ///< A SIP account or `kDirectIpAccount`; any other value has one chosen.
    int32_t nPressedLine;
    int32_t nAccountState;
    int32_t nServerPort;
    int32_t nDialMode;  ///< The dial screen's: 0 normal, 2 with its volume bar, 16 transferring.
    int32_t nCallID;    ///< The call that the new one transfers, whose account it takes; 0 for none.
    int32_t nLineKey;   ///< 0 for the account's first free key.
    int32_t nVideoMode;
    int32_t nCallLoop;
    int32_t nNameLookup;  ///< 1: the device list names the other party.
    char szDialNum[256];  ///< One number, or several between ";".
    char szUserName[64];  ///< With the server and its port, this tells the account.
    char DisplayName[64];
    char szServer[64];
    char szFallbackNum[64];  ///< Dialled when the call fails or is not answered.

    void TerminateTexts() { Terminate(szDialNum, szUserName, DisplayName, szServer, szFallbackNum); }
};
static_assert(sizeof(DIAL_DATA) == 552);
