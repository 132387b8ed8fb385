#include "ui-unbuilt/ValueList.h"

void CValueList::AdoptRow(int row, int left, int top) {
    const int divider = m_width - kScrollBarRoom;
    Adopt(m_rows[row].text, left, top, divider - left, m_fontSize);
    Adopt(m_rows[row].value, divider, top, 0, m_fontSize);
}

void CValueList::Divide(int x, int gap) {
    if (x <= 0 || x >= m_width)
        return;
    for (auto& [text, value] : m_rows) {
        const RECT_T left = text.GetWindowRect();
        text.SetWindowPos(left.left, left.top, x, left.bottom);
        value.SetWindowPos(x + gap, left.top, value.GetWindowRect().right, left.bottom);
    }
}
