#include <algorithm>
#include <utility>

#include "ui-unbuilt/EditListCtrl.h"
#include "ui/Utf8.h"

namespace {

struct FieldLayout {
    SettingType type;
    MultiEditFormat format;
    int fieldWidth;
    int separatorWidth;
};

constexpr FieldLayout kFieldLayouts[] = {
    {kSettingIpAddress, kFormatIpAddress, 27, 5},
    {kSettingDate, kFormatDate, 36, 6},
    {kSettingTime, kFormatTime, 36, 5},
};

const FieldLayout* FieldLayoutOf(int type) {
    const auto* layout = std::ranges::find(kFieldLayouts, type, &FieldLayout::type);
    return layout == std::end(kFieldLayouts) ? nullptr : layout;
}

}  // namespace

void CEditListCtrlBase::OnUp() {
    PageCursor page = m_page;
    page.Up(m_count);
    MoveTo(page);
}

void CEditListCtrlBase::OnDown() {
    PageCursor page = m_page;
    page.Down(m_count);
    MoveTo(page);
}

void CEditListCtrlBase::OnLeft() {
    const Editor editor = LoadEditor();
    if (editor == Editor::Selector) {
        m_selector.DelSel();
        TakeSelectedOption();
    } else if (editor == Editor::Text) {
        m_textEditor.OnLeft();
    } else if (editor == Editor::Fields) {
        m_fieldEditor.OnLeft();
    }
    m_redraw = true;
}

void CEditListCtrlBase::OnRight() {
    const Editor editor = LoadEditor();
    if (editor == Editor::Selector) {
        m_selector.AddSel();
        TakeSelectedOption();
    } else if (editor == Editor::Text) {
        m_textEditor.OnRight();
    } else if (editor == Editor::Fields) {
        m_fieldEditor.OnRight();
    }
    m_redraw = true;
}

void CEditListCtrlBase::AddChar(char key) {
    const Editor editor = LoadEditor();
    if (editor == Editor::Text)
        m_textEditor.AddChar(key);
    else if (editor == Editor::Fields)
        m_fieldEditor.AddChar(key);
    WriteBack(editor);
}

void CEditListCtrlBase::DelChar() {
    const Editor editor = LoadEditor();
    if (editor == Editor::Text)
        m_textEditor.DelChar();
    else if (editor == Editor::Fields)
        m_fieldEditor.DelChar();
    WriteBack(editor);
}

void CEditListCtrlBase::SwitchCursor() {
    if (FieldLayoutOf(GetCurType()))
        m_fieldEditor.ShowCursor(!m_fieldEditor.IsCursorVisible());
    else
        m_textEditor.ShowCursor(!m_textEditor.IsCursorVisible());
    m_redraw = true;
}

void CEditListCtrlBase::ResetCursorPos() {
    if (FieldLayoutOf(GetCurType()))
        m_fieldEditor.ResetCursorPos();
    else
        m_textEditor.SetCursorPos(0);
}

CEditListCtrlBase::Editor CEditListCtrlBase::LoadEditor() {
    const Item& item = m_items[GetCurSel()];
    const char* value = item.value ? item.value->c_str() : "";
    const bool afresh = std::exchange(m_loadedAs, item.type) != item.type;
    if (item.type == kSettingOption) {
        LoadSelector(item, value);
        return Editor::Selector;
    }
    if (item.type == kSettingText || item.type == kSettingPassword) {
        m_textEditor.SetPasswordMode(item.type == kSettingPassword);
        LoadText(value, afresh);
        return Editor::Text;
    }
    if (const FieldLayout* layout = FieldLayoutOf(item.type)) {
        m_fieldEditor.SetFormat(layout->format, layout->fieldWidth, layout->separatorWidth);
        LoadFields(value, afresh);
        return Editor::Fields;
    }
    return Editor::None;
}

void CEditListCtrlBase::LoadSelector(const Item& item, const char* value) {
    m_selector.DelAllItems();
    for (const std::string& option : item.options)
        m_selector.AddString(option.c_str());
    m_selector.SetWindowText(value);
}

void CEditListCtrlBase::LoadText(const char* value, bool afresh) {
    const int end = UTF8StrLen(value);
    m_textEditor.SetEditText(value, afresh || m_textEditor.GetCursorPos() > end ? end : kNoCursor);
    if (afresh)
        m_textEditor.EndMultiTap();  // The last item's key must not change or reveal a character of this one.
}

void CEditListCtrlBase::LoadFields(const char* value, bool afresh) {
    m_fieldEditor.SetMultiEditText(value, afresh ? 0 : kNoCursor);
    if (afresh) {
        m_fieldEditor.SetCurEditIndex(0);
        m_fieldEditor.ShowCursor(false);
    }
}

void CEditListCtrlBase::TakeSelectedOption() {
    SetCurSubSel(GetCurSel(), m_selector.GetCurSel());
}

void CEditListCtrlBase::WriteBack(Editor editor) {
    if (editor == Editor::Text)
        SetItemVal(GetCurSel(), m_textEditor.GetEditText());
    else if (editor == Editor::Fields)
        SetItemVal(GetCurSel(), m_fieldEditor.GetMultiEditText());
    m_redraw = true;
}
