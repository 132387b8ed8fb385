#pragma once

#include "common/Item.h"

namespace item {

/// Door codes are taken only from callers that the device knows.
inline constexpr IntItem kDtmfWhiteList{.key = 898};
/// Passes the high edge of the keypad's door inputs A to C to the door hub.
inline constexpr IntItems<3> kKeyInputAction{.keys = KeysFrom<3>(830)};
/// How much movement trips the tamper sensor. It takes effect when the tamper alarm is switched on.
inline constexpr IntItem kTamperThreshold{.key = 11, .fallback = 32};

}  // namespace item
