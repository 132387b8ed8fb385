#pragma once

#include <optional>
#include <string>

/// A text that, unlike `std::string`, can also be null.
class CString {
public:
    explicit CString(const char* text) { Append(text); }

    /// Null adds nothing. Returns the buffer.
    const char* Append(const char* text) {
        if (text)
            m_text = m_text.value_or("") + text;
        return GetBuffer();
    }

    const char* GetBuffer() const { return m_text ? m_text->c_str() : nullptr; }
    /// In bytes.
    int GetLength() const { return m_text ? static_cast<int>(m_text->size()) : 0; }

private:
    std::optional<std::string> m_text;
};
