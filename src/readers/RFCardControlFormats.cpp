#include <algorithm>
#include <bit>
#include <string>

#include "core/Utilities.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/RFCardControl.h"
#include "readers/ReaderPorts.h"
#include "readers/WiegandControl.h"

namespace {

using Bytes = std::span<const uint8_t>;

uint64_t BigEndian(Bytes bytes) {
    uint64_t value = 0;
    for (const uint8_t byte : bytes)
        value = value << 8 | byte;
    return value;
}

/// At most four bytes, as a number.
uint32_t NumberAt(const CardBytes& card, size_t first, size_t count) {
    return static_cast<uint32_t>(BigEndian(Bytes(card.bytes).subspan(first, count)));
}

/// The card with its first `count` bytes reversed.
CardBytes ConvertReverseOrder(CardBytes card, size_t count) {
    std::ranges::reverse(std::span(card.bytes).first(count));
    return card;
}

/// The bits of each card byte that a mode shows.
using ShownBits = std::array<uint8_t, std::tuple_size_v<decltype(CardBytes::bytes)>>;

ShownBits Window(size_t first, size_t count) {
    ShownBits shown{};
    std::fill_n(shown.begin() + first, count, 0xff);
    return shown;
}

/// Whether the card has a bit that is set and that a mode does not show.
bool LeavesOut(const CardBytes& card, const ShownBits& shown) {
    for (size_t index = 0; index < card.count; ++index) {
        if ((card.bytes[index] & ~shown[index]) != 0)
            return true;
    }
    return false;
}

bool LeavesOut(const CardBytes& card, size_t first, size_t count) {
    return LeavesOut(card, Window(first, count));
}

/// A card that a mode cannot tell apart is shown whole instead: all its bytes as one decimal number, wider than the
/// mode's own, so that it never reads as another card's number in that mode. Three bytes are shown in ten digits, as
/// four are: in eight they could read as a facility and card code.
std::string WholeNumber(const CardBytes& card) {
    constexpr size_t kFewestBytes = 4;
    const size_t widest = std::max(card.count, kFewestBytes);
    const int digits = static_cast<int>(std::to_string(~0ULL >> (64 - 8 * widest)).size());
    return Format("%0*llu", digits, static_cast<unsigned long long>(BigEndian(Bytes(card.bytes).first(card.count))));
}

/// Where the three bytes of the facility and card codes begin.
size_t ShortNumberStart(const CardBytes& card) {
    return card.count == 3 ? 0 : 1;
}

/// Three bytes: the facility code and the two of the card code.
uint32_t ShortNumber(const CardBytes& card) {
    return NumberAt(card, ShortNumberStart(card), 3);
}

/// Without the facility code, where it is to be ignored, only the card code is left.
std::string FacilityAndCard(const CardBytes& card, bool ignoresFacilityCode = false) {
    if (LeavesOut(card, ShortNumberStart(card), 3))
        return WholeNumber(card);
    const uint32_t number = ShortNumber(card);
    const uint32_t facilityCode = number >> 16;
    const uint32_t cardCode = number & 0xffff;
    return ignoresFacilityCode ? Format("%05u", cardCode) : Format("%03u%05u", facilityCode, cardCode);
}

std::string Hex(const CardBytes& card) {
    return CRFCardControl::ConvertHexToString(Bytes(card.bytes).first(card.count));
}

/// The data bits between their two parity bits: even over the first half, odd over the second.
std::string OnProcWiegandRawData(const CardBytes& card, WiegandType type) {
    if (type != WiegandType::Bits26 && type != WiegandType::Bits34 && type != WiegandType::Bits58)
        return {};
    const Bytes bytes = Bytes(card.bytes).first(card.count).subspan(type == WiegandType::Bits26 ? 1 : 0);
    const size_t bits = bytes.size() * 8;
    const uint64_t data = BigEndian(bytes);
    const uint64_t firstHalf = data >> bits / 2;
    const uint64_t secondHalf = data ^ firstHalf << bits / 2;
    const uint64_t leading = std::popcount(firstHalf) % 2;
    const uint64_t trailing = 1 - std::popcount(secondHalf) % 2;
    const unsigned long long frame = (leading << bits | data) << 1 | trailing;
    return Format("%0*llX", 2 * static_cast<int>(bytes.size() + 1), frame);
}

/// The facility code has three digits and the card code five, so that no two cards read as one number and a number
/// stored from the former reading without leading zeros matches no other card. The card code alone is left where
/// the facility code is ignored.
std::string OnProcWiegand36Data(const CardBytes& card, bool ignoresFacilityCode) {
    // The facility and card codes are the 24 bits from the third bit of byte 1 on.
    if (LeavesOut(card, ShownBits{0, 0x3f, 0xff, 0xff, 0xc0}))
        return WholeNumber(card);
    const uint32_t bits = NumberAt(card, 1, 4) << 2;
    const int facilityCode = static_cast<uint8_t>(bits >> 24);
    const int cardCode = static_cast<uint16_t>(bits >> 8);
    kt_log_info("%s-%s-%d: nFacilityCode:%d  nCardCode:%d ", KT_HERE, facilityCode, cardCode);
    return ignoresFacilityCode ? Format("%05d", cardCode) : Format("%03d%05d", facilityCode, cardCode);
}

/// The card bytes of a frame that the port reads: reversed where the port says so, but for the 36-bit frame, and with
/// a leading zero byte in the 26-bit form.
CardBytes TakeCardBytes(Bytes row, const WiegandPortFormat& port) {
    CardBytes card{.count = FormOf(port.type).cardBytes};
    std::ranges::copy(row.first(card.count), card.bytes.begin());
    if (port.reverseOrder && port.type != WiegandType::Bits36)
        card = ConvertReverseOrder(card, card.count);
    if (port.type == WiegandType::Bits26)
        card = {.bytes = {0, card.bytes[0], card.bytes[1], card.bytes[2]}, .count = 4};
    return card;
}

/// Whether the port takes the card bytes in reverse order; nothing, after the log says so, where its setting is bad.
std::optional<bool> ByteOrder(int input) {
    const std::optional<bool> reversed = GetWiegandControl()->GetInputOrder(input);
    if (!reversed)
        kt_log_err("[%s-%s-%d] reader %c: the byte order is bad, so no card is read", KT_HERE, PortLetter(input));
    return reversed;
}

}  // namespace

