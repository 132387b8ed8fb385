#pragma once

#include <string>
#include <vector>

#include "ui/Panel.h"

/// Shows one of a list of options, with "<>" at its right end. The owner steps through them with Left and Right.
class CComboBox : public CPanel {
public:
    static constexpr int kMaxOptions = 128;

    void ShowWindow() override;
    using CPanel::SetColor;

    /// Neither of these changes the selection or the shown text.
    void AddString(const char* text);
    void DelAllItems() { m_options.clear(); }

    int GetCurSel() const { return m_selection; }
    void SetCurSel(int index);
    /// The next and the previous option; both wrap.
    void AddSel();
    void DelSel();
    /// Shows the text, and selects the option that equals it or else the first.
    void SetWindowText(const char* text);

private:
    int Count() const { return static_cast<int>(m_options.size()); }
    void Select(int index);

    std::vector<std::string> m_options;
    int m_selection = 0;
};
