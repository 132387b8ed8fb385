#pragma once

#include "common/Item.h"
#include "common/records/Relay.h"

// The relays A to H. Each list has one item for each relay.

/// DTMF keys as numbers: 0 to 9 for the digits, then "*" and "#".
inline constexpr int kDtmfStar = 10;
inline constexpr int kDtmfPound = 11;
/// The longest DTMF door code.
inline constexpr int kMaxDtmfCodeKeys = 64;
/// An interlock source that is no reader and no input.
inline constexpr int kNoInterlockSource = -1;
/// A single key or code length that makes no DTMF door code.
inline constexpr int kNoDtmfCode = -1;

namespace item {

/// A `RelayUsage`, for the outputs E to H. A bad value, or a number that is none, disables the output, which then opens
/// for nothing.
inline constexpr IntItems<kRelayCount - kDoorRelayCount> kOutputUsage{
    .keys = KeysFrom<4>(1189),
    .rule = {.min = kRelayDisabled, .max = kRelayDoor, .badText = LeastOpen(kRelayDisabled)}};
/// Seconds that a relay stays open, up to a day; 0 keeps it open. A bad value is the shortest time, a second.
inline constexpr RelayIntItems kRelayHoldTime{
    .keys = {544, 545, 546, 547, 1193, 1194, 1195, 1196},
    .rule = {.fallback = 5, .min = 0, .max = kLongestDoorSeconds, .badText = LeastOpen(1)}};
/// Seconds between a trigger and the opening, up to a day. The shortest opens soonest: a bad value is a day.
inline constexpr RelayIntItems kRelayOpenDelay{
    .keys = KeysFrom<8>(576),
    .rule = {.min = 0, .max = kLongestDoorSeconds, .badText = LeastOpen(kLongestDoorSeconds)}};
/// The output's level at rest, 0 or 1. The other level opens. Which level keeps a lock shut is a matter of its wiring,
/// so a bad value is 0, the relay unpowered at rest, as a device without power leaves it, for a relay that becomes a
/// door; a door keeps the rest that it has.
inline constexpr RelayIntItems kRelayContactType{.keys = KeysFrom<8>(532),
                                                 .rule = {.min = 0, .max = 1, .badText = LeastOpen(0)}};
/// A `RelayMode`. A bad value is a monostable relay, which closes again after its hold time.
inline constexpr RelayIntItems kRelayMode{.keys = {540, 541, 542, 543, 1201, 1202, 1203, 1204},
                                          .rule = {.badText = LeastOpen(kRelayMonostable)}};
/// 5 to 8: the plain output E to H that opens together with the relay.
inline constexpr RelayIntItems kRelayLinkedOutput{.keys = KeysFrom<8>(548),
                                                  .rule = {.min = 0, .max = kRelayCount, .badText = kDecidesNoDoor}};
/// Each opening sends the action e-mail.
inline constexpr RelayIntItems kRelayActionEmail{.keys = {556, 557, 558, 559, 1197, 1198, 1199, 1200},
                                                 .rule = {.badText = kDecidesNoDoor}};
/// The largest mask of credential kinds: ten bits.
inline constexpr int kLargestUnlockMask = 0x3ff;
/// The credentials that open the door, as bits: 0x1 PIN, 0x4 card, 0x20 licence plate, 0x100 phone wallet. A bad
/// value admits none, and so does a number that is no mask of these bits.
inline constexpr RelayIntItems kRelayUnlockTypes{
    .keys = KeysFrom<8>(1296), .rule = {.fallback = 31, .min = 0, .max = kLargestUnlockMask, .badText = LeastOpen(0)}};
/// 1 while the door is locked down by command, as it is for a bad value.
inline constexpr RelayIntItems kRelayLockDown{.keys = KeysFrom<8>(609),
                                              .rule = {.min = 0, .max = 1, .badText = LeastOpen(1)}};
/// The lockdowns that stand by the event that ordered them: a JSON object of event ids, each with its door digits
/// ({"EV2":"12"}). Written only with the flags above, in the same store; empty when none stands.
inline constexpr TextItem kLockdownsByEvent{.key = 4096};
/// The door digits that a local emergency unlocks.
inline constexpr TextItem kLocalEmergencyRelays{.key = 849};

/// The sensor that guards the door: 1 to 4 for DPS1 to DPS4, 5 to 8 for AUX IN1 to AUX IN4, 0 for none. A bad value is
/// the relay's own sensor, DPS1 for relay A to AUX IN4 for relay H, so that the door relocks as it shuts.
constexpr IntRule DoorSensorRule(int relay) {
    return {.min = 0, .max = kRelayCount, .badText = LeastOpen(relay + 1)};
}
inline constexpr std::array<IntItem, kRelayCount> kRelayDoorSensor{{
    {.key = 625, .rule = DoorSensorRule(0)},
    {.key = 626, .rule = DoorSensorRule(1)},
    {.key = 627, .rule = DoorSensorRule(2)},
    {.key = 628, .rule = DoorSensorRule(3)},
    {.key = 629, .rule = DoorSensorRule(4)},
    {.key = 630, .rule = DoorSensorRule(5)},
    {.key = 631, .rule = DoorSensorRule(6)},
    {.key = 632, .rule = DoorSensorRule(7)},
}};
/// The relay closes as soon as its door sensor reports the door closed, as it does for a bad value.
inline constexpr RelayIntItems kRelockWhenDoorClosed{.keys = KeysFrom<8>(675), .rule = {.badText = LeastOpen(1)}};

/// 1: the relay stays closed while another relay with this switch is open, as it does for a bad value.
inline constexpr RelayIntItems kRelayInterlock{.keys = KeysFrom<8>(584), .rule = {.badText = LeastOpen(1)}};
/// An interlock sensor that always shows the door open, so that the relays interlocked with it stay shut.
inline constexpr int kInterlockSensorShowsOpen = -1;
/// The input, 1 to 12, that also makes the door count as open for the interlock; 0 for none. A bad value shows the
/// door open for good.
inline constexpr RelayIntItems kRelayInterlockSensor{
    .keys = KeysFrom<8>(592), .rule = {.min = 0, .max = kInputCount, .badText = LeastOpen(kInterlockSensorShowsOpen)}};
/// What opens the interlocked relay: a Wiegand interface 0 to 7, or 8 plus an input index. A bad value is no reader and
/// no input, so that an interlocked door opens for none of them.
inline constexpr RelayIntItems kRelayInterlockSource{.keys = KeysFrom<8>(601),
                                                     .rule = {.badText = LeastOpen(kNoInterlockSource)}};
/// The doors that open only with the platform's consent, as "RelayA;RelayD".
inline constexpr TextItem kServerInterlockRelays{.key = 600};

/// 1: the relay's old schedules are converted to first-credential-in door schedules, which hold the door open only
/// after the first credential, as they do for a bad value.
inline constexpr RelayIntItems kRelayScheduleActivation{.keys = KeysFrom<8>(657, 2),
                                                        .rule = {.min = 0, .max = 1, .badText = LeastOpen(1)}};
/// A credential may end the holds converted from the relay's old schedules, as it may for a bad value.
inline constexpr RelayIntItems kRelayScheduleTermination{.keys = KeysFrom<8>(658, 2),
                                                         .rule = {.min = 0, .max = 1, .badText = LeastOpen(1)}};

/// The relay takes part in the door status report.
inline constexpr RelayIntItems kRelayReport{.keys = KeysFrom<8>(961),
                                            .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
/// The input that the status record reads for the door, "InputA" to "InputD" or "AUXIN1" to "AUXIN4". With any
/// other text it reads the relay.
inline constexpr RelayTextItems kRelayStatusInput{.keys = KeysFrom<8>(923)};

/// The keys in a DTMF door code, less one: 0 for the single key. A bad value makes no code, since the single key's
/// default opens.
inline constexpr IntItem kDtmfCodeOption{
    .key = 235, .rule = {.min = 0, .max = kMaxDtmfCodeKeys - 1, .badText = LeastOpen(kNoDtmfCode)}};
/// The one-key codes of relays A and B: 0 to 9, 10 for "*", 11 for "#", which the door settings store as they look.
/// Change them: key 0 opens a new device. A bad value is no key, not that key 0.
inline constexpr IntItems<2> kDtmfSingleKey{
    .keys = {231, 232},
    .rule = {
        .min = 0, .max = kDtmfPound, .badText = LeastOpen(kNoDtmfCode), .letters = "*#", .lettersFrom = kDtmfStar}};
/// The longer codes of relays A and B.
inline constexpr TextItems<2> kDtmfCode{.keys = {244, 245}};
/// Seconds from an opening by DTMF to the end of the call, up to a day; 0 leaves the call up, in which the caller may
/// open again. A bad value ends the call a second after the opening.
inline constexpr IntItem kHangUpAfterOpenDelay{
    .section = section::kPhone, .key = 339, .rule = {.min = 0, .max = kLongestDoorSeconds, .badText = LeastOpen(1)}};
/// The camera process announces each opening.
inline constexpr IntItem kOpenDoorWarning{.section = section::kPhone, .key = 389, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
