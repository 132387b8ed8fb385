#pragma once

#include "common/Item.h"

// Lift control.

/// The one lift controller that is supported.
inline constexpr int kLiftTypeLX70 = 6;
/// A count of ground floors that names no floor at all, as any count below 0 does.
inline constexpr int kNoFloorLabels = -1;

namespace item {

/// `kLiftTypeLX70` switches lift control on; a bad value leaves it off, and the lift is asked for no floor.
inline constexpr IntItem kLiftType{.key = 24, .rule = {.badText = LeastOpen(0)}};
/// The controllers, between semicolons, that release all of a person's floors.
inline constexpr TextItem kFirstLiftAddresses{.key = 783};
/// Their port. A bad value is none, which reaches no controller.
inline constexpr IntItem kFirstLiftPort{.key = 784, .rule = {.badText = LeastOpen(0)}};
/// The controllers that serve only people with a single floor.
inline constexpr TextItem kSecondLiftAddresses{.key = 785};
inline constexpr IntItem kSecondLiftPort{.key = 786, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kLiftUser{.key = 787};
inline constexpr TextItem kLiftPassword{.key = 788};
/// How many of the floors "G0", "G1" and "G2" the building has. The number of each floor follows from it, so a bad
/// value names no floor: a person is never given another floor than their own.
inline constexpr IntItem kGroundFloorCount{.key = 793, .rule = {.badText = LeastOpen(kNoFloorLabels)}};
/// The label of the lowest floor: a number, or a ground floor.
inline constexpr TextItem kLowestFloorLabel{.key = 794, .fallback = "1"};
/// The label of the floor that is released with every request: this door's. "0" is none.
inline constexpr TextItem kStartFloorLabel{.key = 795, .fallback = "0"};
/// Above 0: the platform's users are served by the lifts of the platform's device information.
inline constexpr IntItem kCloudLiftEnabled{.key = 931, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
