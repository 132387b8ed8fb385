#include <map>
#include <random>

#include "platform/device/Device.h"
#include "readers/CardFormat.h"

namespace {

using Row = std::array<uint8_t, rfid_data_t::kFrameBytes>;

// The types that a port can be set to, the four known ones among them; the custom type has a check of its own.
constexpr int kTypes[] = {0, 1, 2, 3, -2, 4, 7, 9, 11, 255};
// Every display mode, and two that there are not.
constexpr int kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1};
constexpr int kLongestFrame = 8 * rfid_data_t::kFrameBytes;

/// Frames that differ: no bit, each bit alone, each byte full, and random data within and beyond the card's bytes.
std::vector<Row> FramesThatDiffer(size_t cardBytes) {
    std::vector<Row> rows(1);
    for (int bit = 0; bit < kLongestFrame; ++bit)
        rows.emplace_back()[bit / 8] = static_cast<uint8_t>(0x80 >> bit % 8);
    for (size_t byte = 0; byte < rows.front().size(); ++byte)
        rows.emplace_back()[byte] = 0xff;
    std::mt19937 random(static_cast<unsigned>(cardBytes));
    for (int count = 0; count < 400; ++count) {
        Row& row = rows.emplace_back();
        const size_t filled = count % 4 == 0 ? row.size() : cardBytes;
        std::generate_n(row.begin(), filled, [&] { return static_cast<uint8_t>(random() >> 8); });
    }
    std::ranges::sort(rows);
    rows.erase(std::ranges::unique(rows).begin(), rows.end());
    return rows;
}

std::string Cell(const WiegandPortFormat& port, int bits) {
    return "type " + std::to_string(static_cast<int>(port.type)) + ", mode " +
           std::to_string(static_cast<int>(port.mode)) + ", reversed " + std::to_string(port.reverseOrder) + ", " +
           std::to_string(bits) + " bits";
}

// Each cell of the decoder's table, every port type by every display mode by every frame length: two frames that
// differ never give one number, and a frame of a length other than the port's gives none.
TEST(WiegandFrames, TwoFramesNeverGiveOneNumberAndAFrameOfAnotherLengthGivesNone) {
    for (const int type : kTypes) {
        const WiegandTypeForm form = FormOf(static_cast<WiegandType>(type));
        const std::vector<Row> frames = FramesThatDiffer(form.cardBytes);
        for (const int mode : kModes) {
            for (const bool reversed : {false, true}) {
                const WiegandPortFormat port{.type = static_cast<WiegandType>(type),
                                             .mode = static_cast<CardDisplayMode>(mode),
                                             .reverseOrder = reversed,
                                             .ignoresFacilityCode = false};
                for (int bits = 1; bits <= kLongestFrame; ++bits) {
                    // The length alone refuses a frame: a few of them show it.
                    const size_t tried = bits == form.frameBits ? frames.size() : 4;
                    std::map<std::string, const Row*> numbers;
                    for (const Row& frame : std::span(frames).last(tried)) {
                        const std::optional<std::string> number = ReadWiegandCard(frame, bits, port);
                        if (!number)
                            continue;
                        ASSERT_EQ(bits, form.frameBits) << Cell(port, bits) << " reads " << *number;
                        ASSERT_FALSE(number->empty()) << Cell(port, bits);
                        const auto [first, isNew] = numbers.emplace(*number, &frame);
                        ASSERT_TRUE(isNew) << Cell(port, bits) << ": two frames read " << *number;
                    }
                }
            }
        }
    }
}

// Where the facility code is ignored, the number is the card code of the one read in full, so that two cards read as
// one only where they differ in the facility code alone.
TEST(WiegandFrames, IgnoringTheFacilityCodeLeavesTheCardCodeOfTheWholeNumber) {
    for (const int type : kTypes) {
        const WiegandTypeForm form = FormOf(static_cast<WiegandType>(type));
        for (const int mode : kModes) {
            for (const bool reversed : {false, true}) {
                WiegandPortFormat port{.type = static_cast<WiegandType>(type),
                                       .mode = static_cast<CardDisplayMode>(mode),
                                       .reverseOrder = reversed,
                                       .ignoresFacilityCode = false};
                WiegandPortFormat ignoring = port;
                ignoring.ignoresFacilityCode = true;
                for (const Row& frame : FramesThatDiffer(form.cardBytes)) {
                    const std::optional<std::string> whole = ReadWiegandCard(frame, form.frameBits, port);
                    const std::optional<std::string> cardCode = ReadWiegandCard(frame, form.frameBits, ignoring);
                    if (whole == cardCode)
                        continue;
                    ASSERT_TRUE(whole && cardCode && whole->size() == 8) << Cell(port, form.frameBits);
                    ASSERT_EQ(*cardCode, whole->substr(3)) << Cell(port, form.frameBits);
                }
            }
        }
    }
}

// The frames that a port does read: every frame of its length whose data lies in its card's bytes.
TEST(WiegandFrames, APortReadsEveryFrameOfItsLengthWithinItsCardsBytes) {
    for (const int type : kTypes) {
        const WiegandTypeForm form = FormOf(static_cast<WiegandType>(type));
        const WiegandPortFormat port{.type = static_cast<WiegandType>(type),
                                     .mode = CardDisplayMode::Decimal10,
                                     .reverseOrder = false,
                                     .ignoresFacilityCode = false};
        for (const Row& frame : FramesThatDiffer(form.cardBytes)) {
            const bool withinCard = std::all_of(frame.begin() + static_cast<ptrdiff_t>(form.cardBytes), frame.end(),
                                                [](uint8_t byte) { return byte == 0; });
            EXPECT_EQ(ReadWiegandCard(frame, form.frameBits, port).has_value(), withinCard) << "type " << type;
            EXPECT_EQ(WiegandRefusal(frame, form.frameBits, port.type).has_value(), !withinCard) << "type " << type;
        }
        EXPECT_EQ(WiegandRefusal(Row{}, form.frameBits + 1, port.type),
                  "a frame of " + std::to_string(form.frameBits + 1) + " bits on a port of " +
                      std::to_string(form.frameBits) + "-bit frames");
    }
}

}  // namespace
