#pragma once

#include "common/Item.h"

// The URLs that the device requests on its events; `CFeature::GetActionUrl` knows which belongs to which.
// The inputs, the card reader and motion detection have their switches with their other items.

namespace item {

inline constexpr IntItem kActionUrlEnable{
    .section = section::kFeatures, .key = 824, .rule = {.badText = kDecidesNoDoor}};
/// From `ACTION_URL_MAKECALL` to `ACTION_URL_TAMPERALARMTRIGGERED`.
inline constexpr TextItems<21> kDoorActionUrls{.section = section::kFeatures, .keys = KeysFrom<21>(802)};
/// From `ACTION_URL_INPUTBREAKINALARM5` to `ACTION_URL_ALARM_DOOR_OPEN_TIMEOUT_H`.
inline constexpr TextItems<33> kAlarmActionUrls{.section = section::kFeatures, .keys = KeysFrom<33>(831)};
inline constexpr IntItem kMakeCallActionUrlEnable{.key = 823, .rule = {.badText = kDecidesNoDoor}};
/// Releases a floor, opens all floors, closes all floors: each a URL, or a path on the lift controller.
inline constexpr TextItems<3> kLiftActionUrls{.keys = KeysFrom<3>(790)};
/// What stands for the floor in the first of them.
inline constexpr TextItem kLiftFloorPlaceholder{.key = 789, .fallback = "$floor"};
inline constexpr TextItem kCardActionUrl{.key = 781};
/// From `ACTION_URL_INPUT6` to `ACTION_URL_INPUT13`.
inline constexpr TextItems<8> kLaterInputActionUrls{.keys = {1211, 1222, 1233, 1244, 1254, 1263, 1272, 1281}};
/// The switch of an input that this model lacks. It still counts as a reason to run the sender.
inline constexpr IntItem kFifthInputActionUrl{.key = 719, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
