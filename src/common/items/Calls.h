#pragma once

#include "common/Item.h"
#include "common/items/Phone.h"

// How calls are placed, answered and ended.

inline constexpr int kMaxAutoAnswerDelay = 5;

namespace item {

/// Seconds, 5 to 3600, for which an outgoing call may ring.
inline constexpr IntItem kDialOutTimeout{.section = section::kPhone,
                                         .key = 336,
                                         .rule = {.fallback = 3600, .min = 5, .max = 3600, .badText = kDecidesNoDoor}};
/// Seconds, 30 to 3600, for which an incoming call may ring.
inline constexpr IntItem kDialInTimeout{.section = section::kPhone,
                                        .key = 337,
                                        .rule = {.fallback = 3600, .min = 30, .max = 3600, .badText = kDecidesNoDoor}};
/// Seconds, 0 to 5, before a call is answered automatically. A bad value waits the longest, as the later a call is
/// answered, the less time its caller has to key a door's code.
inline constexpr IntItem kAutoAnswerDelay{
    .section = section::kFeatures,
    .key = 208,
    .rule = {.min = 0, .max = kMaxAutoAnswerDelay, .badText = LeastOpen(kMaxAutoAnswerDelay)}};
/// The SIP status with which a call is rejected; 0 leaves it to the SIP process.
inline constexpr IntItem kRejectCode{.section = section::kFeatures, .key = 128, .rule = {.badText = kDecidesNoDoor}};
/// Seconds, 1 to a day, from the loss of the network until the calls are ended, when they are not kept.
inline constexpr IntItem kNetworkLossHangUpDelay{
    .section = section::kFeatures,
    .key = 885,
    .rule = {.fallback = 1, .min = 1, .max = kSecondsPerDay, .badText = kDecidesNoDoor}};

/// Seconds for which a ring tone that a caller has named by its URL is kept.
inline constexpr IntItem kRemoteRingLifetime{
    .section = section::kPhone, .key = 225, .rule = {.fallback = 43200, .min = 0, .badText = kDecidesNoDoor}};

/// 1: a call from a caller who hides their number is refused, as it is for a bad value: answered, it could open a door.
inline constexpr AccountIntItem kRejectAnonymous{.key = 208, .rule = {.badText = LeastOpen(1)}};
// What a registered account subscribes to.
inline constexpr AccountIntItem kSubscribeToRegistration{.key = 289, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountIntItem kSubscribeToMailbox{.key = 293, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountTextItem kVoiceMailNumber{.key = 160};
inline constexpr AccountTextItem kMusicOnHoldServer{.key = 176};
inline constexpr AccountIntItem kMusicOnHoldEnable{.key = 177, .rule = {.badText = kDecidesNoDoor}};

/// Whether always, busy and no-answer forwarding were on when all forwarding was last switched off.
inline constexpr IntItems<3> kRememberedForwards{
    .section = section::kForward, .keys = {5, 20, 25}, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountIntItem kAccountRememberedForwards[] = {{.key = 366, .rule = {.badText = kDecidesNoDoor}},
                                                                {.key = 367, .rule = {.badText = kDecidesNoDoor}},
                                                                {.key = 368, .rule = {.badText = kDecidesNoDoor}}};

/// 1: the headset takes the place of the loudspeaker.
inline constexpr IntItem kHeadsetMode{.section = section::kPhone, .key = 288, .rule = {.badText = kDecidesNoDoor}};
// These turn a mode's talk and tone volume, and the ring volume, into the level that the device gets.
inline constexpr IntItems<2> kHandsetVolumeOffsets{
    .section = section::kPhone,
    .keys = {306, 309},
    .rule = {.fallback = kVolumeOffsetMiddle, .min = 1, .max = kMaxVolumeOffset, .badText = kDecidesNoDoor}};
inline constexpr IntItems<2> kHeadsetVolumeOffsets{
    .section = section::kPhone,
    .keys = {293, 296},
    .rule = {.fallback = kVolumeOffsetMiddle, .min = 1, .max = kMaxVolumeOffset, .badText = kDecidesNoDoor}};
inline constexpr IntItems<2> kHandsFreeVolumeOffsets{
    .section = section::kPhone,
    .keys = {274, 277},
    .rule = {.fallback = kVolumeOffsetMiddle, .min = 1, .max = kMaxVolumeOffset, .badText = kDecidesNoDoor}};
inline constexpr IntItem kRingVolumeOffset{
    .section = section::kPhone,
    .key = 267,
    .rule = {.fallback = kVolumeOffsetMiddle, .min = 1, .max = kMaxVolumeOffset, .badText = kDecidesNoDoor}};

/// The backlight's level while its time is set to -1.
inline constexpr IntItem kFixedBacklightLevel{
    .section = section::kPhone, .key = 82, .rule = {.badText = kDecidesNoDoor}};

/// The type, and the account from 1, of the first three line keys; account 0 is the key's own, the first for the first.
inline constexpr IntItems<3> kLineConfigType{
    .section = section::kProgrammableKeys, .keys = {0, 16, 32}, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItems<3> kLineConfigAccount{.section = section::kProgrammableKeys,
                                                .keys = {2, 18, 34},
                                                .rule = {.min = 0, .max = kAccountCount, .badText = kDecidesNoDoor}};

inline constexpr IntItem kDefaultAccount{.section = section::kStatus, .key = 38, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
