#include "ui/ListCtrl.h"

#include <algorithm>

#include "platform/util/Text.h"

CListCtrlBase::CListCtrlBase() : CRowList(kMaxViewLines) {
    SetIconAlign(kAlignCentre);
}

void CListCtrlBase::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Adopt(m_titleRow, 0, 0, width, m_fontSize);
    m_titleRow.SetAlign(kAlignCentre);
    for (int row = 0; row < kMaxViewLines; ++row) {
        Adopt(m_rows[row], 0, 0, 0, 0);
        Adopt(m_markers[row], 0, 0, 0, 0);
    }
    PlaceRows(0);
    if (!m_simplified)
        AdoptScrollBar(LinePitch());
}

void CListCtrlBase::ShowWindow() {
    if (!m_redraw || !m_visible)
        return;
    m_titleRow.SetWindowText(FullTitle());
    m_titleRow.EnableCenterLine(true);
    UpdateScrollBar(GetCurSel(), GetItemCount());
    for (int row = 0; row < kMaxViewLines; ++row)
        FillRow(row);
    CWindow::ShowWindow();
}

void CListCtrlBase::SetListMaxViewLine(int lines) {
    m_page.rows = std::clamp(lines, 1, kMaxViewLines);
}

void CListCtrlBase::SetIconAlign(int alignment) {
    for (CImgButton& row : m_rows)
        row.SetIconAlign(alignment);
    m_redraw = true;
}

void CListCtrlBase::SetSerialItemType(int type) {
    if (type != CImgButton::kRadioButton)
        return;
    for (CImgButton& row : m_rows)
        row.SetSerialType(type);
}

void CListCtrlBase::SetTitleWrap(bool wrap) {
    const bool untitled = OrEmpty(GetTitle()).empty();
    const bool wraps = !untitled && wrap && IsTitleTextExceedOneLine();
    const int offset = untitled ? -LinePitch() : wraps ? LinePitch() : 0;
    m_page.rows = wraps ? kMaxViewLines - 1 : kMaxViewLines;
    m_titleRow.HideWindow(untitled);
    m_titleRow.SetWindowPos(0, 0, m_width - 1, offset + m_fontSize - 1);
    PlaceRows(offset);
    m_scrollBar.SetWindowPos(m_width - kScrollBarWidth, offset + LinePitch(), m_width - 1, m_height - 1);
    m_redraw = true;
}

bool CListCtrlBase::IsTitleTextExceedOneLine() const {
    return CDotDC::GetTextWidth(FullTitle().c_str(), m_titleRow.GetFontSize()) >= m_width;
}

void CListCtrlBase::SetIndexItemText(int index, const char* text) {
    if (text && Has(index))
        Change(m_items[index].text, std::string(text));
}

void CListCtrlBase::SetIndexItemCtrlID(int index, int ctrlId) {
    if (Has(index))
        Change(m_items[index].ctrlId, ctrlId);
}

void CListCtrlBase::SetIndexItemIcon(int index, int iconId) {
    if (Has(index))
        m_items[index].iconId = iconId;
}

const char* CListCtrlBase::GetItemIconText(int index) const {
    if (!Has(index))
        return nullptr;
    switch (m_items[index].iconId) {
    case ICON_REGISTERED:
        return "Registered";
    case ICON_REG_FAILED:
        return "Reg Failed";
    case ICON_REGISTERING:
        return "Registering";
    case ICON_REG_DISABLED:
        return "Disabled";
    default:
        return "Unknown";
    }
}

void CListCtrlBase::ResetCurSel() {
    const int count = GetItemCount();
    if (count == 0 || GetCurSel() > count)
        m_page.Home();
    else if (GetCurSel() == count || count < m_page.top + m_page.rows)
        m_page.Select(std::min(GetCurSel(), count - 1));
}

std::string CListCtrlBase::FullTitle() const {
    return m_simplified ? m_titleRow.Title() : m_titleRow.Title() + Position(GetItemCount());
}

void CListCtrlBase::PlaceRows(int offset) {
    for (int row = 0; row < m_page.rows; ++row) {
        const int top = offset + LinePitch() * (row + 1);
        const int bottom = top + m_fontSize - 1;
        m_rows[row].SetWindowPos(kMarkerWidth, top, m_width - kScrollBarRoom - 1, bottom);
        m_rows[row].HideWindow(false);
        m_markers[row].SetWindowPos(0, top - 1, kMarkerWidth - 1, bottom - 1);
    }
    for (int row = m_page.rows; row < kMaxViewLines; ++row) {
        Stow(m_rows[row]);
        Stow(m_markers[row]);
    }
}

void CListCtrlBase::FillRow(int row) {
    const Item* item = ItemOnRow(row);
    const bool selected = row == m_page.Row() && row < m_page.rows;
    const bool decorated = item && !m_simplified;
    m_rows[row].SetWindowText(RowText(row));
    m_rows[row].SetIcon(decorated ? item->iconId : ICON_NONE);
    m_rows[row].SetCurSelected(selected);
    m_markers[row].HideWindow(!(decorated && selected));
}
