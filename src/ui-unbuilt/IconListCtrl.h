#pragma once

#include <array>

#include "ui/ItemList.h"

/// A grid of large icons, three across and two down, under a title that names the selected one. The selected item is
/// drawn with the icon that follows its own. A scroll bar appears once there is more than a page, and then stays.
/// Of the page cursor, the selection is an item's index and the top is a row of the grid.
class CIconListCtrlBase : public CItemList {
public:
    CIconListCtrlBase();

    virtual void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    void ShowWindow() override;
    /// Shows while there are no items.
    void SetTitle(const char* title) { m_titleRow.SetTitle(title); }
    const char* GetTitle() const { return m_titleRow.GetWindowText(); }
    void SetIconAlign(int alignment);

    /// There is room for sixteen rows, less one item.
    void AddString(const char* text, int ctrlId, int iconId);
    /// Moves the selection back by one item.
    void DeleteItem(int index) override;

    // Up and Down run through the columns, Left and Right through the rows. All wrap.
    void OnUp() { Navigate(&CIconListCtrlBase::StepUp); }
    void OnDown() { Navigate(&CIconListCtrlBase::StepDown); }
    void OnLeft() { Navigate(&CIconListCtrlBase::StepLeft); }
    void OnRight() { Navigate(&CIconListCtrlBase::StepRight); }
    void SetCurSel(int index);
    /// The item at the top of the page in the selected column.
    int GetBeginSel() const { return m_page.top * m_grid.columns + Column(); }

protected:
    static constexpr int kCells = 6;

    struct Grid {
        int columns;
        int cellWidth;
        int cellHeight;
        int gap;  ///< To the left of each cell.
    };

    explicit CIconListCtrlBase(const Grid& grid);

    /// `Init` without the cells.
    void InitFrame(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    /// Cells count in reading order. `top` is where the grid begins on the screen.
    RECT_T CellRect(int cell, int top) const;
    /// Puts a cell below the title.
    virtual void PlaceCell(int cell);
    /// Hides the cell when `item` is null.
    virtual void FillCell(int cell, const Item* item, bool selected);
    virtual const char* EmptyTitle() const { return m_titleRow.Title().c_str(); }

    CTitleRow m_titleRow{kTextSize - 1};
    std::array<CImg, kCells> m_icons;

private:
    int Row() const { return GetCurSel() / m_grid.columns; }
    int Column() const { return GetCurSel() % m_grid.columns; }
    int RowsUsed() const { return (GetItemCount() + m_grid.columns - 1) / m_grid.columns; }
    bool IsOnBottomRow() const { return Row() - m_page.top == m_page.rows - 1; }

    void Navigate(void (CIconListCtrlBase::*step)());
    void StepUp();
    void StepDown();
    void StepLeft();
    void StepRight();
    void MakeRoomForScrollBar();

    Grid m_grid;
    bool m_hasScrollBar = false;
};

class CIconListCtrl : public CIconListCtrlBase {};
