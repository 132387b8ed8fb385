#pragma once

#include <cstdint>

// Automatic call distribution: each account can be an agent of a queue on the SIP server.

/// The server gives the states from 0 to `kAcdLastState` their meaning. These are the ones that the device acts on.
enum AcdState : int32_t {
    kAcdUnknown = -1,
    kAcdLogIn = 0,
    kAcdLoggedOut = 1,
    kAcdAvailable = 2,
    kAcdUnavailable = 3,
    kAcdLastState = 4,
};

/// A SIP process's report, and also the context of the ACD screen.
struct ACD_ACCOUNT_STATE {
    int32_t nAccount;
    int32_t nState;
};
static_assert(sizeof(ACD_ACCOUNT_STATE) == 8);

/// A request for another state, and also the context of the ACD login screen.
struct ACD_DATA {
    int32_t nAccount;
    int32_t nState;
    uint8_t login[196];  ///< Passed from the login screen to the SIP process as it is.
};
static_assert(sizeof(ACD_DATA) == 204);
