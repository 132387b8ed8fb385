#include "ui/Language.h"

#include <algorithm>
#include <vector>

#include "common/items/Phone.h"
#include "platform/config/Resources.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

/// Lets a translator try out a file, whatever language is configured.
constexpr const char* kTrialFile = "/config/Custom/Lang/LCD/ClientTestLang_LCD.txt";

/// Each runs from its '%' to its letter. "%%" takes no argument and is left out.
std::vector<std::string_view> ConversionsOf(std::string_view format) {
    constexpr std::string_view kModifiers = "0123456789 +-#'.*$hlLqjztI";
    std::vector<std::string_view> conversions;
    for (size_t start; (start = format.find('%')) != std::string_view::npos;) {
        format.remove_prefix(start);
        const size_t letter = std::min(format.find_first_not_of(kModifiers, 1), format.size() - 1);
        if (const std::string_view conversion = format.substr(0, letter + 1); conversion != "%%")
            conversions.push_back(conversion);
        format.remove_prefix(letter + 1);
    }
    return conversions;
}

}  // namespace

void CLanguage::Init() {
    const std::string path = FileExists(kTrialFile) ? kTrialFile : cfg_get_language_file(item::kLanguage.Get());
    kt_log_debug("szFilePath = %s, nFileSize = %d", path.c_str(), static_cast<int>(kt_file_size(path)));
    const auto file = ReadFile(path);
    if (!file) {
        kt_log_err("Open language file %s failed.", path.c_str());
        return;
    }
    RemoveAllLangTxt();
    const std::string_view endedLines = std::string_view(*file).substr(0, file->rfind('\n') + 1);
    for (std::string_view line : Split(endedLines, "\n")) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (const size_t equals = line.find('='); equals != std::string_view::npos)
            AddLangText(line.substr(0, equals), line.substr(equals + 1));
    }
}

const char* CLanguage::GetLangTxt(const char* key) const {
    const auto text = key ? m_texts.find(key) : m_texts.end();
    return text == m_texts.end() ? key : text->second.c_str();
}

const char* TranslateFormat(const char* english) {
    const char* translation = Translate(english);
    return ConversionsOf(translation) == ConversionsOf(english) ? translation : english;
}
