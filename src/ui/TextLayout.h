#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/Geometry.h"

/// A text with the glyphs of one font size, and the rules by which it breaks into lines of a given width.
/// Positions are indices of characters.
class TextLayout {
public:
    /// Nothing when the font has neither a character nor its stand-in, character 0.
    static std::optional<TextLayout> Of(std::u16string text, int fontSize);
    static std::optional<TextLayout> Of(const char* utf8, int fontSize);

    int Size() const { return static_cast<int>(m_glyphs.size()); }
    std::u16string Text(int begin, int end) const { return m_text.substr(begin, end - begin); }
    const IMAGE_PARAMS_T& Glyph(int index) const { return m_glyphs[index]; }
    int Width(int begin, int end) const;
    int Width() const { return Width(0, Size()); }

    /// The first character from `begin` on with which the width reaches `limit`; the size when there is none.
    int Reach(int begin, int limit) const;
    /// Walking back from `end`, the character after the one with which the width reaches `limit`; 0 when none does.
    int ReachBack(int end, int limit) const;

    /// Where the line that begins at `begin` ends. Its first character always joins it.
    int LineEnd(int begin, int limit) const;

    /// Where to begin so that the cursor is within `lines` lines: at a line of the text as it wraps from its start.
    int StartByWrapping(int cursor, int lines, int limit) const;
    /// The same, by filling the lines backwards from the cursor.
    int StartByFilling(int cursor, int lines, int limit) const;

private:
    std::u16string m_text;
    std::vector<IMAGE_PARAMS_T> m_glyphs;
};
