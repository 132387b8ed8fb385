#pragma once

#include <array>

#include "ui/ItemList.h"

/// The menu list: a title with the position of the selection, up to six rows with a marker at the selected one, and a
/// scroll bar. The item and selection operations that it shares with other lists are in ItemList.h.
class CListCtrlBase : public CRowList {
public:
    static constexpr int kMaxViewLines = 6;

    CListCtrlBase();

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    void ShowWindow() override;

    /// Leaves out the position, icons, markers and scroll bar. To be set before `Init`.
    void SetIsSimplified(bool on) { m_simplified = on; }
    /// Held within 1 to `kMaxViewLines`. To be set before `Init`.
    void SetListMaxViewLine(int lines);
    int GetListMaxViewLine() const { return m_page.rows; }
    void SetIconAlign(int alignment);
    /// `CImgButton::kRadioButton` gives every row a ring; no other type changes anything.
    void SetSerialItemType(int type);

    void SetTitle(const char* title) { m_titleRow.SetTitle(title); }
    /// With the position, once the list has been shown.
    const char* GetTitle() const { return m_titleRow.GetWindowText(); }
    /// Lays the list out anew: an empty title gives its line to the items, and a long one that may wrap takes theirs.
    virtual void SetTitleWrap(bool wrap);
    bool IsTitleTextExceedOneLine() const;

    void AddString(const char* text, int ctrlId, int iconId) { Append(text, nullptr, ctrlId, iconId); }
    void SetIndexItemText(int index, const char* text);
    void SetIndexItemCtrlID(int index, int ctrlId);
    void SetIndexItemIcon(int index, int iconId);
    int GetIndexItemIconID(int index) const { return Has(index) ? m_items[index].iconId : ICON_NONE; }
    /// The registration state that the item's icon stands for.
    const char* GetItemIconText(int index) const;

    /// Brings the selection and the page back within the items after some were removed.
    void ResetCurSel();

private:
    int LinePitch() const { return m_fontSize + 1; }
    std::string FullTitle() const;
    void PlaceRows(int offset);
    void FillRow(int row);

    bool m_simplified = false;
    CTitleRow m_titleRow;
    std::array<CImgButton, kMaxViewLines> m_rows;
    std::array<CArrows, kMaxViewLines> m_markers;
};

class CListCtrl : public CListCtrlBase {};
