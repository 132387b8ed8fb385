#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "common/Item.h"
#include "common/Message.h"
#include "platform/util/Time.h"

// The twelve inputs, in the order DPS1, REX1, DPS2, REX2, DPS3, REX3, DPS4, REX4, AUX IN1 to AUX IN4.
// A DPS is a door position sensor and a REX an exit button. The "sensors" are the DPS and the auxiliary inputs.

inline constexpr int kSensorCount = 8;
inline constexpr int kExitButtonCount = 4;

namespace item {

/// 1 switches the input on.
inline constexpr InputIntItems kInputOpenMode{
    .keys = {1205, 683, 1216, 692, 1227, 701, 1238, 710, 1249, 1258, 1267, 1276}, .rule = {.badText = kDecidesNoDoor}};
/// The level that means "door open" or "button pressed".
inline constexpr InputIntItems kInputTriggerLevel{
    .keys = {1206, 830, 1217, 831, 1228, 832, 1239, 833, 1250, 1259, 1268, 1277},
    .rule = {.min = 0, .max = 1, .badText = kDecidesNoDoor}};
/// Seconds from the trigger to the input's actions, up to a day. For a sensor it is also the door-open time-out, and an
/// auxiliary input has a delay only while that time-out is on. A bad value of an exit button's is none, so that it lets
/// people out at once; of a sensor's, a second, the shortest time-out: 0 has none, and would have the sensor open its
/// relay at the first moment of a trigger.
constexpr IntRule InputDelayRule(int input) {
    const bool isExitButton = input < kInputCount - kAuxInputCount && input % 2 == 1;
    return {.min = 0, .max = kLongestDoorSeconds, .badText = isExitButton ? OpensForSafety(0) : LeastOpen(1)};
}
inline constexpr std::array<IntItem, kInputCount> kInputDelay{{
    {.key = 1207, .rule = InputDelayRule(0)},
    {.key = 825, .rule = InputDelayRule(1)},
    {.key = 1218, .rule = InputDelayRule(2)},
    {.key = 826, .rule = InputDelayRule(3)},
    {.key = 1229, .rule = InputDelayRule(4)},
    {.key = 827, .rule = InputDelayRule(5)},
    {.key = 1240, .rule = InputDelayRule(6)},
    {.key = 828, .rule = InputDelayRule(7)},
    {.key = 1289, .rule = InputDelayRule(8)},
    {.key = 1290, .rule = InputDelayRule(9)},
    {.key = 1291, .rule = InputDelayRule(10)},
    {.key = 1292, .rule = InputDelayRule(11)},
}};
/// The input sends the action e-mail.
inline constexpr InputIntItems kInputActionEmail{
    .keys = {1208, 691, 1219, 700, 1230, 709, 1241, 715, 1251, 1260, 1269, 1278}, .rule = {.badText = kDecidesNoDoor}};
/// The input fires its action URL.
inline constexpr InputIntItems kInputActionUrl{
    .keys = {1209, 689, 1220, 698, 1231, 707, 1242, 713, 1252, 1261, 1270, 1279}, .rule = {.badText = kDecidesNoDoor}};
/// The relay, 1 to 8, that the input opens; 0 for none.
inline constexpr InputIntItems kInputOpenRelay{
    .keys = {1213, 722, 1224, 723, 1235, 724, 1246, 725, 1256, 1265, 1274, 1283},
    .rule = {.min = 0, .max = kRelayCount, .badText = kDecidesNoDoor}};
/// The relay, 1 to 8, that the input closes; 0 for none.
inline constexpr InputIntItems kInputCloseRelay{
    .keys = {1214, 727, 1225, 728, 1236, 729, 1247, 730, 1257, 1266, 1275, 1284},
    .rule = {.min = 0, .max = kRelayCount, .badText = kDecidesNoDoor}};
/// Where there are no emergency rules, the input raises the emergency alarm and runs the action below. An emergency
/// must open its doors: so does a bad value.
inline constexpr InputIntItems kInputLocalEmergency{
    .keys = {839, 835, 840, 836, 841, 837, 842, 838, 843, 844, 845, 846},
    .rule = {.fallback = 1, .badText = OpensForSafety(1)}};
/// The most minutes that the door hub's timer can count: 2^32 - 1 ticks of 200 ms.
inline constexpr int kMaxLocalEmergencyMinutes =
    std::numeric_limits<uint32_t>::max() / (kTicksPerSecond * kSecondsPerMinute);
/// 0 nothing; 1 unlock until the web server ends it; more: unlock for that many minutes. An emergency must open its
/// doors: a bad value unlocks them until the web server ends it.
inline constexpr IntItem kLocalEmergencyAction{
    .key = 848, .rule = {.min = 0, .max = kMaxLocalEmergencyMinutes, .badText = OpensForSafety(1)}};

/// For each sensor: a door that stays open for the input's delay raises the time-out alarm. So it does for a bad value:
/// a door left open is never kept quiet by a mistyped setting.
inline constexpr IntItems<kSensorCount> kSensorOpenTimeout{.keys = KeysFrom<8>(732), .rule = {.badText = LeastOpen(1)}};
/// For each sensor: that alarm goes to the management client.
inline constexpr IntItems<kSensorCount> kSensorReportTimeout{.keys = {1215, 1226, 1237, 1248, 1285, 1286, 1287, 1288},
                                                             .rule = {.badText = kDecidesNoDoor}};
/// For each sensor: closing the door also closes the monostable relay that the time-out opened.
inline constexpr IntItems<kSensorCount> kSensorCloseAtRestore{.keys = KeysFrom<8>(877),
                                                              .rule = {.badText = kDecidesNoDoor}};
/// For each exit button: it takes part in the door status report.
inline constexpr IntItems<kExitButtonCount> kExitButtonReport{.keys = KeysFrom<4>(948),
                                                              .rule = {.fallback = 1, .badText = kDecidesNoDoor}};

/// The number that motion detection calls, and the name shown for it.
inline constexpr TextItem kInputCallNumber{.key = 495};
inline constexpr TextItem kInputCallName{.key = 496};

}  // namespace item
