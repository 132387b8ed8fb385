#pragma once

#include "common/Item.h"

// The 12 V outputs, the heater and the readers' LEDs.

inline constexpr int kOutput12VCount = 8;

namespace item {

/// For each 12 V output: 0 off, 1 on, 2 a pulse whenever a relay opens.
inline constexpr IntItems<kOutput12VCount> kOutput12VMode{.keys = KeysFrom<8>(15), .rule = {.badText = kDecidesNoDoor}};
/// The length of that pulse in seconds, up to a day; with 0 there is none.
inline constexpr IntItem kOutput12VPulseLength{
    .key = 23, .rule = {.fallback = 3, .min = 0, .max = kLongestDoorSeconds, .badText = kDecidesNoDoor}};

inline constexpr IntItem kThermostat{.key = 770, .rule = {.badText = kDecidesNoDoor}};
/// Seconds between two readings of the temperature, 1 at the least; the door settings show 30 while it is not set.
inline constexpr IntItem kThermostatPeriod{.key = 771,
                                           .rule = {.fallback = 60,
                                                    .min = 1,
                                                    .badText = kDecidesNoDoor,
                                                    .clamps = true,
                                                    .otherFallback = 30,
                                                    .otherUse = kInDoorSettings}};
/// The heater runs at and below this many degrees.
inline constexpr IntItem kThermostatThreshold{.key = 772, .rule = {.badText = kDecidesNoDoor}};

/// For each Wiegand reader: the door, 1 to 8, whose state its LEDs show; 0 for none.
inline constexpr IntItems<kReaderPortCount> kReaderLedDoor{
    .keys = KeysFrom<8>(1140), .rule = {.min = 0, .max = kRelayCount, .badText = kDecidesNoDoor}};
/// For each Wiegand reader: its LEDs follow that door's relay (0) or sensor (1).
inline constexpr IntItems<kReaderPortCount> kReaderLedSource{.keys = KeysFrom<8>(1148),
                                                             .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
