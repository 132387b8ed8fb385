#pragma once

#include "common/Item.h"

// The keypad's LEDs.

namespace item {

/// Non-zero: the phone's LED is lit while it has nothing else to show.
inline constexpr IntItem kPowerLedOn{.section = section::kPhone, .key = 1032, .rule = {.badText = kDecidesNoDoor}};

/// How a busy-lamp-field key shows the line that it watches: 0 off, 1 on, 2 slow blink, 3 fast blink and, on a
/// two-colour key, 4 to 6 as 1 to 3 in the second colour. Any other value counts as the default. Read at start-up only.
inline constexpr IntItem kBlfLedPatterns[] = {
    {.section = section::kFeatures,
     .key = 1328,
     .rule = {.fallback = 1, .min = 0, .max = 6, .badText = kDecidesNoDoor}},  // Two colours: idle,
    {.section = section::kFeatures,
     .key = 1329,
     .rule = {.fallback = 6, .min = 0, .max = 6, .badText = kDecidesNoDoor}},  // ringing,
    {.section = section::kFeatures,
     .key = 1330,
     .rule = {.fallback = 4, .min = 0, .max = 6, .badText = kDecidesNoDoor}},  // busy,
    {.section = section::kFeatures,
     .key = 1331,
     .rule = {.fallback = 5, .min = 0, .max = 6, .badText = kDecidesNoDoor}},  // busy with the second state 1.
    {.section = section::kFeatures,
     .key = 1332,
     .rule = {.fallback = 1, .min = 0, .max = 3, .badText = kDecidesNoDoor}},  // One colour: idle,
    {.section = section::kFeatures,
     .key = 1333,
     .rule = {.fallback = 3, .min = 0, .max = 3, .badText = kDecidesNoDoor}},  // ringing,
    {.section = section::kFeatures,
     .key = 1334,
     .rule = {.fallback = 2, .min = 0, .max = 3, .badText = kDecidesNoDoor}},  // busy.
};

/// The message key's `KeyType`, and its account from 1.
inline constexpr IntItem kMessageKeyType{
    .section = section::kProgrammableKeys, .key = 688, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kMessageKeyAccount{
    .section = section::kProgrammableKeys, .key = 691, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
