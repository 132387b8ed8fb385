#pragma once

#include <optional>
#include <string_view>

#include "ui/Geometry.h"

/// The one drawing context. It draws for one window at a time, which `CWindow::GetDC` chooses, and clips to it.
/// Coordinates are relative to that window unless a comment says "on the screen". Every pixel goes through the
/// virtual `SetPixel`. Operations return 0, or -1 when they have nothing to draw with. It belongs to the loop thread.
class CDotDC {
public:
    /// The window that is drawing.
    struct View {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int alignment = kAlignLeft;
        int overflow = kOverflowEllipsis;
        bool reverseTail = false;  ///< Invert the character before the cursor.
        bool cursorVisible = false;
        int cursor = kNoCursor;  ///< An index into the text's characters.
    };

    virtual ~CDotDC() = default;

    int Init(void* frame, int xRes, int yRes);
    int GetXRes() const { return m_xRes; }
    int GetYRes() const { return m_yRes; }

    void SetView(const View& view) { m_view = view; }
    const View& GetView() const { return m_view; }
    /// Takes columns off the sides of the window, until the next `SetView`.
    void Inset(int left, int right);

    // Pixels, on the screen. One outside the window is refused.
    virtual int SetPixel(int x, int y, int colour);
    virtual int GetPixel(int x, int y);
    int SetPixel(POINT_T point, int colour) { return SetPixel(point.x, point.y, colour); }
    int GetPixel(POINT_T point) { return GetPixel(point.x, point.y); }

    // Lines and areas: DotDC.cpp.
    int MoveTo(int x, int y) { return MoveTo(OnScreen(x, y)); }
    int MoveTo(POINT_T onScreen);
    virtual int LineTo(int x, int y, int colour);
    int LineTo(POINT_T point, int colour) { return LineTo(point.x, point.y, colour); }
    virtual int Rectangle(int x1, int y1, int x2, int y2, int colour);
    virtual int FillRect(int x1, int y1, int x2, int y2, int colour);
    /// The corners' radius is two pixels more than `radius`. Nothing is drawn when the height is under twice `radius`.
    virtual int RoundRect(int x1, int y1, int x2, int y2, int radius, int colour);
    int FillRoundRect(int x1, int y1, int x2, int y2, int radius, int colour);

    int Rectangle(const RECT_T& r, int colour) { return Rectangle(r.left, r.top, r.right, r.bottom, colour); }
    int FillRect(const RECT_T& r, int colour) { return FillRect(r.left, r.top, r.right, r.bottom, colour); }
    int RoundRect(const RECT_T& r, int radius, int colour) {
        return RoundRect(r.left, r.top, r.right, r.bottom, radius, colour);
    }
    int FillRoundRect(const RECT_T& r, int radius, int colour) {
        return FillRoundRect(r.left, r.top, r.right, r.bottom, radius, colour);
    }

    // Bitmaps.
    virtual int DrawBkGnd(int x, int y, const IMAGE_PARAMS_T& image, int colour);
    int DrawIcon(int x, int y, int iconId, int colour);
    static std::optional<IMAGE_PARAMS_T> GetIconData(int iconId);
    static std::optional<IMAGE_PARAMS_T> GetFontData(char16_t code, int fontSize);

    // A one-bit display has no use for these, and they draw nothing.
    int Ellipse(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*colour*/) { return 0; }
    int Ellipse(const RECT_T& /*bounds*/, int /*colour*/) { return 0; }
    virtual void DrawIconWithGray(int /*x*/, int /*y*/, int /*iconId*/) {}

    // Text: DotDCText.cpp. A character that the font lacks is drawn as its character 0.

    /// Wraps in a window of two lines or more, and scrolls so that the cursor shows. A single line that is too wide
    /// ends in "..." or rolls.
    int DrawText(int x, int y, int fontSize, const char* text, int colour);
    int DrawTextWithNF(int x, int y, int fontSize, const char* text, int colour, int /*flag*/) {
        return DrawText(x, y, fontSize, text, colour);
    }
    /// One aligned line, on the screen.
    int DrawLineText(int x, int y, int fontSize, std::u16string_view text, int colour, int cursorIndex);
    /// A vertical line behind the line of text that was drawn last.
    int DrawCursor(int x, int y, int height, int colour);

    static int GetTextWidth(const char* text, int fontSize);
    /// Where the cursor goes when it moves up or down a line; -1 without a cursor.
    int GetPreLineIndex(int fontSize, const char* text) const;
    int GetNextLineIndex(int fontSize, const char* text) const;

    /// How far a rolling line has moved: characters to the left or, with `byCharacters` off, pixels to the right.
    void SetRollCount(int count) { m_rollCount = count; }
    void SetRollAlign(bool byCharacters) { m_rollsByCharacters = byCharacters; }

private:
    POINT_T OnScreen(int x, int y) const { return {m_view.x + x, m_view.y + y}; }
    int FrameBytes() const { return m_xRes * m_yRes / 8; }
    void Line(int x1, int y1, int x2, int y2, int colour);
    void Blit(POINT_T onScreen, const IMAGE_PARAMS_T& image, int colour);
    void DrawColumn(POINT_T onScreen, int height, int colour);
    void Invert(const RECT_T& onScreen);
    int AlignmentOffset(int lineWidth) const;

    View m_view;
    void* m_frame = nullptr;
    int m_xRes = 0;
    int m_yRes = 0;
    POINT_T m_pen;
    POINT_T m_textEnd;
    int m_rollCount = 0;
    bool m_rollsByCharacters = true;
};
