#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/util/Singleton.h"

/// Translates the screens' English texts into the configured language (see docs/formats.md). It belongs to the loop
/// thread.
class CLanguage : public Singleton<CLanguage> {
public:
    /// When the language's file cannot be read, the present texts stay.
    void Init();

    /// The first text of a key holds.
    void AddLangText(std::string_view key, std::string_view value) { m_texts.emplace(key, value); }
    void RemoveAllLangTxt() { m_texts.clear(); }

    /// The translation, valid until the next `Init`; `key` itself when there is none.
    const char* GetLangTxt(const char* key) const;

private:
    std::map<std::string, std::string, std::less<>> m_texts;
};

inline const char* Translate(const char* english) {
    return CLanguage::GetInstance()->GetLangTxt(english);
}

/// The translation of a `Format` string when it has the very same conversions in the same order, else the English one.
[[gnu::format_arg(1)]] const char* TranslateFormat(const char* english);
