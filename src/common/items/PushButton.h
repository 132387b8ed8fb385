#pragma once

#include "common/Item.h"

// Whom the push button calls.

namespace item {

inline constexpr IntItem kRobinEnable{.section = section::kFeatures, .key = 240, .rule = {.badText = kDecidesNoDoor}};
/// Tried in turn, and separated by ";". Up to three numbers between "," ring together, but the white lists know
/// only a number that is an entry by itself.
inline constexpr TextItem kRobinNumbers{.section = section::kFeatures, .key = 241};
/// Seconds for which an outgoing call may ring while the round robin is on; the bounds of any other dialled call.
inline constexpr IntItem kRobinTimeout{.section = section::kFeatures,
                                       .key = 255,
                                       .rule = {.fallback = 20, .min = 5, .max = 3600, .badText = kDecidesNoDoor}};
/// Seconds after start-up during which holding the button has the IP address spoken. Until then, it calls on release.
inline constexpr IntItem kBootWindow{
    .section = section::kPhone, .key = 390, .rule = {.fallback = 60, .badText = kDecidesNoDoor}};
/// The numbers or URIs of the button's programmable key, separated by ";".
inline constexpr TextItem kPushButtonNumbers{.section = section::kProgrammableKeys, .key = 257};

}  // namespace item
