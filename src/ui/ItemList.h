#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/Indicators.h"
#include "ui/PageCursor.h"
#include "ui/Panel.h"

// What the lists are built on. None handles keys itself: its dialog calls `OnUp`, `OnDown` and the like. A list lays
// out its parts from the screen's origin, so that is where it belongs. Texts that it returns are valid until its items
// change, and a null text that it is given changes nothing.

/// A list's title line, which keeps the title apart from what it shows in its place or after it.
class CTitleRow : public CBtn {
public:
    /// `maxBytes` leaves room for the position by default.
    explicit CTitleRow(int maxBytes = 47) : m_maxBytes(maxBytes) { EnableReverse(true); }

    void SetTitle(const char* title);
    const std::string& Title() const { return m_title; }

private:
    const int m_maxBytes;
    std::string m_title;
};

/// A list with a selection and a scroll bar, whatever it holds.
class CListWindow : public CPanel {
public:
    int GetCurSel() const { return m_page.selection; }

    void ResetWindowPos(const RECT_T* rect);
    /// For a subclass that can lay itself out anew.
    virtual void ResetWindowPos(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}

protected:
    static constexpr int kScrollBarWidth = 4;
    /// What a row leaves free for the scroll bar.
    static constexpr int kScrollBarRoom = kScrollBarWidth + 1;
    static constexpr int kMarkerWidth = 6;

    explicit CListWindow(int pageRows) : m_page{.rows = pageRows} { m_scrollBar.EnableVertical(true); }

    /// Whether the list is marked and is to be painted. A hidden one only blanks its area, and stays marked.
    bool BeginRefill();
    /// Along the right edge, from this row down.
    void AdoptScrollBar(int top);
    void UpdateScrollBar(int index, int count);
    /// Such as "(2/8)", unless `SetShowListCount` has turned it off.
    std::string Position(int count) const;

    PageCursor m_page;
    CVernier m_scrollBar;
};

/// A list of up to a fixed number of items, packed in order. An index outside them is ignored by the setters, and
/// gives a null text or the control id -1.
class CItemList : public CListWindow {
public:
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const char* GetIndexItemText(int index) const { return Has(index) ? m_items[index].text.c_str() : nullptr; }
    int GetItemCtrlID(int index) const { return Has(index) ? m_items[index].ctrlId : -1; }
    /// Of the selected item.
    const char* GetItemText() const { return GetIndexItemText(GetCurSel()); }
    int GetCtrlID() const { return GetItemCtrlID(GetCurSel()); }

    /// Neither moves the selection.
    virtual void DeleteItem(int index);
    void DeleteAllItems();

protected:
    struct Item {
        std::string text;
        std::optional<std::string> value;
        int ctrlId = 0;
        int iconId = ICON_NONE;
    };

    CItemList(int capacity, int pageRows) : CListWindow(pageRows), m_capacity(capacity) {}

    bool Has(int index) const { return index >= 0 && index < GetItemCount(); }
    /// False for a null text or a full list. `value` may be null.
    bool Append(const char* text, const char* value, int ctrlId, int iconId = ICON_NONE);

    std::vector<Item> m_items;

private:
    const int m_capacity;
};

/// A list that shows one item on each row.
class CRowList : public CItemList {
public:
    static constexpr int kMaxItems = 500;

    void OnUp();
    void OnDown();
    void OnLeft() {}
    void OnRight() {}
    void SetCurSel(int index);
    /// The item on the first row.
    int GetBeginSel() const { return m_page.top; }
    /// Whether the texts are numbered from 1, as they are at first.
    void EnableSerialShow(bool on) { m_numbered = on; }

protected:
    explicit CRowList(int pageRows) : CItemList(kMaxItems, pageRows) {}

    /// Null for a row that is empty or not in use.
    const Item* ItemOnRow(int row) const;
    /// The text of a row as it shows; empty for an empty row.
    std::string RowText(int row) const;
    std::string Numbered(int index, const char* text) const;

private:
    bool m_numbered = true;
};
