#pragma once

#include <cstdint>

#include "platform/config/KeyStore.h"

/// What a programmable key does.
struct GENERAL_PROGRAMABLE_KEY_STR_T {
    char type[12];  ///< A `KeyType` as decimal text.
    char label[64];
    char param1[256];  ///< A number, a URL, a phone-book code or a recording mode.
    char param2[64];   ///< The account, from 1.
    char param3[64];   ///< A feature code.
};

/// A request for one key, or for the dial menu.
struct SETTING_DATA_T {
    int32_t nKeyID;  ///< The key code; `kDialMenuItemCount` for the dial menu.
    void* pData;     ///< The caller's key record, or its array of `DIAL_MENU_ITEM_T`.

    GENERAL_PROGRAMABLE_KEY_STR_T* Key() const { return static_cast<GENERAL_PROGRAMABLE_KEY_STR_T*>(pData); }
};

/// A request for the defaults of a key. They stay as they are for a key that has none.
struct DEFAULT_DATA_T {
    int32_t nKeyID;
    char szType[12];
    char szAccount[64];
};

/// The idle display modes on which a key's action depends.
enum IdleDisplayMode : uint32_t {
    kIdleNormal = 0,
    kIdleMissedCall = 1,
    kIdleVolumeBar = 2,
    kIdleTextMessage = 5,
    kIdleVoiceMail = 6,
    kIdleForwardedCall = 18,
};

/// The state of the idle screen when a key is pressed on it.
struct IDLE_DATA_T {
    uint32_t nAccount;
    uint32_t nKeyChar;
    uint32_t nDisplayMode;
};
