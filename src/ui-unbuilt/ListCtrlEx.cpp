#include "ui-unbuilt/ListCtrlEx.h"

#include <algorithm>

namespace {

constexpr int kColumnGap = 4;

}  // namespace

void CListCtrlExBase::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Adopt(m_titleRow, 0, 0, width, m_fontSize);
    m_titleRow.SetAlign(kAlignCentre);
    const int pitch = m_fontSize + 1;
    for (int row = 0; row < kRows; ++row) {
        Adopt(m_markers[row], 0, pitch * (row + 1), kMarkerWidth, m_fontSize);
        AdoptRow(row, kMarkerWidth, pitch * (row + 1));
    }
    AdoptScrollBar(pitch);
}

void CListCtrlExBase::ShowWindow() {
    if (!BeginRefill())
        return;
    m_titleRow.SetWindowText(m_titleRow.Title() + Position(GetItemCount()));
    UpdateScrollBar(GetCurSel(), GetItemCount());
    for (int row = 0; row < kRows; ++row)
        FillRow(row);
    CWindow::ShowWindow();
}

void CListCtrlExBase::SetDivPos(int x) {
    Divide(x, kColumnGap);
    m_redraw = true;
}

void CListCtrlExBase::ResetCurSel() {
    if (m_items.empty() || GetCurSel() > GetItemCount()) {
        m_page.Home();
        return;
    }
    m_page.top = std::max(m_page.top - 1, 0);
    m_page.selection = std::min(GetCurSel(), GetItemCount() - 1);
}

void CListCtrlExBase::SetFocusRoll(bool on) {
    Change(m_focusRolls, on);
    for (int row = 0; row < kRows; ++row)
        m_rows[row].value.SetOverMode(on && row == m_page.Row() ? kOverflowRoll : kOverflowEllipsis);
}

void CListCtrlExBase::FocusRoll() {
    if (!m_focusRolls)
        return;
    if (CBtn* value = SelectedValue())
        value->Roll();
    m_redraw = true;
}

CBtn* CListCtrlExBase::SelectedValue() {
    return m_page.Row() >= 0 && m_page.Row() < kRows ? &m_rows[m_page.Row()].value : nullptr;
}

void CListCtrlExBase::FillRow(int row) {
    const Item* item = ItemOnRow(row);
    auto& [text, value] = m_rows[row];
    text.SetWindowText(RowText(row));
    value.SetWindowText(item ? item->value.value_or("") : "");
    text.HideWindow(!item);
    value.HideWindow(!item);
    m_markers[row].HideWindow(!item || row != m_page.Row());
}
