#pragma once

#include "common/Item.h"

namespace item {

/// Door codes are taken only from callers that the device knows, as they are for a bad value.
inline constexpr IntItem kDtmfWhiteList{.key = 898, .rule = {.badText = LeastOpen(1)}};
/// Where the device is. While it is connected to the cloud, this follows the first account's display name.
inline constexpr TextItem kDeviceLocation{.key = 802};

// The layout of older firmware, for inputs 5 to 12. It is read once, to be moved to the relays' items.

/// The relay, 1 to 4, whose door sensor the input is.
inline constexpr IntItems<8> kOldSensorRelay{.keys = KeysFrom<8>(851), .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItems<8> kOldBreakInOutputs{.keys = KeysFrom<8>(860), .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItems<8> kOldBreakInEmail{.keys = KeysFrom<8>(869), .rule = {.badText = kDecidesNoDoor}};
/// Set by the device itself from the moment that it has converted the OSDP door masks until that move is complete.
inline constexpr IntItem kReaderMasksWidened{.key = 9030, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
