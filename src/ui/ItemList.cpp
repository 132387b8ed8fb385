#include "ui/ItemList.h"

#include "platform/util/Text.h"

void CTitleRow::SetTitle(const char* title) {
    if (!title)
        return;
    m_title = std::string(TextOf(title, m_maxBytes));
    SetWindowText(m_title);
}

void CListWindow::ResetWindowPos(const RECT_T* rect) {
    if (!rect)
        return;
    ResetWindowPos(rect->left, rect->top, rect->right, rect->bottom);
    m_redraw = true;
}

bool CListWindow::BeginRefill() {
    CDotDC* dc = m_redraw ? GetDC() : nullptr;
    if (dc && !m_visible)
        Clear(*dc, kColourClear, kColourClear);
    return dc && m_visible;
}

void CListWindow::AdoptScrollBar(int top) {
    Adopt(m_scrollBar, m_width - kScrollBarWidth, top, kScrollBarWidth, m_height - top);
}

void CListWindow::UpdateScrollBar(int index, int count) {
    m_scrollBar.SetRange(0, count);
    m_scrollBar.SetPos(index + 1);
}

std::string CListWindow::Position(int count) const {
    if (!m_showListCount)
        return {};
    return count == 0 ? "(0/0)" : Format("(%d/%d)", GetCurSel() + 1, count);
}

void CItemList::DeleteItem(int index) {
    if (!Has(index))
        return;
    m_items.erase(m_items.begin() + index);
    m_redraw = true;
}

void CItemList::DeleteAllItems() {
    m_items.clear();
    m_redraw = true;
}

bool CItemList::Append(const char* text, const char* value, int ctrlId, int iconId) {
    if (!text || GetItemCount() == m_capacity)
        return false;
    m_items.push_back({text, value ? std::optional<std::string>(value) : std::nullopt, ctrlId, iconId});
    m_redraw = true;
    return true;
}

void CRowList::OnUp() {
    m_page.Up(GetItemCount());
    m_redraw = true;
}

void CRowList::OnDown() {
    m_page.Down(GetItemCount());
    m_redraw = true;
}

void CRowList::SetCurSel(int index) {
    if (!Has(index))
        return;
    m_page.Select(index);
    m_redraw = true;
}

const CItemList::Item* CRowList::ItemOnRow(int row) const {
    return row < m_page.rows && Has(m_page.top + row) ? &m_items[m_page.top + row] : nullptr;
}

std::string CRowList::RowText(int row) const {
    const Item* item = ItemOnRow(row);
    return item ? Numbered(m_page.top + row, item->text.c_str()) : std::string();
}

std::string CRowList::Numbered(int index, const char* text) const {
    return m_numbered ? Format("%d.%s", index + 1, text) : text;
}
