#include "ui-unbuilt/ComboBox.h"

#include <algorithm>

namespace {

constexpr int kMarkWidth = 16;

}  // namespace

void CComboBox::ShowWindow() {
    CDotDC* dc = TakeMark();
    if (!dc)
        return;
    if (!m_visible) {
        dc->FillRect(Area(), Shade(m_colours.fill));
        return;
    }
    PaintGround(*dc);
    dc->Inset(0, kMarkWidth);
    dc->DrawText(0, TextTop(), m_fontSize, m_text, Shade(kColourSet));
    GetDC()->Inset(0, -kMarkWidth);
    dc->DrawText(m_width - kMarkWidth, 0, m_fontSize, "<>", Shade(kColourSet));
    PaintFrame(*dc);
}

void CComboBox::AddString(const char* text) {
    if (!text || Count() == kMaxOptions)
        return;
    m_options.emplace_back(text);
    m_redraw = true;
}

void CComboBox::SetCurSel(int index) {
    if (index >= 0 && index < Count())
        Select(index);
}

void CComboBox::AddSel() {
    Select(m_selection + 1 < Count() ? m_selection + 1 : 0);
}

void CComboBox::DelSel() {
    Select(m_selection > 0 ? m_selection - 1 : std::max(Count() - 1, 0));
}

void CComboBox::SetWindowText(const char* text) {
    if (!text)
        return;
    const auto match = std::ranges::find(m_options, text);
    m_selection = match == m_options.end() ? 0 : static_cast<int>(match - m_options.begin());
    CWindow::SetWindowText(text);
}

void CComboBox::Select(int index) {
    Change(m_selection, index);
    if (index < Count())
        CWindow::SetWindowText(m_options[index]);
}
