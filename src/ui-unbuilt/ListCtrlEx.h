#pragma once

#include "ui-unbuilt/ValueList.h"

/// The two-column list: a title with the position, a marker at the selected row, and a value that can roll.
class CListCtrlExBase : public CValueList {
public:
    virtual void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    void ShowWindow() override;
    void SetTitle(const char* title) { m_titleRow.SetTitle(title); }
    /// With the position, once the list has been shown.
    const char* GetTitle() const { return m_titleRow.GetWindowText(); }
    void SetDivPos(int x);

    /// `value` may be null.
    void AddString(const char* text, const char* value, int ctrlId, int /*extra*/) { Append(text, value, ctrlId); }
    /// To be called after an item was removed.
    void ResetCurSel();

    /// Lets the value on the row that is selected now roll; the owner calls it again after a move.
    void SetFocusRoll(bool on);
    /// One step of the roll, from the owner's timer.
    void FocusRoll();

private:
    /// Null when the selection is off the page.
    CBtn* SelectedValue();
    void FillRow(int row);

    CTitleRow m_titleRow;
    std::array<CArrows, kRows> m_markers;
    bool m_focusRolls = false;
};

class CListCtrlEx : public CListCtrlExBase {};
