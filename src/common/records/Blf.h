#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/util/Text.h"

/// What a watched party is doing.
enum BlfState : int32_t { kBlfUnknown = -1, kBlfIdle = 0, kBlfRinging = 1, kBlfInCall = 2 };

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
    int32_t nState;  ///< A `BlfState`.
    int32_t nSecondState;
    int32_t nFromList;  ///< 1: the item comes from the account's BLF-list subscription.

    void TerminateTexts() {
        Terminate(szDialogID, szListenLocalUserName, szListenLocalDisplayName, szListenRemoteUserName,
                  szListenRemoteDisplayName);
    }
};
static_assert(sizeof(BLF_LIST_ITEM_T) == 600 && offsetof(BLF_LIST_ITEM_T, nPickUp) == 584);

/// A notification from a SIP process.
struct BLF_LIST_STR_T {
    static constexpr int kMaxItems = 3;

    int32_t nCount;
    int32_t nReserved;
    BLF_LIST_ITEM_T items[kMaxItems];

    std::span<const BLF_LIST_ITEM_T> Items() const { return std::span(items).first(std::clamp(nCount, 0, kMaxItems)); }
    /// The first item speaks for all.
    bool IsFromList() const { return items[0].nFromList == 1; }

    void TerminateTexts() {
        for (BLF_LIST_ITEM_T& item : items)
            item.TerminateTexts();
    }
};
static_assert(sizeof(BLF_LIST_STR_T) == 1808 && offsetof(BLF_LIST_STR_T, items) == 8);

/// One of the calls that can be picked up.
struct BLF_LINKED_LIST_ITEM_T {
    BLF_LIST_ITEM_T item;
    BLF_LINKED_LIST_ITEM_T* next;
};
