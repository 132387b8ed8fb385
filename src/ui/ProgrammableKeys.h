#pragma once

#include "platform/config/KeyStore.h"
#include "platform/util/Linked.h"

using KeyTypeList = ListHandle<SOFTKEY_LIST_T, DeleteChain<SOFTKEY_LIST_T>>;

/// What the screens and the LEDs ask of the line keys, or of the DSS and expansion keys.
struct ProgrammableKeys {
    struct Key {
        int type = kKeyTypeNone;
        int account = 0;  ///< From 1, as it is configured.
    };

    /// Null when the list cannot be had.
    KeyTypeList AllowedTypes() const;
    static bool Allows(const KeyTypeList& types, int type);

    Key Read(int keyId) const;
    /// Runs the feature that the key is configured for, or its default when that is not allowed.
    void Run(int keyId) const;

    /// Zeros for a key that has no defaults.
    static Key Defaults(int keyId);

    bool areLineKeys = true;
};

inline constexpr ProgrammableKeys kLineKeys{.areLineKeys = true};
inline constexpr ProgrammableKeys kDssKeys{.areLineKeys = false};