std::string CRFCardControl::ConvertHexToString(Bytes bytes) {
    return ToUpper(ToHex(bytes));
}

std::optional<std::string> WiegandRefusal(Bytes row, int bits, WiegandType type) {
    if (type == WiegandType::NoCards)
        return "a frame on a port whose type is bad";
    const WiegandTypeForm form = FormOf(type);
    if (bits != form.frameBits)
        return Format("a frame of %d bits on a port of %d-bit frames", bits, form.frameBits);
    if (std::ranges::any_of(row.subspan(std::min(form.cardBytes, row.size())), [](uint8_t byte) { return byte != 0; }))
        return Format("bits set past the %zu bytes of its card", form.cardBytes);
    return std::nullopt;
}

std::optional<std::string> ReadWiegandCard(Bytes row, int bits, const WiegandPortFormat& port) {
    if (WiegandRefusal(row, bits, port.type))
        return std::nullopt;
    std::string number = CRFCardControl::OnProcRfcardDispalyMode(port, TakeCardBytes(row, port));
    if (number.empty())
        return std::nullopt;
    return number;
}

std::string CRFCardControl::OnProcRfcardDispalyMode(const WiegandPortFormat& port, const CardBytes& card) {
    const CardDisplayMode mode = port.mode;
    const WiegandType type = port.type;
    const bool ignoresFacilityCode = mode == CardDisplayMode::FacilityAndCard && port.ignoresFacilityCode;
    switch (type == WiegandType::Bits36 ? CardDisplayMode::Split36 : mode) {
    case CardDisplayMode::Decimal10:
        return LeavesOut(card, 0, 4) ? WholeNumber(card) : Format("%010u", NumberAt(card, 0, 4));
    case CardDisplayMode::Decimal10Reversed:
        return LeavesOut(card, 0, 4) ? WholeNumber(ConvertReverseOrder(card, card.count))
                                     : Format("%010u", NumberAt(ConvertReverseOrder(card, 4), 0, 4));
    case CardDisplayMode::Decimal8:
        return LeavesOut(card, ShortNumberStart(card), 3) ? WholeNumber(card) : Format("%08u", ShortNumber(card));
    case CardDisplayMode::FacilityAndCard:
        return FacilityAndCard(card, ignoresFacilityCode);
    case CardDisplayMode::FacilityAndCardReversed:
        return FacilityAndCard(ConvertReverseOrder(card, card.count));
    case CardDisplayMode::Hex:
        return Hex(card);
    case CardDisplayMode::HexReversed:
        return Hex(ConvertReverseOrder(card, card.count));
    case CardDisplayMode::RawFrame:
        return OnProcWiegandRawData(card, type);
    case CardDisplayMode::Split36:
        return OnProcWiegand36Data(card, ignoresFacilityCode);
    }
    kt_log_err("UnSupport\n");
    return {};
}

std::optional<std::string> CRFCardControl::OnProcRfcardCustomizeDispalyMode(CustomDisplayMode mode, Bytes bytes) {
    switch (mode) {
    case CustomDisplayMode::Hex:
        return ConvertHexToString(bytes);
    case CustomDisplayMode::Decimal:
        return hexToDecimal(ConvertHexToString(bytes));
    }
    kt_log_err("[%s-%s-%d] Unknown mode", KT_HERE);
    return std::nullopt;
}

std::optional<std::string> CRFCardControl::WiegandCardNumber(const rfid_data_t& record, int input) const {
    const CWiegandControl& wiegand = *GetWiegandControl();
    const std::optional<bool> reversed = ByteOrder(input);
    if (!reversed)
        return std::nullopt;
    const WiegandPortFormat port{.type = wiegand.GetType(input),
                                 .mode = m_displayMode[input],
                                 .reverseOrder = *reversed,
                                 .ignoresFacilityCode = wiegand.GetWiegandIgnoreFacilityCodeEnable(input)};
    const Bytes row(record.data[input]);
    if (const std::optional<std::string> why = WiegandRefusal(row, record.count[input], port.type)) {
        kt_log_err("[%s-%s-%d] reader %c: %s is not read", KT_HERE, PortLetter(input), why->c_str());
        return std::nullopt;
    }
    std::optional<std::string> number = ReadWiegandCard(row, record.count[input], port);
    if (!number)
        kt_log_err("[%s-%s-%d] reader %c: display mode %d gives no number", KT_HERE, PortLetter(input),
                   static_cast<int>(port.mode));
    return number;
}

std::optional<std::string> CRFCardControl::CustomCardNumber(const rfid_data_t& record, int input) {
    const CWiegandControl& wiegand = *GetWiegandControl();
    std::optional<std::vector<uint8_t>> field = wiegand.WiegandCustomizeCheck(record, input);
    const std::optional<bool> reversed = ByteOrder(input);
    if (!field || !reversed)
        return std::nullopt;
    if (*reversed)
        std::ranges::reverse(*field);
    // A mode that gives no text would read every card as one.
    std::optional<std::string> number =
        OnProcRfcardCustomizeDispalyMode(wiegand.GetWiegandCustomizeDisplayMode(input), *field);
    if (!number || number->empty())
        return std::nullopt;
    return number;
}
