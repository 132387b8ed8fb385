/*
 * Gives tests a screen whose pixels can be read back, and a font in which each character is a
 * small bar code. InstallTestResources writes the font and icon files and has the managers load
 * them. Whatever is then drawn reaches SetPixel, which keeps it in m_pixels, and Texts and Find
 * decode the bar codes from there through GlyphAt. Writer and reader both take the pattern from
 * GlyphRows, so a change there keeps them in step.
 */
#include "support/Canvas.h"

#include <algorithm>
#include <bit>

#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "ui/FontManage.h"
#include "ui/IconManage.h"

namespace {

constexpr int kGlyphRows = 5;
constexpr char kLastCode = 127;

/// The rows of a glyph, with the leftmost pixel in the lowest bit: two marks that no line or frame has, the code in
/// two halves, and an end mark.
std::array<int, kGlyphRows> GlyphRows(char code) {
    // 'A' is 0x41, so its third row is 1 and its fourth is 4. Codes end at 127, which keeps every
    // row below 32 and the sixth column blank.
    return {0b001011, 0b010110, code & 0xf, code >> 4, 0b001101};
}

// The lowest bit comes first: index 10 after firstByte 2 is bit 2 of byte 3.
void SetBitAt(std::string& bits, size_t firstByte, int index) {
    bits[firstByte + index / 8] |= static_cast<char>(1 << index % 8);
}

// Two bytes of size, then the pixels row after row without padding between rows. At size 12 that
// is 72 bits, so 9 bytes, and the record has 11.
std::string GlyphRecord(char code, int fontSize) {
    std::string record{kTestGlyphWidth, static_cast<char>(fontSize)};
    record.resize(2 + (kTestGlyphWidth * fontSize + 7) / 8);
    for (int bit = 0; bit < kGlyphRows * kTestGlyphWidth; ++bit) {
        if (GlyphRows(code)[bit / kTestGlyphWidth] >> bit % kTestGlyphWidth & 1)
            SetBitAt(record, 2, bit);
    }
    return record;
}

}  // namespace

std::string TestFontFile(int fontSize) {
    // The size does not depend on the character, so one record gives it for all of them.
    const auto recordSize = static_cast<char>(GlyphRecord('?', fontSize).size());
    std::string file{'\xe0', '\xe1', 0, 0, 0, 0, 0, 0, 0, kLastCode, 0, recordSize, 0, 14};
    // The counter is an int because a signed char could never exceed 127 and end the loop. Code 0
    // gets the glyph of '?', since GlyphAt returns 0 for "no glyph".
    for (int code = 0; code <= kLastCode; ++code)
        file += GlyphRecord(code == 0 ? '?' : static_cast<char>(code), fontSize);
    return file;
}

void InstallTestResources() {
    for (const int size : {8, 10, 12, 14, 16, 18})
        WriteFile(Format("/app/resources/Font/test_%d.bin", size), TestFontFile(size));
    CFontManage::GetInstance()->Init();
    for (int id = ICON_NONE + 1; id < ICON_COUNT; ++id) {
        std::string bits((id + 7) / 8, '\0');
        for (int bit = 0; bit < id; ++bit)
            SetBitAt(bits, 0, bit);
        // Each icon overwrites the same file, so AddIconFile must have read it by the time it
        // returns.
        WriteFile("/tmp/icon", bits);
        CIconManage::GetInstance()->AddIconFile(id, id < ICON_STATUS ? 16 : 40, id < ICON_STATUS ? 12 : 18,
                                                "/tmp/icon");
    }
}

Canvas::Canvas() {
    Init(nullptr, kDisplayWidth, kDisplayHeight);
    SetView({.width = kDisplayWidth, .height = kDisplayHeight});
}

// The base class decides first, and a pixel for which it returns an error is not recorded. The
// bounds are tested as well because m_pixels covers the display and nothing beyond.
int Canvas::SetPixel(int x, int y, int colour) {
    const int result = CDotDC::SetPixel(x, y, colour);
    if (result == 0 && x >= 0 && x < kDisplayWidth && y >= 0 && y < kDisplayHeight)
        (colour >= kColourSet ? SetBitVByte : ClearBitVByte)(x, y, m_pixels.data(), kFrameBytes);
    return result;
}

int Canvas::GetPixel(int x, int y) {
    return IsSet(x, y);
}

// Pixels off the screen read as clear, so GlyphAt may probe across the right and bottom edges
// without checks of its own.
bool Canvas::IsSet(int x, int y) const {
    return x >= 0 && x < kDisplayWidth && y >= 0 && y < kDisplayHeight &&
           GetBitVByte(x, y, m_pixels.data(), kFrameBytes);
}

// All four edges are inclusive: left 2 and right 4 give three characters, and Row passes the same
// y as top and bottom.
std::vector<std::string> Canvas::Picture(const RECT_T& area) const {
    std::vector<std::string> rows;
    for (int y = area.top; y <= area.bottom; ++y) {
        std::string& row = rows.emplace_back();
        for (int x = area.left; x <= area.right; ++x)
            row += IsSet(x, y) ? '#' : '.';
    }
    return rows;
}

int Canvas::SetPixelCount() const {
    int count = 0;
    for (const uint8_t byte : m_pixels)
        count += std::popcount(byte);
    return count;
}

// Rebuilds the code from the third and fourth rows, then compares all five rows with the glyph of
// that code. Blank or stray pixels therefore fail on the marks, or on bits that the cast to char
// cut off.
char Canvas::GlyphAt(int x, int y) const {
    std::array<int, kGlyphRows> rows{};
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kTestGlyphWidth - 1; ++column)  // The last column may hold the cursor.
            rows[row] |= IsSet(x + column, y + row) << column;
    }
    const auto code = static_cast<char>(rows[3] << 4 | rows[2]);
    return rows == GlyphRows(code) ? code : '\0';
}

std::vector<std::string> Canvas::Texts() const {
    std::vector<std::string> lines;
    for (int y = 0; y < kDisplayHeight; ++y) {
        std::string line;
        for (int x = 0, expectedAt = 0; x < kDisplayWidth; ++x) {
            if (const char character = GlyphAt(x, y)) {
                // Glyphs at x 10, 16 and 40 give "AB|C": the second stands where the first ends,
                // the third does not stand at 22.
                line += line.empty() || x == expectedAt ? std::string{character} : std::string{'|', character};
                expectedAt = x + kTestGlyphWidth;
            }
        }
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

POINT_T Canvas::Find(const std::string& text) const {
    for (int y = 0; y < kDisplayHeight; ++y) {
        for (int x = 0; x < kDisplayWidth; ++x) {
            // Starts one glyph to the left because the lambda steps forward before it reads. An
            // empty text matches at once, at 0, 0.
            int at = x - kTestGlyphWidth;
            if (std::ranges::all_of(text,
                                    [&](char character) { return GlyphAt(at += kTestGlyphWidth, y) == character; }))
                return {x, y};
        }
    }
    return {-1, -1};
}
