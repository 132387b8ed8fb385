#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/Bits.h"
#include "ui/DotDC.h"

/// A drawing context with a display, since the model's own leaves its frame blank.
class Canvas : public CDotDC {
public:
    Canvas();

    int SetPixel(int x, int y, int colour) override;
    int GetPixel(int x, int y) override;

    /// A part of the screen, one text for each row, with '#' for a set pixel and '.' for a clear one.
    std::vector<std::string> Picture(const RECT_T& area) const;
    std::string Row(int y, int left, int right) const { return Picture({left, y, right, y}).front(); }
    int SetPixelCount() const;

    /// The lines of text in the test font that are on the screen, from the top. Texts that stand apart in one line
    /// are joined by '|'. Inverted text is not seen.
    std::vector<std::string> Texts() const;
    /// The top-left pixel of the first place where a text stands; -1, -1 when there is none.
    POINT_T Find(const std::string& text) const;

private:
    bool IsSet(int x, int y) const;
    char GlyphAt(int x, int y) const;

    std::array<uint8_t, kFrameBytes> m_pixels{};
};

/// The test font has the ASCII characters. Each glyph is this wide, and is a bar code that `Canvas` reads back.
/// A character that the font lacks reads as '?'.
inline constexpr int kTestGlyphWidth = 6;
std::string TestFontFile(int fontSize);

/// Lays the test font in the usual sizes under the device root and loads it. Likewise the icons, of which icon n has
/// its first n pixels set.
void InstallTestResources();
