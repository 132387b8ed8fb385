#include "ui-unbuilt/IconBtnListCtrl.h"

#include "ui/Language.h"

namespace {

constexpr int kLabelWidth = 45;
constexpr int kLabelHeight = 12;
constexpr int kLabelIndent = 18;
constexpr int kLabelMargin = 2;

}  // namespace

void CIconBtnListCtrlBase::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    InitFrame(x, y, width, height, dc, post);
    for (int cell = 0; cell < kCells; ++cell) {
        const RECT_T rect = CellRect(cell, 0);  // The cells move below the title only with the scroll bar.
        Adopt(m_icons[cell], 0, 0, 0, 0);
        m_icons[cell].SetWindowPos(rect);
        Adopt(m_labels[cell], rect.left + kLabelIndent, rect.top + kLabelMargin, kLabelWidth, kLabelHeight);
    }
}

void CIconBtnListCtrlBase::PlaceCell(int cell) {
    CIconListCtrlBase::PlaceCell(cell);
    const RECT_T rect = m_icons[cell].GetWindowRect();
    m_labels[cell].SetWindowPos(rect.left + kLabelIndent, rect.top - kLabelMargin, rect.right - kLabelMargin,
                                rect.bottom + kLabelMargin);
}

void CIconBtnListCtrlBase::FillCell(int cell, const Item* item, bool selected) {
    CIconListCtrlBase::FillCell(cell, item, selected);
    m_labels[cell].SetWindowText(item ? item->text.c_str() : "");
    m_labels[cell].EnableReverse(selected);
    m_labels[cell].HideWindow(!item);
}

const char* CIconBtnListCtrlBase::EmptyTitle() const {
    return Translate("Main Menu");
}
