#pragma once

#include "common/Item.h"

// The door history, the activity reports with their pictures, and motion detection.

namespace item {

/// 0 stops the door history and the reports of accesses. Switching it off erases the history.
inline constexpr IntItem kDoorLogEnabled{.key = 1293, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};

/// From `kFirstVersionWithPictureKinds` on, the name of a picture gives its kind in place of the MAC address.
inline constexpr IntItem kPictureNameVersion{
    .section = section::kStatus, .key = 40, .rule = {.badText = kDecidesNoDoor}};
inline constexpr int kFirstVersionWithPictureKinds = 4600;
/// Six characters that the server holds too. They sign the names of uploaded pictures.
inline constexpr TextItem kPictureNamePrefix{.key = 9010, .fallback = "dp#pic"};

/// The camera whose picture the cloud takes itself. It is reported while no camera address is set.
inline constexpr TextItem kCameraName{.key = 285};

inline constexpr IntItem kMotionEnabled{.key = 483, .rule = {.badText = kDecidesNoDoor}};
/// Seconds, up to a day, from a motion to its actions.
inline constexpr IntItem kMotionDelay{.key = 489, .rule = {.min = 0, .max = kSecondsPerDay, .badText = kDecidesNoDoor}};
// The actions.
inline constexpr IntItem kMotionFtp{.key = 497, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kMotionSipCall{.key = 498, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kMotionActionUrl{.key = 499, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kMotionEmail{.key = 500, .rule = {.badText = kDecidesNoDoor}};
/// The days on which motion is reported, as digits from 0 for Sunday.
inline constexpr TextItem kMotionWeekDays{.key = 503};
/// The first and the last minute of the daily window, as "HH:MM". When one is empty, it is the whole day.
inline constexpr TextItem kMotionStart{.key = 504};
inline constexpr TextItem kMotionEnd{.key = 505};

}  // namespace item
