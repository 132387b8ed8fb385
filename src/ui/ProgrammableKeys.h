#pragma once

#include "common/records/ProgrammableKeys.h"
#include "platform/util/Linked.h"

using KeyTypeList = ListHandle<SOFTKEY_LIST_T, DeleteChain<SOFTKEY_LIST_T>>;

/// What the screens and the LEDs ask of one family of keys. The expansion keys count as DSS keys.
struct ProgrammableKeys {
    struct Key {
        int type = kKeyTypeNone;
        int account = 0;  ///< From 1, as it is configured.
    };

    /// Null when the list cannot be had.
    KeyTypeList AllowedTypes() const;
    /// Null for a type that is not listed.
    static const char* NameOf(const KeyTypeList& types, int type);
    static bool Allows(const KeyTypeList& types, int type) { return NameOf(types, type) != nullptr; }

    GENERAL_PROGRAMABLE_KEY_STR_T Record(int keyId) const;
    Key Read(int keyId) const;
    /// The type that the key is configured for, or its default when that is not allowed. Of the function keys, only
    /// Cancel and Mute may have no type.
    int TypeInForce(int keyId, const GENERAL_PROGRAMABLE_KEY_STR_T& record) const;
    /// Runs the key's feature, if it is one of those that every screen offers.
    void Run(int keyId) const;

    /// Zeros for a key that has no defaults.
    static Key Defaults(int keyId);
    /// The account, from 0, that the record names, or else the key's default one, or else the first.
    static int AccountOf(int keyId, const GENERAL_PROGRAMABLE_KEY_STR_T& record);

    KeyFamily family;
};

inline constexpr ProgrammableKeys kLineKeys{KeyFamily::Line};
inline constexpr ProgrammableKeys kDssKeys{KeyFamily::Dss};
inline constexpr ProgrammableKeys kSoftKeys{KeyFamily::Soft};
