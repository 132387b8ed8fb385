#include <algorithm>

#include "ui/DotDC.h"
#include "ui/TextLayout.h"

namespace {

/// A line wraps this many pixels before the window's edge.
constexpr int kWrapMargin = 2;
constexpr int kEllipsisWidth = 9;
constexpr int kMaxLastLine = 63;
constexpr int kLeftOffset = 1;

/// The characters from `begin` to `end` as they are drawn.
struct TextLine {
    int begin = 0;
    int end = 0;
    bool hasEllipsis = false;
    std::optional<int> x;  ///< On the screen, for a line that has rolled away from where the text begins.
};

bool HasCursor(const CDotDC::View& view, const TextLayout& layout) {
    return view.cursor >= 0 && view.cursor <= layout.Size();
}

int FirstVisible(const CDotDC::View& view, const TextLayout& layout, int lines, int fontSize) {
    if (!HasCursor(view, layout))
        return 0;
    const int limit = view.width - kWrapMargin;
    return fontSize == kDefaultFontSize && lines >= 2 ? layout.StartByWrapping(view.cursor, lines, limit)
                                                      : layout.StartByFilling(view.cursor, lines, limit);
}

std::vector<TextLine> Wrapped(const TextLayout& layout, int start, int maxLines, int width) {
    std::vector<TextLine> lines;
    do {
        lines.push_back({start, layout.LineEnd(start, width - kWrapMargin)});
        start = lines.back().end;
    } while (start < layout.Size() && std::ssize(lines) < maxLines);
    return lines;
}

TextLine Rolled(const CDotDC::View& view, const TextLayout& layout, int x, int count, bool byCharacters) {
    const int begin = byCharacters && count >= 0 && count < layout.Size() ? count : 0;
    TextLine line{begin, std::min(begin + layout.LineEnd(0, view.width) + 1, layout.Size())};
    if (!byCharacters)
        line.x = count > view.width ? view.x + view.width / 2 : x + count;
    return line;
}

}  // namespace

int CDotDC::DrawText(int x, int y, int fontSize, const char* text, int colour) {
    const auto layout = TextLayout::Of(text, fontSize);
    if (!layout || fontSize < 1)
        return -1;
    POINT_T at = OnScreen(x, y);
    const int maxLines = m_view.height / fontSize;
    const int start = FirstVisible(m_view, *layout, maxLines, fontSize);

    std::vector<TextLine> lines{{start, layout->Size()}};
    const bool overflows =
        maxLines == 1 && m_view.cursor == kNoCursor && layout->LineEnd(0, m_view.width) < layout->Size();
    if (maxLines >= 2)
        lines = Wrapped(*layout, start, maxLines, m_view.width);
    else if (overflows && m_view.overflow == kOverflowRoll)
        lines = {Rolled(m_view, *layout, at.x, m_rollCount, m_rollsByCharacters)};
    else if (overflows)
        lines = {{0, layout->LineEnd(0, m_view.width - kEllipsisWidth), true}};
    lines.back().end = std::min(lines.back().end, lines.back().begin + kMaxLastLine);

    for (const TextLine& line : lines) {
        const bool holdsCursor = m_view.cursor >= line.begin && (m_view.cursor < line.end || &line == &lines.back());
        const std::u16string characters = layout->Text(line.begin, line.end) + (line.hasEllipsis ? u"..." : u"");
        const int cursor = holdsCursor ? m_view.cursor - line.begin : kNoCursor;
        if (DrawLineText(line.x.value_or(at.x), at.y, fontSize, characters, colour, cursor) != 0)
            return -1;
        at.y += fontSize;
    }
    return 0;
}

int CDotDC::DrawLineText(int x, int y, int fontSize, std::u16string_view text, int colour, int cursorIndex) {
    const auto line = TextLayout::Of(std::u16string(text), fontSize);
    if (!line)
        return -1;
    const int offset = AlignmentOffset(line->Width());
    m_textEnd = {line->Width() + offset, y};
    const int left = x + offset;
    for (int i = 0, pen = left + 1; i < line->Size(); pen += line->Glyph(i++).width)
        Blit({pen, y}, line->Glyph(i), colour);

    const int before = cursorIndex > 0 && cursorIndex <= line->Size() ? cursorIndex : 0;
    const int cursorX = left + line->Width(0, before);
    if (m_view.cursorVisible && cursorIndex != kNoCursor)
        DrawColumn({cursorX, y}, fontSize, colour & 1);
    if (m_view.reverseTail && before > 0)
        Invert({cursorX - line->Glyph(before - 1).width + 1, y, cursorX, y + fontSize - 1});
    return 0;
}

int CDotDC::DrawCursor(int x, int y, int height, int colour) {
    DrawColumn({m_textEnd.x + x + 1, m_textEnd.y + y}, height, colour);
    return 0;
}

int CDotDC::GetTextWidth(const char* text, int fontSize) {
    const auto layout = TextLayout::Of(text, fontSize);
    return layout ? layout->Width() : -1;
}

int CDotDC::GetPreLineIndex(int fontSize, const char* text) const {
    const auto layout = TextLayout::Of(text, fontSize);
    return layout && HasCursor(m_view, *layout) ? layout->ReachBack(m_view.cursor, m_view.width - kWrapMargin) : -1;
}

int CDotDC::GetNextLineIndex(int fontSize, const char* text) const {
    const auto layout = TextLayout::Of(text, fontSize);
    return layout && HasCursor(m_view, *layout) ? layout->Reach(m_view.cursor, m_view.width - kWrapMargin) : -1;
}

int CDotDC::AlignmentOffset(int lineWidth) const {
    const int spare = m_view.width - lineWidth;
    if (m_rollCount > 0 || spare <= 0)
        return kLeftOffset;
    if (m_view.alignment == kAlignCentre)
        return spare / 2;
    return m_view.alignment == kAlignRight ? spare : kLeftOffset;
}

void CDotDC::DrawColumn(POINT_T onScreen, int height, int colour) {
    for (int row = 0; row < height; ++row)
        SetPixel(onScreen.x, onScreen.y + row, colour);
}

void CDotDC::Invert(const RECT_T& onScreen) {
    for (int x = onScreen.left; x <= onScreen.right; ++x) {
        for (int y = onScreen.top; y <= onScreen.bottom; ++y)
            SetPixel(x, y, GetPixel(x, y) ? kColourClear : kColourSet);
    }
}
