#pragma once

#include "common/Item.h"

// How credentials are checked, and which readers serve which doors.

enum TwoFactorMode { kNoCredentialOpens = -1, kSingleFactor = 0, kCardAndPin = 1 };

namespace item {

/// A `TwoFactorMode`. With any other value no credential opens anything, as with a bad one.
inline constexpr IntItem kTwoFactorMode{.key = 673, .rule = {.badText = LeastOpen(kNoCredentialOpens)}};
/// The second factor must come within (value + 1) times five seconds. A bad value gives it the shortest time.
inline constexpr IntItem kSecondFactorTimeout{.key = 674, .rule = {.min = 0, .max = 100'000, .badText = LeastOpen(0)}};
/// A user with both `TwoFactorByPass` and `AlarmDisarm` disarms the alarms of the doors that open for them.
inline constexpr IntItem kAdminDisarm{.key = 1304, .rule = {.badText = kDecidesNoDoor}};
/// A reader opens all of its doors for an accepted credential, not only the user's own.
inline constexpr IntItem kReaderDoorMode{.key = 1139, .rule = {.badText = LeastOpen(0)}};

/// One PIN that belongs to nobody opens the reader's doors, at any time and without a second factor. Off while it is
/// not set; the door settings show it on then, but not for a bad value, lest saving them switch it on.
inline constexpr IntItem kPublicPinEnabled{
    .key = 217, .rule = {.badText = LeastOpen(0), .otherFallback = 1, .otherUse = kInDoorSettings}};
/// At most 15 digits.
inline constexpr TextItem kPublicPin{.key = 221};

/// Not 0: the platform decides whether one of its users may pass this door, and is sent the value as access mode. A
/// bad value leaves the decision to the platform.
inline constexpr RelayIntItems kServerAntiPassback{.keys = KeysFrom<kRelayCount>(521),
                                                   .rule = {.badText = LeastOpen(1)}};
/// 1: the cloud is asked whether a car of one of its users may park, as it is for a bad value.
inline constexpr IntItem kParkingRestriction{.key = 287, .rule = {.min = 0, .max = 1, .badText = LeastOpen(1)}};

/// The readers on each side of a door, such as "Internal;Wiegand_B;RS485_A_5". While any of these lists is set they
/// are the truth, and the Wiegand relay enables, OSDP addresses, door masks and port modes are rewritten from them.
inline constexpr RelayTextItems kDoorEntryReaders{.keys = KeysFrom<kRelayCount>(907, 2)};
inline constexpr RelayTextItems kDoorExitReaders{.keys = KeysFrom<kRelayCount>(908, 2)};
/// The doors of the OSDP reader at 4 * port + slot: 0x80 is door 1, 0x01 door 8. A bad value is no door.
inline constexpr IntItems<kReaderChannelCount> kOsdpDoorMask{.keys = KeysFrom<kReaderChannelCount>(1107),
                                                             .rule = {.badText = LeastOpen(0)}};
/// 1 while the doors' reader lists are in force.
inline constexpr IntItem kDoorReaderListsInForce{
    .section = section::kStatus, .key = 54, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
