#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/util/Singleton.h"
#include "ui/Geometry.h"

/// One font file: the glyphs of one size for a range of characters.
struct FONT_LIST_T {
    char16_t firstCode = 0;
    char16_t lastCode = 0;
    int fontSize = 0;
    size_t recordSize = 0;
    std::vector<uint8_t> glyphs;
};

/// The bitmap fonts (see docs/formats.md). It belongs to the loop thread.
class CFontManage : public Singleton<CFontManage> {
public:
    /// Replaces all fonts by those in the font folder. A file that is no good is logged and left out.
    void Init();

    /// Returns 0 or -1.
    int AddFontFile(const std::string& path, int fontSize);
    void AddFontList(FONT_LIST_T font) { m_fonts.push_back(std::move(font)); }
    void RemoveAllFontList() { m_fonts.clear(); }

    /// From the first font of that size whose range holds the character. It is valid until the next `Init`.
    std::optional<IMAGE_PARAMS_T> GetFontData(char16_t code, int fontSize) const;

private:
    std::vector<FONT_LIST_T> m_fonts;
};
