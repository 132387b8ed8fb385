#pragma once

#include "ui-unbuilt/ValueList.h"
#include "ui/Edit.h"

/// A search line above a list of results. It does not search: after each key the owner reads `GetEditText` and fills
/// the list anew.
class CSearchListBase : public CValueList {
public:
    /// What `OnUp` and `OnDown` did.
    enum Move : int { kReturnedToTop = -1, kMoved = 0, kAtEnd = 2 };

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    void ShowWindow() override;
    void SetDivPos(int x) { Divide(x, 0); }

    /// `value` may be null. It turns numbering on.
    void AddString(const char* text, const char* value, int ctrlId);
    /// Makes "No Records!" the only item, without a number and with the control id 1.
    void ShowNoItems();

    Move OnUp();
    /// Stops at the last item when that is on the bottom row.
    Move OnDown();
    /// Selects the first item.
    void ResetCurSel();

    // The search text.
    void OnLeft() { Editor().OnLeft(); }
    void OnRight() { Editor().OnRight(); }
    void AddChar(char key) { Editor().AddChar(key); }
    void DelChar() { Editor().DelChar(); }
    /// The owner calls this from its blink timer.
    void SwitchCursor() { Editor().ShowCursor(!m_editor.IsCursorVisible()); }
    void SetInputType(int type) { m_editor.SetInputType(type); }
    int GetInputType() const { return m_editor.GetInputType(); }
    const char* GetEditText() const { return m_editor.GetEditText(); }

private:
    /// The editor, for a change that shows.
    CEdit& Editor();
    void FillRow(int row);

    CImg m_icon;
    CBtn m_counter;
    CEdit m_editor;
};

class CSearchList : public CSearchListBase {};
