#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// How a Wiegand frame becomes a card number. Stored cards depend on every detail of these formats.

/// `NoCards` is the type of a port whose type setting is bad: it reads no card, since stored cards depend on the type.
enum class WiegandType : int { NoCards = -1, Bits26 = 0, Bits34 = 1, Bits58 = 2, Bits36 = 3, Custom = 10 };

/// The frames that a port of a fixed-format type reads, and the card bytes that it takes from their data bits. A type
/// that the device does not know reads as a 26-bit port does, without its leading zero byte. A frame of any other
/// length is not read: padded into the port's form, it would read as another card.
struct WiegandTypeForm {
    int frameBits;
    size_t cardBytes;
};

constexpr WiegandTypeForm FormOf(WiegandType type) {
    switch (type) {
    case WiegandType::Bits34:
        return {.frameBits = 34, .cardBytes = 4};
    case WiegandType::Bits58:
        return {.frameBits = 58, .cardBytes = 7};
    case WiegandType::Bits36:
        return {.frameBits = 36, .cardBytes = 5};
    default:
        return {.frameBits = 26, .cardBytes = 3};
    }
}

/// The examples show the 26-bit card with facility code 18 (0x12) and card code 13398 (0x3456). A mode that shows
/// only some bits of a card shows a card with other bits set whole: all its bytes in one decimal number, wider than the
/// mode's own (10 digits for three or four bytes, 13 for five, 17 for seven), in the mode's byte order.
enum class CardDisplayMode : int {
    Decimal10 = 0,                ///< 0001193046
    FacilityAndCard = 1,          ///< 01813398
    Decimal8 = 2,                 ///< 01193046
    Hex = 3,                      ///< 00123456
    HexReversed = 4,              ///< 56341200
    FacilityAndCardReversed = 5,  ///< 1446253056: whole, as it would leave out 0x56; 05204608 were that byte zero.
    RawFrame = 6,                 ///< 002468AC: with the parity bits.
    Split36 = 7,                  ///< The facility code of a 36-bit frame in three digits, then its card code in five.
    Decimal10Reversed = 8,        ///< 1446253056
};

enum class CustomDisplayMode : int { Hex = 0, Decimal = 1 };

/// Everything besides the frame that the number of a card read on a port of a fixed-format type depends on.
struct WiegandPortFormat {
    WiegandType type;
    CardDisplayMode mode;
    bool reverseOrder;
    bool ignoresFacilityCode;
};

/// Why a port of this type does not read the frame of `bits` bits whose data bits are `row`, or nothing when it does.
std::optional<std::string> WiegandRefusal(std::span<const uint8_t> row, int bits, WiegandType type);

/// The number of the card in the frame, or nothing where the port does not read it or its mode gives no text. Two
/// frames that differ never give one number, unless the facility code is ignored and they differ in it alone.
std::optional<std::string> ReadWiegandCard(std::span<const uint8_t> row, int bits, const WiegandPortFormat& port);

/// The bytes of a card. Some display modes read beyond `count`.
struct CardBytes {
    std::array<uint8_t, 8> bytes{};
    size_t count = 0;
};

/// A frame of 4 or 8 bits is one key of a keypad.
constexpr bool IsKeypadFrame(int bits) {
    return bits == 4 || bits == 8;
}
