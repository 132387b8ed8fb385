#pragma once

#include "common/Item.h"

// The idle screen and the factory tests.

enum KeypadLockType { kKeypadLockOff = 0, kKeypadLockFunctionKeys = 1, kKeypadLockAllKeys = 2 };

namespace item {

/// A `KeypadLockType`.
inline constexpr IntItem kKeypadLockType{
    .section = section::kPhone,
    .key = 1281,
    .rule = {.min = kKeypadLockOff, .max = kKeypadLockAllKeys, .badText = kDecidesNoDoor}};
/// Seconds without a key after which the keypad locks; 0 or less switches the lock off.
inline constexpr IntItem kKeypadLockDelay{.section = section::kPhone, .key = 1283, .rule = {.badText = kDecidesNoDoor}};
/// 1 while the keypad is locked. The idle screen keeps it.
inline constexpr IntItem kKeypadLocked{.section = section::kStatus, .key = 98, .rule = {.badText = kDecidesNoDoor}};
/// 1: the display's bias is checked between the display and the keypad.
inline constexpr IntItem kTestLcdBias{.section = section::kPhone, .key = 1024, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
