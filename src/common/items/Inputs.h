#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "common/Item.h"
#include "common/Message.h"
#include "platform/util/Time.h"

// The twelve inputs, in the order DPS1, REX1, DPS2, REX2, DPS3, REX3, DPS4, REX4, AUX IN1 to AUX IN4.
// A DPS is a door position sensor and a REX an exit button. The "sensors" are the DPS and the auxiliary inputs.

inline constexpr int kSensorCount = 8;
inline constexpr int kExitButtonCount = 4;

namespace item {

/// Whether the input is one of the exit buttons REX1 to REX4.
constexpr bool IsExitButtonInput(size_t input) {
    return input < 2 * kExitButtonCount && input % 2 == 1;
}

/// The items of the twelve inputs: a door sensor has the rule `sensor`, an exit button the rule `exitButton`, and an
/// auxiliary input the rule `auxiliary`.
template <size_t... Input>
constexpr std::array<IntItem, kInputCount> InputItems(const std::array<int, kInputCount>& keys, const IntRule& sensor,
                                                      const IntRule& exitButton, const IntRule& auxiliary,
                                                      std::index_sequence<Input...>) {
    return {{{.key = keys[Input],
              .rule = IsExitButtonInput(Input)                ? exitButton
                      : Input >= kInputCount - kAuxInputCount ? auxiliary
                                                              : sensor}...}};
}
constexpr std::array<IntItem, kInputCount> InputItems(const std::array<int, kInputCount>& keys, const IntRule& sensor,
                                                      const IntRule& exitButton, const IntRule& auxiliary) {
    return InputItems(keys, sensor, exitButton, auxiliary, std::make_index_sequence<kInputCount>{});
}
/// The same, where a door sensor and an auxiliary input share the rule `sensor`.
constexpr std::array<IntItem, kInputCount> InputItems(const std::array<int, kInputCount>& keys, const IntRule& sensor,
                                                      const IntRule& exitButton) {
    return InputItems(keys, sensor, exitButton, sensor);
}

/// 1 switches the input on. A sensor switched on relocks its door as the door shuts and raises its alarms, so a bad
/// value switches it on; it then opens no door, by its relay or by an emergency, which it would not do while off.
/// Whatever is wired to an exit button opens its door, so a bad value switches the button off.
inline constexpr std::array<IntItem, kInputCount> kInputOpenMode =
    InputItems({1205, 683, 1216, 692, 1227, 701, 1238, 710, 1249, 1258, 1267, 1276}, {.badText = LeastOpen(1)},
               {.badText = LeastOpen(0)});
/// What a bad trigger level reads as: no level triggers the input.
inline constexpr int kUnknownTriggerLevel = -1;
/// The level that means "door open" or "button pressed". Which level that is depends on the wiring, which a bad value
/// does not say: no level triggers the input then, so that a sensor shows its door open, which keeps an interlocked
/// door shut, and starts nothing, and a button is never pressed.
inline constexpr InputIntItems kInputTriggerLevel{
    .keys = {1206, 830, 1217, 831, 1228, 832, 1239, 833, 1250, 1259, 1268, 1277},
    .rule = {.min = 0, .max = 1, .badText = LeastOpen(kUnknownTriggerLevel)}};
/// Seconds from the trigger to the input's actions, up to a day. An auxiliary input or an exit button opens its relay
/// once its delay is over, so the shortest delay opens most: a bad value is a day. A door sensor's delay is also its
/// door-open time-out, which a delay longer than the alarm counts silences: a bad value is a second, the shortest
/// time-out, since 0 has none.
inline constexpr std::array<IntItem, kInputCount> kInputDelay =
    InputItems({1207, 825, 1218, 826, 1229, 827, 1240, 828, 1289, 1290, 1291, 1292},
               {.min = 0, .max = kLongestDoorSeconds, .badText = LeastOpen(1)},
               {.min = 0, .max = kLongestDoorSeconds, .badText = LeastOpen(kLongestDoorSeconds)},
               {.min = 0, .max = kLongestDoorSeconds, .badText = LeastOpen(kLongestDoorSeconds)});
/// The input sends the action e-mail.
inline constexpr InputIntItems kInputActionEmail{
    .keys = {1208, 691, 1219, 700, 1230, 709, 1241, 715, 1251, 1260, 1269, 1278}, .rule = {.badText = kDecidesNoDoor}};
/// The input fires its action URL.
inline constexpr InputIntItems kInputActionUrl{
    .keys = {1209, 689, 1220, 698, 1231, 707, 1242, 713, 1252, 1261, 1270, 1279}, .rule = {.badText = kDecidesNoDoor}};
/// The relay, 1 to 8, that the input opens; 0 for none, as for a bad value.
inline constexpr InputIntItems kInputOpenRelay{
    .keys = {1213, 722, 1224, 723, 1235, 724, 1246, 725, 1256, 1265, 1274, 1283},
    .rule = {.min = 0, .max = kRelayCount, .badText = LeastOpen(0)}};
/// The relay, 1 to 8, that the input closes; 0 for none, as for a bad value, so that an exit button never shuts the
/// door that it opens for someone to leave.
inline constexpr InputIntItems kInputCloseRelay{
    .keys = {1214, 727, 1225, 728, 1236, 729, 1247, 730, 1257, 1266, 1275, 1284},
    .rule = {.min = 0, .max = kRelayCount, .badText = OpensForSafety(0)}};
/// Where there are no emergency rules, the input raises the emergency alarm and runs the action below. A bad value is
/// no emergency: it raises none.
inline constexpr InputIntItems kInputLocalEmergency{
    .keys = {839, 835, 840, 836, 841, 837, 842, 838, 843, 844, 845, 846},
    .rule = {.fallback = 1, .badText = LeastOpen(0)}};
/// The most minutes that the door hub's timer can count: 2^32 - 1 ticks of 200 ms.
inline constexpr int kMaxLocalEmergencyMinutes =
    std::numeric_limits<uint32_t>::max() / (kTicksPerSecond * kSecondsPerMinute);
/// 0 nothing; 1 unlock until the web server ends it; more: unlock for that many minutes. A bad value is no emergency:
/// it does nothing.
inline constexpr IntItem kLocalEmergencyAction{
    .key = 848, .rule = {.min = 0, .max = kMaxLocalEmergencyMinutes, .badText = LeastOpen(0)}};

/// For each sensor: a door that stays open for the input's delay raises the time-out alarm. So it does for a bad value:
/// a door left open is never kept quiet by a mistyped setting.
inline constexpr IntItems<kSensorCount> kSensorOpenTimeout{.keys = KeysFrom<8>(732), .rule = {.badText = LeastOpen(1)}};
/// For each sensor: that alarm goes to the management client.
inline constexpr IntItems<kSensorCount> kSensorReportTimeout{.keys = {1215, 1226, 1237, 1248, 1285, 1286, 1287, 1288},
                                                             .rule = {.badText = kDecidesNoDoor}};
/// For each sensor: closing the door also closes the monostable relay that the time-out opened, as it does for a bad
/// value.
inline constexpr IntItems<kSensorCount> kSensorCloseAtRestore{.keys = KeysFrom<8>(877),
                                                              .rule = {.min = 0, .max = 1, .badText = LeastOpen(1)}};
/// For each exit button: it takes part in the door status report.
inline constexpr IntItems<kExitButtonCount> kExitButtonReport{.keys = KeysFrom<4>(948),
                                                              .rule = {.fallback = 1, .badText = kDecidesNoDoor}};

/// The number that motion detection calls, and the name shown for it.
inline constexpr TextItem kInputCallNumber{.key = 495};
inline constexpr TextItem kInputCallName{.key = 496};

}  // namespace item
