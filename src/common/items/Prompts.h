#pragma once

#include "common/Item.h"
#include "common/items/Phone.h"

// The prompts that the library plays itself: the spoken IP address and the alarm sound.

namespace item {

inline constexpr IntItem kPromptVolume{.section = section::kPhone,
                                       .key = 396,
                                       .rule = {.fallback = 8, .min = 0, .max = kMaxVolume, .badText = kDecidesNoDoor}};
/// How often the IP address is spoken.
inline constexpr IntItem kIpAnnouncementCount{
    .section = section::kPhone, .key = 397, .rule = {.fallback = 1, .min = 1, .max = 5, .badText = kDecidesNoDoor}};
/// Read at start-up: an ALSA device such as "default" or "null", or "file:" and a device path for raw samples.
inline constexpr TextItem kPromptDevice{.section = section::kPhone, .key = 9500, .fallback = "plughw:0,0"};

// Written by the network service. While a link is up, its address is spoken in place of the wired one.
/// 1: the link that goes before all others is up.
inline constexpr IntItem kPreferredLinkUp{.section = section::kStatus, .key = 276, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kPreferredLinkIpAddress{.section = section::kStatus, .key = 277};
inline constexpr TextItem kTunnelIpAddress{.section = section::kStatus, .key = 72};

}  // namespace item
