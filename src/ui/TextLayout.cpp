#include "ui/TextLayout.h"

#include <algorithm>

#include "ui/DotDC.h"
#include "ui/Utf8.h"

std::optional<TextLayout> TextLayout::Of(std::u16string text, int fontSize) {
    TextLayout layout;
    for (const char16_t code : text) {
        auto glyph = CDotDC::GetFontData(code, fontSize);
        if (!glyph)
            glyph = CDotDC::GetFontData(0, fontSize);
        if (!glyph)
            return std::nullopt;
        layout.m_glyphs.push_back(*glyph);
    }
    layout.m_text = std::move(text);
    return layout;
}

std::optional<TextLayout> TextLayout::Of(const char* utf8, int fontSize) {
    return utf8 ? Of(DecodeUtf8(utf8), fontSize) : std::nullopt;
}

int TextLayout::Width(int begin, int end) const {
    int width = 0;
    for (int i = begin; i < end; ++i)
        width += m_glyphs[i].width;
    return width;
}

int TextLayout::Reach(int begin, int limit) const {
    int end = begin;
    for (int width = 0; end < Size() && (width += m_glyphs[end].width) < limit;)
        ++end;
    return end;
}

int TextLayout::ReachBack(int end, int limit) const {
    int begin = end;
    for (int width = 0; begin > 0 && (width += m_glyphs[begin - 1].width) < limit;)
        --begin;
    return begin;
}

int TextLayout::LineEnd(int begin, int limit) const {
    return std::min(std::max(Reach(begin, limit), begin + 1), Size());
}

int TextLayout::StartByWrapping(int cursor, int lines, int limit) const {
    std::vector<int> starts{0};
    for (int next = LineEnd(0, limit); next <= cursor && next < Size(); next = LineEnd(next, limit))
        starts.push_back(next);
    return starts[std::max<ptrdiff_t>(std::ssize(starts) - lines, 0)];
}

int TextLayout::StartByFilling(int cursor, int lines, int limit) const {
    int start = ReachBack(cursor, limit);
    for (int line = 1; line < lines && start > 0; ++line)
        start = std::min(ReachBack(start, limit), start - 1);
    return start;
}
