#pragma once

#include "common/KeyCodes.h"

/// The digits, '*' and '#'.
constexpr bool IsDialKey(uint32_t key) {
    return key >= KEY_CODE_NUM_1 && key <= KEY_CODE_POUND;
}

/// Of a dial key.
constexpr char CharacterOfKey(uint32_t key) {
    return "1234567890*#"[key - KEY_CODE_NUM_1];
}

/// The audio engine's tone for a dial key.
constexpr int ToneOfKey(uint32_t key) {
    constexpr int kTones[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 14, 15};
    return kTones[key - KEY_CODE_NUM_1];
}
