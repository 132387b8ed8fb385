#pragma once

#include "common/Item.h"

// The card inputs, the Wiegand interfaces and the OSDP readers.

namespace item {

/// One item for each reader port, A to H.
using PortIntItems = IntItems<kReaderPortCount>;
using PortTextItems = TextItems<kReaderPortCount>;
/// One item for each OSDP reader, at 4 * port + slot.
using OsdpReaderIntItems = IntItems<kReaderChannelCount>;
using OsdpReaderTextItems = TextItems<kReaderChannelCount>;

// Cards

/// While on, cards are enrolled, deleted or reported, and open nothing, as with a bad value.
inline constexpr IntItem kAdminCardMode{.key = 775, .rule = {.min = 0, .max = 1, .badText = LeastOpen(1)}};
/// Each card asks for an e-mail with a snapshot.
inline constexpr IntItem kCardSendsEmail{.key = 778, .rule = {.badText = kDecidesNoDoor}};
/// Each card asks for the FTP upload of a snapshot.
inline constexpr IntItem kCardSendsFtp{.key = 779, .rule = {.badText = kDecidesNoDoor}};
/// Each card raises the card action URL.
inline constexpr IntItem kCardSendsActionUrl{.key = 780, .rule = {.badText = kDecidesNoDoor}};
/// A display mode that makes no number of any card, so that no stored card opens.
inline constexpr int kNoCardNumbers = -1;
/// A `CardDisplayMode`: how a card's bytes become its number. Stored cards depend on it, and a bad value makes none.
inline constexpr PortIntItems kCardDisplayMode{
    .keys = KeysFrom<kReaderPortCount>(971),
    .rule = {.fallback = 3, .min = 0, .max = 8, .badText = LeastOpen(kNoCardNumbers)}};
/// The doors stay open for as long as an accepted card rests on this Wiegand reader; not for a bad value.
inline constexpr PortIntItems kCardKeepActive{.keys = KeysFrom<kReaderPortCount>(33),
                                              .rule = {.badText = LeastOpen(0)}};
/// 1 for thirty minutes after the reader has reported tampering.
inline constexpr PortIntItems kReaderTampered{
    .section = section::kStatus, .keys = KeysFrom<kReaderPortCount>(46), .rule = {.badText = kDecidesNoDoor}};

// Wiegand interfaces

constexpr PortIntItems WiegandItems(int firstKey, IntRule rule) {
    return {.keys = KeysFrom<kReaderPortCount>(firstKey, 14), .rule = rule};
}

/// A type of interface under which it reads no card.
inline constexpr int kNoCardType = -1;
/// A `WiegandType`; a type above 0 that the device does not know reads as 26 bits do. Stored cards depend on it, and a
/// bad value, a number below 0 among them, reads no card.
inline constexpr PortIntItems kWiegandType = WiegandItems(990, {.min = 0, .badText = LeastOpen(kNoCardType)});
/// Passed to the board with the type of interface A.
inline constexpr PortIntItems kWiegandDeviceSetting = WiegandItems(991, {.badText = kDecidesNoDoor});
/// A byte order under which the interface reads no card.
inline constexpr int kNoByteOrder = -1;
/// 1: the card bytes are taken in reverse order. Stored cards depend on it, and either order of a bad value could read
/// a card as another one: a bad value reads no card.
inline constexpr PortIntItems kWiegandReverseOrder =
    WiegandItems(992, {.min = 0, .max = 1, .badText = LeastOpen(kNoByteOrder)});
/// Whether a public PIN entered on the interface may open the relay: the ports' items of each relay. A bad value
/// keeps the relay shut to it.
inline constexpr IntRule kPublicPinOpensRelay{.min = 0, .max = 1, .badText = LeastOpen(0)};
inline constexpr std::array<PortIntItems, kRelayCount> kWiegandRelayEnable{
    WiegandItems(993, kPublicPinOpensRelay), WiegandItems(994, kPublicPinOpensRelay),
    WiegandItems(995, kPublicPinOpensRelay), WiegandItems(996, kPublicPinOpensRelay),
    WiegandItems(997, kPublicPinOpensRelay), WiegandItems(998, kPublicPinOpensRelay),
    WiegandItems(999, kPublicPinOpensRelay), WiegandItems(1000, kPublicPinOpensRelay)};
constexpr IntItem WiegandRelayEnable(int port, int relay) {
    return kWiegandRelayEnable.at(relay)[port];
}
/// Seconds without a key after which the digits entered so far are dropped.
inline constexpr PortIntItems kWiegandPinTimeout =
    WiegandItems(1001, {.fallback = 4, .min = 1, .badText = kDecidesNoDoor});
/// An anti-passback mode under which the reader lets nobody pass, as any mode but 0 to 2 does.
inline constexpr int kAntiPassbackNobodyPasses = 3;
/// Local anti-passback: 0 off, 1 an entry reader, 2 an exit reader. A bad value lets nobody pass.
inline constexpr PortIntItems kWiegandAntiPassbackMode =
    WiegandItems(1002, {.badText = LeastOpen(kAntiPassbackNobodyPasses)});
/// The facility-and-card display mode shows the card code alone. A bad value shows the facility code too, so that a
/// card of another facility does not open for a stored card code.
inline constexpr PortIntItems kWiegandIgnoreFacilityCode = WiegandItems(1003, {.badText = LeastOpen(0)});

// The custom Wiegand format

constexpr std::array<int, kReaderPortCount> CustomWiegandKeys(int firstKey) {
    return KeysFrom<kReaderPortCount>(firstKey, 12);
}

/// The length of a frame, parity bits included. Stored cards depend on the three numbers of the format, and a bad value
/// of any of them, 0, reads no frame: no frame has 0 bits, and no card number starts or ends at bit 0.
inline constexpr PortIntItems kCustomWiegandBits{.keys = CustomWiegandKeys(1308), .rule = {.badText = LeastOpen(0)}};
/// The first and the last bit of the card number, counted from 1.
inline constexpr PortIntItems kCustomWiegandCardBegin{.keys = CustomWiegandKeys(1309),
                                                      .rule = {.badText = LeastOpen(0)}};
inline constexpr PortIntItems kCustomWiegandCardEnd{.keys = CustomWiegandKeys(1310), .rule = {.badText = LeastOpen(0)}};
/// 1 checks the parity of the bits that have a "1" at their position in the mask. A check only refuses frames, so a bad
/// value checks.
inline constexpr IntRule kParityCheckRule{.min = 0, .max = 1, .badText = LeastOpen(1)};
inline constexpr PortIntItems kCustomWiegandEvenCheck{.keys = CustomWiegandKeys(1314), .rule = kParityCheckRule};
inline constexpr PortTextItems kCustomWiegandEvenMask{.keys = CustomWiegandKeys(1315)};
inline constexpr PortIntItems kCustomWiegandOddCheck{.keys = CustomWiegandKeys(1316), .rule = kParityCheckRule};
inline constexpr PortTextItems kCustomWiegandOddMask{.keys = CustomWiegandKeys(1317)};
/// A `CustomDisplayMode`. Stored cards depend on it, and a bad value makes no number of any card.
inline constexpr PortIntItems kCustomWiegandDisplayMode{.keys = CustomWiegandKeys(1318),
                                                        .rule = {.badText = LeastOpen(kNoCardNumbers)}};

// OSDP

/// 1 runs OSDP on the port; with any other value it is a Wiegand interface.
inline constexpr PortIntItems kReaderPortMode{.keys = KeysFrom<kReaderPortCount>(25),
                                              .rule = {.badText = kDecidesNoDoor}};
/// The port's readers are heard through the secure channel only, as they are for a bad value.
inline constexpr PortIntItems kOsdpSecureChannel{.keys = KeysFrom<kReaderPortCount>(41),
                                                 .rule = {.badText = LeastOpen(1)}};
/// The base key as 32 hexadecimal digits. Empty selects the protocol's default key; any other text locks the port.
inline constexpr PortTextItems kOsdpBaseKey{.keys = KeysFrom<kReaderPortCount>(49)};
/// Written by the device: the readers that hold, or may hold, another key than the base key (see `osdp::KeyRing`).
inline constexpr PortTextItems kOsdpReaderKeys{.keys = KeysFrom<kReaderPortCount>(9400)};
/// Written by the device: the key change that is running, until it ends (see `osdp::KeyRing`).
inline constexpr PortTextItems kOsdpKeyChange{.keys = KeysFrom<kReaderPortCount>(9408)};
/// The bus address of the reader in the slot, or -1 for none, which any other value and a bad one read as: the doors
/// of the slot open for no reader.
inline constexpr OsdpReaderIntItems kOsdpAddress{.keys = KeysFrom<kReaderChannelCount>(57),
                                                 .rule = {.fallback = kNoOsdpAddress,
                                                          .min = kNoOsdpAddress,
                                                          .max = kHighestOsdpAddress,
                                                          .badText = LeastOpen(kNoOsdpAddress)}};

// What the readers say about themselves, for other processes to show.
inline constexpr OsdpReaderTextItems kOsdpSerialNumber{.keys = KeysFrom<kReaderChannelCount>(89)};
inline constexpr OsdpReaderTextItems kOsdpFirmwareVersion{.keys = KeysFrom<kReaderChannelCount>(121)};
inline constexpr OsdpReaderTextItems kOsdpStatusText{.keys = KeysFrom<kReaderChannelCount>(153)};
/// An `osdp::Health`; 0 is a reader in good order.
inline constexpr OsdpReaderIntItems kOsdpStatusCode{.keys = KeysFrom<kReaderChannelCount>(185),
                                                    .rule = {.fallback = -1, .badText = kDecidesNoDoor}};

}  // namespace item

/// Seconds without a key after which an OSDP reader's keypad drops the digits entered so far. Unlike
/// `item::kWiegandPinTimeout`, it has no item.
inline constexpr int kOsdpPinTimeoutSeconds = 5;
