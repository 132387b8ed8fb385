#include "ui-unbuilt/Menu.h"

void CMenu::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    for (int row = 0; row < kRows; ++row) {
        Adopt(m_rows[row], x + 1, y + m_fontSize * row, width - kScrollBarRoom, m_fontSize);
        m_rows[row].SetIconAlign(m_iconAlignment);
    }
    Adopt(m_scrollBar, x + width - kScrollBarWidth, y, kScrollBarWidth, height);
}

void CMenu::ShowWindow() {
    CDotDC* dc = m_visible ? TakeMark() : nullptr;
    if (!dc)
        return;
    PaintGround(*dc);
    UpdateScrollBar(GetCurSel(), GetItemCount());
    for (int row = 0; row < kRows; ++row)
        FillRow(row);
    CWindow::ShowWindow();
    PaintFrame(*GetDC());  // Last, because the rows reach the edges.
}

int CMenu::AddString(const char* text, int ctrlId, int iconId) {
    if (text)
        Append(Numbered(GetItemCount(), text).c_str(), nullptr, ctrlId, iconId);
    return GetItemCount();
}

void CMenu::FillRow(int row) {
    const Item* item = ItemOnRow(row);
    m_rows[row].EnableReverse(item && row == m_page.Row());
    m_rows[row].SetIcon(item ? item->iconId : ICON_NONE);
    m_rows[row].SetWindowText(item ? item->text.c_str() : "");
}
