#pragma once

#include "common/Item.h"

// The URLs that the device requests on its events; `CFeature::GetActionUrl` knows which belongs to which.
// The inputs, the card reader and motion detection have their switches with their other items.

namespace item {

inline constexpr IntItem kActionUrlEnable{.section = section::kFeatures, .key = 824};
/// From `ACTION_URL_MAKECALL` to `ACTION_URL_TAMPERALARMTRIGGERED`.
inline constexpr TextItems<21> kDoorActionUrls{.section = section::kFeatures, .keys = KeysFrom<21>(802)};
/// From `ACTION_URL_INPUTBREAKINALARM5` to `ACTION_URL_ALARM_DOOR_OPEN_TIMEOUT_H`.
inline constexpr TextItems<33> kAlarmActionUrls{.section = section::kFeatures, .keys = KeysFrom<33>(831)};
inline constexpr IntItem kMakeCallActionUrlEnable{.key = 823};
/// Releases a floor, opens all floors, closes all floors: each a URL, or a path on the lift controller.
inline constexpr TextItems<3> kLiftActionUrls{.keys = KeysFrom<3>(790)};
/// What stands for the floor in the first of them.
inline constexpr TextItem kLiftFloorPlaceholder{.key = 789, .fallback = "$floor"};

}  // namespace item
