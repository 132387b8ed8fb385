#pragma once

#include <array>

#include "common/Item.h"

namespace item {

/// The tamper alarm is on. Its input then raises it and takes no other action. A bad value is off, so that an input set
/// up for an emergency keeps it and opens its doors.
inline constexpr IntItem kTamperAlarm{.key = 2, .rule = {.badText = OpensForSafety(0)}};
/// The auxiliary input, 0 to 3, that acts as a tamper switch while the tamper alarm is on.
inline constexpr IntItem kTamperInput{.key = 3,
                                      .rule = {.min = 0, .max = kAuxInputCount - 1, .badText = kDecidesNoDoor}};

/// For each door: its sensor opening while it is locked raises the break-in alarm. A bad value raises it too: a door
/// that is forced is never kept quiet by a mistyped setting.
inline constexpr RelayIntItems kBreakInAlarm{.keys = KeysFrom<8>(633), .rule = {.badText = LeastOpen(1)}};
/// For each door: the plain outputs that a break-in opens, as bits 0 to 3 for E to H.
inline constexpr int kAllBreakInOutputs = 0xf;
inline constexpr RelayIntItems kBreakInOutputs{
    .keys = KeysFrom<8>(641), .rule = {.min = 0, .max = kAllBreakInOutputs, .badText = kDecidesNoDoor}};
/// For each door: a break-in sends the action e-mail.
inline constexpr RelayIntItems kBreakInEmail{.keys = KeysFrom<8>(649), .rule = {.badText = kDecidesNoDoor}};

/// The minutes after which alarms end, for each value of `kAutoDisarmTime`; 0: never.
inline constexpr std::array kAutoDisarmMinutes = {0, 10, 30, 60, 90, 120, 240};
/// While `kAdminDisarm` is on, 1 to 6: alarms end after 10, 30, 60, 90, 120 or 240 minutes; 0: never.
inline constexpr IntItem kAutoDisarmTime{
    .key = 1305, .rule = {.min = 0, .max = static_cast<int>(kAutoDisarmMinutes.size()) - 1, .badText = kDecidesNoDoor}};
/// An administrator disarms by presenting a credential twice within 5 seconds (0) or 10 (1).
inline constexpr IntItem kAdminDisarmWindow{.key = 1306, .rule = {.badText = kDecidesNoDoor}};

/// The kind of management system. "FERD Pro" follows each alarm by an id until it is dealt with.
inline constexpr TextItem kManagementSystemName{.key = 981, .fallback = "FERD"};

}  // namespace item
