#include "ui/FontManage.h"

#include <algorithm>

#include "common/Message.h"
#include "platform/config/Resources.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "ui/Bits.h"

namespace {

constexpr const char* kFontFolder = "/app/resources/Font/";
constexpr uint8_t kMagic[] = {0xe0, 0xe1};
/// A glyph's record begins with its width and height.
constexpr size_t kGlyphHeaderSize = 2;
constexpr size_t kSizeDigits = 2;

/// The numbers are big-endian.
struct FontHeader {
    uint8_t magic[2];
    uint8_t unused[4];
    uint16_t firstCode;
    uint16_t lastCode;
    uint16_t recordSize;
    uint16_t glyphsOffset;
};
static_assert(sizeof(FontHeader) == 14);

}  // namespace

void CFontManage::Init() {
    const std::vector<std::string> names = cfg_get_font_list(kFontFolder);
    if (names.empty())
        kt_log_err("Get font file list fail");
    RemoveAllFontList();
    for (const std::string& name : names) {
        if (!name.ends_with("bin"))
            kt_log_err("%s is not font data file!", name.c_str());
        else if (const size_t mark = name.find('_'); mark != std::string::npos)
            AddFontFile(kFontFolder + name, ToInt(name.substr(mark + 1, kSizeDigits)));
    }
}

int CFontManage::AddFontFile(const std::string& path, int fontSize) {
    const auto file = ReadFile(path);
    if (!file) {
        kt_log_err("Open font file %s failed.", path.c_str());
        return -1;
    }
    const auto header = WholeRecord<FontHeader>(file->data(), static_cast<int>(file->size()));
    if (header && !std::ranges::equal(header->magic, kMagic)) {
        kt_log_err("Invalid font file %s with MAGIC %02X %02X.", path.c_str(), header->magic[0], header->magic[1]);
        return -1;
    }
    if (!header || KT_TMP_NTOHS(header->glyphsOffset) > file->size()) {
        kt_log_err("Invalid font file %s", path.c_str());
        return -1;
    }
    AddFontList({.firstCode = KT_TMP_NTOHS(header->firstCode),
                 .lastCode = KT_TMP_NTOHS(header->lastCode),
                 .fontSize = fontSize,
                 .recordSize = KT_TMP_NTOHS(header->recordSize),
                 .glyphs = {file->begin() + KT_TMP_NTOHS(header->glyphsOffset), file->end()}});
    return 0;
}

std::optional<IMAGE_PARAMS_T> CFontManage::GetFontData(char16_t code, int fontSize) const {
    const auto font = std::ranges::find_if(m_fonts, [&](const FONT_LIST_T& candidate) {
        return candidate.fontSize == fontSize && candidate.firstCode <= code && code <= candidate.lastCode;
    });
    if (font == m_fonts.end() || font->recordSize < kGlyphHeaderSize)
        return std::nullopt;
    const size_t index = code - font->firstCode;
    if (index >= font->glyphs.size() / font->recordSize)
        return std::nullopt;
    const auto record = std::span(font->glyphs).subspan(index * font->recordSize, font->recordSize);
    return IMAGE_PARAMS_T{.width = record[0], .height = record[1], .bits = record.subspan(kGlyphHeaderSize)};
}
