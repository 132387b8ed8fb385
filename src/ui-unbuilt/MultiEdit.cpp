#include "ui-unbuilt/MultiEdit.h"

#include <utility>

#include "platform/util/Text.h"
#include "ui/Utf8.h"

namespace {

struct Shape {
    int fields;
    int digits;  ///< In each field.
    const char* separator;
};

/// By `MultiEditFormat`.
constexpr Shape kShapes[] = {{0, 0, ""}, {4, 3, "."}, {3, 4, "-"}, {3, 2, ":"}};

constexpr int kMaxAddressPart = 255;
constexpr int kMonthField = 1;
constexpr int kDayField = 2;
constexpr int kMaxMonth = 12;
constexpr int kMaxDay = 31;
constexpr size_t kMonthOrDayDigits = 2;

}  // namespace

void CMultiEdit::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    for (CEdit& field : m_fields) {
        field.Init(x, y, width, height, dc, post);
        field.SetAlign(kAlignCentre);
        field.ShowCursor(false);
    }
}

void CMultiEdit::ShowWindow() {
    CDotDC* dc = BeginPaint();
    if (!dc)
        return;
    PaintGround(*dc);
    for (int i = 0; i < FieldCount() - 1; ++i) {
        dc->DrawText(FieldLeft(i) + m_fieldWidth, TextTop(), m_fontSize, kShapes[m_format].separator,
                     Shade(m_colours.text));
    }
    PaintFrame(*dc);
    LoadFields(false);
    for (CEdit& field : Fields())  // Not as children: a field that is not in use would blank the others.
        field.ShowWindow();
}

void CMultiEdit::SetFormat(int format, int fieldWidth, int separatorWidth) {
    if (format < kFormatIpAddress || format > kFormatTime)
        return;
    m_format = format;
    m_fieldWidth = fieldWidth;
    m_separatorWidth = separatorWidth;
    for (CEdit& field : Fields())
        field.SetEditTextLen(kShapes[format].digits + 1);
}

void CMultiEdit::SetWindowPos(const RECT_T* rect) {
    if (!rect)
        return;
    SetWindowPos(*rect);
    const int border = m_frame ? 1 : 0;
    for (int i = 0; i < FieldCount(); ++i) {
        const int left = rect->left + FieldLeft(i);
        m_fields[i].SetWindowPos(left + border, rect->top + border, left + m_fieldWidth, rect->bottom - border);
    }
}

void CMultiEdit::AddChar(char key) {
    m_justAdvanced = false;
    if (FieldCount() == 0 || (key == '*' && m_format != kFormatIpAddress))
        return;
    if (key != '*')
        Type(key);
    else if (*GetCurEditText())
        NextField();
    ShowCursor(true);
}

void CMultiEdit::DelChar() {
    if (FieldCount() == 0)
        return;
    if (std::exchange(m_justAdvanced, false)) {
        Current().SetEditText("", 0);
        return;
    }
    if (Current().GetCursorPos() == 0)
        PreviousField();
    else
        Current().DelChar();
    ShowCursor(true);
}

void CMultiEdit::OnLeft() {
    if (FieldCount() == 0)
        return;
    if (m_justAdvanced)
        m_justAdvanced = false;
    else if (Current().GetCursorPos() == 0)
        PreviousField();
    else
        Current().OnLeft();
    ShowCursor(true);
}

void CMultiEdit::OnRight() {
    if (FieldCount() == 0)
        return;
    if (m_justAdvanced) {
        m_justAdvanced = false;
    } else if (Current().GetCursorPos() >= UTF8StrLen(GetCurEditText())) {
        NextField();
        Current().SetCursorPos(0);
    } else {
        Current().OnRight();
    }
    ShowCursor(true);
}

void CMultiEdit::SetMultiEditText(const char* text, int cursor) {
    if (!text)
        return;
    const Shape& shape = kShapes[m_format];
    std::string_view rest = TextOf(text, CEdit::kCapacity - 1);
    for (int i = 0; i < shape.fields; ++i) {
        const size_t end = i < shape.fields - 1 ? rest.find(shape.separator) : rest.npos;
        m_fieldTexts[i] = rest.substr(0, end).substr(0, shape.digits);
        rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
    }
    LoadFields(cursor != kNoCursor);
}

const char* CMultiEdit::GetMultiEditText() {
    const Shape& shape = kShapes[m_format];
    m_joined.clear();
    for (int i = 0; i < shape.fields; ++i) {
        m_fieldTexts[i] = TextOf(m_fields[i].GetEditText(), shape.digits);
        m_joined += (i > 0 ? shape.separator : "") + m_fieldTexts[i];
    }
    if (m_format == kFormatIpAddress && m_joined == "...")
        m_joined.clear();
    return m_joined.c_str();
}

void CMultiEdit::SetCurEditIndex(int index) {
    if (index < 0 || index >= FieldCount())
        return;
    m_current = index;
    m_justAdvanced = false;
}

void CMultiEdit::ShowCursor(bool visible) {
    for (CEdit& field : Fields()) {
        if (&field != &Current())
            field.ShowCursor(false);
    }
    Current().ShowCursor(visible);
}

void CMultiEdit::ResetCursorPos() {
    for (CEdit& field : m_fields)
        field.SetCursorPos(0);
}

void CMultiEdit::SetInputType(int type) {
    for (CEdit& field : Fields())
        field.SetInputType(type);
}

int CMultiEdit::FieldCount() const {
    return kShapes[m_format].fields;
}

void CMultiEdit::Type(char key) {
    Current().AddChar(key);
    if (m_format == kFormatIpAddress)
        RefuseAbove(kMaxAddressPart);
    if (Current().GetCursorPos() >= kShapes[m_format].digits) {
        NextField();
        m_justAdvanced = m_format == kFormatIpAddress;
    }
    if (m_format == kFormatDate && (m_current == kMonthField || m_current == kDayField))
        CheckMonthOrDay();
}

void CMultiEdit::CheckMonthOrDay() {
    if (OrEmpty(GetCurEditText()).size() > kMonthOrDayDigits) {
        Current().DelChar();
        NextField();
    } else {
        RefuseAbove(m_current == kMonthField ? kMaxMonth : kMaxDay);
    }
}

void CMultiEdit::RefuseAbove(int limit) {
    if (ToInt(GetCurEditText()) > limit)
        Current().DelChar();
}

void CMultiEdit::NextField() {
    m_current = m_current + 1 < FieldCount() ? m_current + 1 : 0;
}

void CMultiEdit::PreviousField() {
    Current().SetCursorPos(UTF8StrLen(GetCurEditText()));
    m_current = (m_current > 0 ? m_current : FieldCount()) - 1;
}

void CMultiEdit::LoadFields(bool cursorsToEnd) {
    for (int i = 0; i < FieldCount(); ++i) {
        const char* text = m_fieldTexts[i].c_str();
        const int end = UTF8StrLen(text);
        m_fields[i].SetEditText(text, cursorsToEnd || m_fields[i].GetCursorPos() > end ? end : kNoCursor);
    }
}
