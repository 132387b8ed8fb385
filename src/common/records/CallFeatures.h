#pragma once

#include <cstdint>

// The call-feature settings that `CFeature` reads and writes.

enum class ForwardKind : int32_t { Always = 1, Busy = 2, NoAnswer = 3 };

struct FORWARD_DATA {
    ForwardKind kind;
    int32_t nEnable;
    int32_t nTimeout;  ///< Of no-answer forwarding only.
    char szTarget[64];
    char szOnCode[64];  ///< Dialled in front of the target to switch the forwarding on at the server.
    char szOffCode[64];
};

struct DND_DATA {
    int32_t nEnable;
    int32_t nReturnCode;  ///< Read only: the SIP status with which calls are refused.
    char szOnCode[64];
    char szOffCode[64];
};

struct AUTO_REDIAL_STR {
    char szEnable[12];
    char szInterval[12];
    char szTimes[12];
};

struct CALL_WAITING_STR {
    char szEnable[12];
    char szTone[12];
};

struct CALLPARK_STR {
    char szEnable[12];
    char szNumber[64];
    char szAccount[12];
};

struct DIALNOW_STR {
    char szDelay[64];
};

struct HOTLINE_STR {
    char szEnable[12];
    char szNumber[64];
    char szDelay[12];
};

struct INTERCOM_STR {
    char szEnable[12];
    char szMute[12];
    char szOption[12];
};

struct ACD_STR {
    char szEnable[12];
    char szInterval[12];
    char szOption[12];  ///< Read only.
};

struct SPEEDDIAL_STR {
    struct Entry {
        char szNumber[64];  ///< Empty for an entry that is not in use.
        char szLabel[64];
        char szAccount[12];
        int32_t nIndex;
    };
    int32_t nCount;
    Entry entries[12];
};

struct DIAL_SEARCH_STR {
    char szEnable[12];
    char szDelay[12];
};
