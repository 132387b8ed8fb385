#include "ui-unbuilt/IconListCtrl.h"

#include <algorithm>

namespace {

constexpr int kMaxRows = 16;
constexpr int kRowGap = 1;
/// How many of the last rows show after Up has wrapped, however many the page holds.
constexpr int kRowsAfterWrap = 2;

}  // namespace

CIconListCtrlBase::CIconListCtrlBase()
    : CIconListCtrlBase({.columns = 3, .cellWidth = 40, .cellHeight = 18, .gap = 4}) {}

CIconListCtrlBase::CIconListCtrlBase(const Grid& grid)
    : CItemList(kMaxRows * grid.columns - 1, kCells / grid.columns), m_grid(grid) {}

void CIconListCtrlBase::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    InitFrame(x, y, width, height, dc, post);
    m_titleRow.SetAlign(kAlignCentre);
    for (int cell = 0; cell < kCells; ++cell) {
        Adopt(m_icons[cell], 0, 0, 0, 0);
        PlaceCell(cell);
    }
}

void CIconListCtrlBase::ShowWindow() {
    if (!BeginRefill())
        return;
    m_titleRow.SetWindowText(m_items.empty() ? EmptyTitle() : Has(GetCurSel()) ? GetItemText() : "");
    UpdateScrollBar(Row(), RowsUsed());
    for (int cell = 0; cell < kCells; ++cell) {
        const int index = m_page.top * m_grid.columns + cell;
        FillCell(cell, Has(index) ? &m_items[index] : nullptr, index == GetCurSel());
    }
    CWindow::ShowWindow();
}

void CIconListCtrlBase::SetIconAlign(int alignment) {
    for (CImg& icon : m_icons)
        icon.SetAlign(alignment);
    m_redraw = true;
}

void CIconListCtrlBase::AddString(const char* text, int ctrlId, int iconId) {
    if (Append(text, nullptr, ctrlId, iconId) && GetItemCount() > kCells && !m_hasScrollBar)
        MakeRoomForScrollBar();
}

void CIconListCtrlBase::DeleteItem(int index) {
    if (!Has(index))
        return;
    CItemList::DeleteItem(index);
    if (GetCurSel() == 0)
        m_page.Home();
    else
        --m_page.selection;
}

void CIconListCtrlBase::SetCurSel(int index) {
    if (!Has(index))
        return;
    Change(m_page.selection, index);
    m_page.top = std::max(Row() - m_page.rows + 1, 0);
}

void CIconListCtrlBase::InitFrame(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Adopt(m_titleRow, 0, 0, width, m_fontSize);
    m_scrollBar.Init(width - kScrollBarWidth, m_fontSize, kScrollBarWidth, height - m_fontSize, dc, post);
}

RECT_T CIconListCtrlBase::CellRect(int cell, int top) const {
    const int x = m_grid.gap + cell % m_grid.columns * (m_grid.gap + m_grid.cellWidth);
    const int y = top + kRowGap + cell / m_grid.columns * (kRowGap + m_grid.cellHeight);
    return {x, y, x + m_grid.cellWidth - 1, y + m_grid.cellHeight - 1};
}

void CIconListCtrlBase::PlaceCell(int cell) {
    m_icons[cell].SetWindowPos(CellRect(cell, m_fontSize));
}

void CIconListCtrlBase::FillCell(int cell, const Item* item, bool selected) {
    m_icons[cell].SetIcon(item ? item->iconId + (selected ? 1 : 0) : ICON_NONE);
    m_icons[cell].HideWindow(!item);
}

void CIconListCtrlBase::Navigate(void (CIconListCtrlBase::*step)()) {
    if (Has(GetCurSel()))
        (this->*step)();
    else
        m_page.Home();
    SetTitle(GetItemText());
    m_redraw = true;
}

void CIconListCtrlBase::StepUp() {
    const int columns = m_grid.columns;
    if (Row() < m_page.top) {
        m_page.Home();
    } else if (Row() > 0) {
        m_page.selection -= columns;
        m_page.top = std::min(m_page.top, Row());
    } else {
        const int onLastRow = (RowsUsed() - 1) * columns + (Column() + columns - 1) % columns;
        const int lowest = Has(onLastRow) ? onLastRow : onLastRow - columns;
        m_page.selection = Has(lowest) ? lowest : GetItemCount() - 1;
        m_page.top = std::max(RowsUsed() - kRowsAfterWrap, 0);
    }
}

void CIconListCtrlBase::StepDown() {
    const int below = GetCurSel() + m_grid.columns;
    const int topOfNextColumn = (Column() + 1) % m_grid.columns;
    if (Has(below)) {
        m_page.top += IsOnBottomRow() ? 1 : 0;
        m_page.selection = below;
    } else {
        m_page.selection = Row() == RowsUsed() - 1 && Has(topOfNextColumn) ? topOfNextColumn : 0;
        m_page.top = 0;
    }
}

void CIconListCtrlBase::StepLeft() {
    if (GetCurSel() == 0) {
        SetCurSel(GetItemCount() - 1);
        return;
    }
    if (Column() == 0 && m_page.top > 0)
        --m_page.top;
    --m_page.selection;
}

void CIconListCtrlBase::StepRight() {
    if (!Has(GetCurSel() + 1)) {
        m_page.Home();
        return;
    }
    if (Column() == m_grid.columns - 1 && IsOnBottomRow())
        ++m_page.top;
    ++m_page.selection;
}

void CIconListCtrlBase::MakeRoomForScrollBar() {
    m_hasScrollBar = true;
    AddCtrl(&m_scrollBar);
    --m_grid.gap;
    for (int cell = 0; cell < kCells; ++cell)
        PlaceCell(cell);
}
