#include "ui-unbuilt/SearchList.h"

#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "ui/Language.h"

namespace {

constexpr int kIconSize = 12;
constexpr int kCounterLeft = 90;
constexpr int kPlaceholderCtrlId = 1;

}  // namespace

void CSearchListBase::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Adopt(m_icon, 0, 0, kIconSize, kIconSize);
    m_icon.SetIcon(ICON_SEARCH);
    Adopt(m_counter, kCounterLeft, 0, width - kCounterLeft - 1, m_fontSize);
    m_counter.SetAlign(kAlignCentre);
    Adopt(m_editor, kIconSize, 0, kCounterLeft - kIconSize, m_fontSize);
    m_editor.SetEditText("", 0);
    for (int row = 0; row < kRows; ++row)
        AdoptRow(row, 0, m_fontSize * (row + 1));
    AdoptScrollBar(m_fontSize);
}

void CSearchListBase::ShowWindow() {
    if (!BeginRefill())
        return;
    m_counter.SetWindowText(Position(GetItemCount()));
    UpdateScrollBar(GetCurSel(), GetItemCount());
    for (int row = 0; row < kRows; ++row)
        FillRow(row);
    CWindow::ShowWindow();
}

void CSearchListBase::AddString(const char* text, const char* value, int ctrlId) {
    if (Append(text, value, ctrlId))
        EnableSerialShow(true);
}

void CSearchListBase::ShowNoItems() {
    DeleteAllItems();
    Append(Translate("No Records!"), nullptr, kPlaceholderCtrlId);
    EnableSerialShow(false);
    m_page.Home();
}

CSearchListBase::Move CSearchListBase::OnUp() {
    CRowList::OnUp();
    return kMoved;
}

CSearchListBase::Move CSearchListBase::OnDown() {
    m_redraw = true;
    const int row = m_page.Row();
    if (row == kRows - 1 && !Has(GetCurSel() + 1))
        return kAtEnd;
    CRowList::OnDown();
    return row < kRows ? kMoved : kReturnedToTop;
}

void CSearchListBase::ResetCurSel() {
    if (GetCurSel() > GetItemCount())
        kt_log_err("%s: Focus > Count is error", __func__);
    m_page.Home();
}

CEdit& CSearchListBase::Editor() {
    m_redraw = true;
    return m_editor;
}

void CSearchListBase::FillRow(int row) {
    const Item* item = ItemOnRow(row);
    const bool selected = item && row == m_page.Row();
    auto& [text, value] = m_rows[row];
    text.SetWindowText(RowText(row));
    value.SetWindowText(item && item->value ? Format(" : %s", item->value->c_str()) : "");
    text.EnableReverse(selected);
    value.EnableReverse(selected);
}
