#pragma once

#include <array>
#include <cstdint>

#include "common/Limits.h"
#include "common/records/SipRequests.h"

// What the screens are told about the SIP accounts.

struct ACCOUNT_INFO_T {
    int32_t nAccount;
    int32_t nState;  ///< `kAccountRegistered`, or another state of the registration.
    int32_t nServerPort;
    char szLabel[64];
    char szDisplayName[64];
    char szUserName[64];
    char szPassword[64];
    char szServer[64];
};
using ACCOUNT_INFO_LIST = std::array<ACCOUNT_INFO_T, kAccountCount>;

struct MWI_DATA_T {
    int32_t nLine;  ///< In a query, the line that is asked about; in its answer, 0.
    MailboxCounters counters;

    bool HasNewMessages() const { return counters.counts[MailboxCounters::kNew] != 0; }
};

struct VOICE_MAIL_SETTING_T {
    char szNumber[kAccountCount][64];
};
