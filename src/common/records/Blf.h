#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/Text.h"

/// One call of a party that a busy-lamp-field key watches. It travels whole to and from the SIP processes.
struct BLF_LIST_ITEM_T {
    int32_t nReserved;
    int32_t nAccount;
    char szDialogID[64];
    char szListenLocalUserName[64];  ///< The watched party.
    char szListenLocalDisplayName[64];
    char szListenRemoteUserName[64];  ///< The other party of its call.
    char szListenRemoteDisplayName[64];
    uint8_t dialogData[256];
    int32_t nPickUp;
    int32_t nState;
    int32_t nSecondState;
    int32_t nFromList;  ///< 1: the item comes from the account's BLF-list subscription.

    void TerminateTexts() {
        Terminate(szDialogID, szListenLocalUserName, szListenLocalDisplayName, szListenRemoteUserName,
                  szListenRemoteDisplayName);
    }
};
static_assert(sizeof(BLF_LIST_ITEM_T) == 600 && offsetof(BLF_LIST_ITEM_T, nPickUp) == 584);
