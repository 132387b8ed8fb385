#pragma once

#include "common/Item.h"

// The prompts that the library plays itself: the spoken IP address and the alarm sound.

namespace item {

/// 0 to 15.
inline constexpr IntItem kPromptVolume{.section = section::kPhone, .key = 396, .fallback = 8};
/// How often the IP address is spoken, 1 to 5.
inline constexpr IntItem kIpAnnouncementCount{.section = section::kPhone, .key = 397, .fallback = 1};
/// Read at start-up: an ALSA device such as "default" or "null", or "file:" and a device path for raw samples.
inline constexpr TextItem kPromptDevice{.section = section::kPhone, .key = 2000, .fallback = "plughw:0,0"};

}  // namespace item
