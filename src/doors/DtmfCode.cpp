#include "doors/DtmfCode.h"

void DtmfCode::Configure(int option, int singleKey, std::string_view text) {
    std::string code;
    if (option == 0 && singleKey >= 0 && singleKey <= kPound)
        code = KeyText(singleKey);
    else if (option > 0 && option < kMaxKeys && text.size() > static_cast<size_t>(option))
        code = text.substr(0, option + 1);

    if (code != m_code) {
        m_code = code;
        Reset();
    }
}

std::optional<std::string> DtmfCode::Add(int key) {
    if (m_code.empty())
        return std::nullopt;
    m_matched = KeyNumber(m_code[m_matched]) == key ? m_matched + 1 : 0;
    if (m_matched < m_code.size())
        return std::nullopt;
    Reset();
    return m_code;
}
