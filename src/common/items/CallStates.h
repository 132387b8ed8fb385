#pragma once

#include "common/Item.h"

// What the keys do while a number is dialled or a call is up, and what the SIP server is told.

namespace item {

/// Non-zero: putting the handset down ends a held call too. Otherwise its voice moves to the headset or loudspeaker.
inline constexpr IntItem kHookEndsHeldCall{
    .section = section::kFeatures, .key = 896, .rule = {.badText = kDecidesNoDoor}};
/// Non-zero: the door side is given this value whenever the dial screen dials.
inline constexpr IntItem kDialStartedNotice{.key = 745, .rule = {.badText = kDecidesNoDoor}};
/// Non-zero: each account's do-not-disturb and forwarding are kept in step with the SIP server.
inline constexpr IntItem kFeatureKeySync{.section = section::kForward, .key = 53, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
