#include "ui-unbuilt/EditListCtrl.h"

#include <algorithm>

#include "platform/util/Log.h"

namespace {

constexpr int kLabelTop = 15;
constexpr int kRowHeight = 14;

const char* TextOrNull(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
}

}  // namespace

void CEditListCtrlBase::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Adopt(m_titleRow, 0, 0, width, m_fontSize);
    m_titleRow.SetAlign(kAlignCentre);
    Adopt(m_labelRow, 0, kLabelTop, width - kScrollBarRoom, kRowHeight);
    Adopt(m_valueRow, 0, kLabelTop + kRowHeight, width - kScrollBarRoom, kRowHeight);
    AdoptScrollBar(m_fontSize + 1);

    Adopt(m_selector, 0, 0, 0, 0);
    Adopt(m_textEditor, 0, 0, 0, 0);
    Adopt(m_fieldEditor, 0, 0, 0, 0);
    m_selector.EnableFrame(true);
    m_textEditor.EnableFrame(true);
    m_fieldEditor.EnableFrame(true);
}

void CEditListCtrlBase::ShowWindow() {
    if (!m_visible || !BeginRefill())
        return;
    m_titleRow.SetWindowText(m_titleRow.Title() + Position(m_count));
    UpdateScrollBar(GetCurSel(), m_count);
    m_labelRow.SetWindowText(m_items[GetCurSel()].label.value_or(""));
    PlaceEditor();
    CWindow::ShowWindow();
}

void CEditListCtrlBase::AddItem(int index, const char* label, const char* value, int type) {
    if (!label || !IsSlot(index))
        return;
    Item item{.type = type, .selectedOption = m_items[index].selectedOption, .label = label};
    if (value)
        item.value = value;
    m_items[index] = std::move(item);
    m_count = kMaxItems;
    while (!m_items[m_count - 1].label)
        --m_count;
}

void CEditListCtrlBase::AddSubItem(int index, const char* text) {
    if (!text || !IsSlot(index) || std::ssize(m_items[index].options) == CComboBox::kMaxOptions)
        return;
    Item& item = m_items[index];
    if (!item.value)
        kt_log_err(" BUFFER IS NULL ");
    else if (item.value == text)
        item.selectedOption = static_cast<int>(item.options.size());
    item.options.emplace_back(text);
}

void CEditListCtrlBase::SetItemVal(int index, const char* text) {
    if (!text || !IsSlot(index))
        return;
    Item& item = m_items[index];
    item.value = std::string(text);
    const int shown = m_selector.GetCurSel();
    const auto match = std::ranges::find(item.options, *item.value);
    if (shown < std::ssize(item.options) && item.options[shown] == item.value)
        item.selectedOption = shown;
    else
        item.selectedOption = match == item.options.end() ? 0 : static_cast<int>(match - item.options.begin());
}

int CEditListCtrlBase::SetCurSubSel(int index, int option) {
    if (!Has(index) || option < 0 || option >= std::ssize(m_items[index].options))
        return -1;
    m_items[index].value = m_items[index].options[option];
    Change(m_items[index].selectedOption, option);
    return 0;
}

void CEditListCtrlBase::DeleteItem(int index) {
    if (!Has(index))
        return;
    std::shift_left(m_items.begin() + index, m_items.begin() + m_count, 1);
    m_items[--m_count] = {};
    if (index <= GetCurSel())
        m_loadedAs.reset();
    m_redraw = true;
}

void CEditListCtrlBase::DeleteAllItems() {
    m_items.fill({});
    m_loadedAs.reset();
    Change(m_count, 0);
}

const char* CEditListCtrlBase::GetItemText(int index) const {
    return Has(index) ? TextOrNull(m_items[index].label) : nullptr;
}

const char* CEditListCtrlBase::GetItemVal(int index) const {
    return Has(index) ? TextOrNull(m_items[index].value) : nullptr;
}

void CEditListCtrlBase::SetCurSel(int index) {
    if (Has(index))
        MoveTo({.top = std::max(m_page.top, index), .selection = index});
}

void CEditListCtrlBase::MoveTo(const PageCursor& page) {
    if (page.selection != GetCurSel())
        m_loadedAs.reset();
    m_page = page;
    OnSelChange();
}

void CEditListCtrlBase::PlaceEditor() {
    Stow(m_selector);
    Stow(m_textEditor);
    Stow(m_fieldEditor);
    m_valueRow.SetWindowText("");
    const RECT_T place = m_valueRow.GetWindowRect();
    switch (LoadEditor()) {
    case Editor::Selector:
        m_selector.SetWindowPos(place);
        m_selector.HideWindow(false);
        break;
    case Editor::Text:
        m_textEditor.SetWindowPos(place);
        m_textEditor.HideWindow(false);
        break;
    case Editor::Fields:
        m_fieldEditor.SetWindowPos(&place);
        m_fieldEditor.HideWindow(false);
        break;
    case Editor::None:
        m_valueRow.SetWindowText(GetItemVal(GetCurSel()));
        break;
    }
}
