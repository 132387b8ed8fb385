#include "ui/Edit.h"

#include <array>

#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "ui/Utf8.h"

namespace {

struct KeyCharacters {
    char key;
    /// By `InputType`, in the order in which they cycle. The capitalised type borrows the first two.
    std::array<std::string_view, kInputCapitalised> byType;
};

constexpr std::string_view kStarSigns = R"(*.!@$^-_+{}[]():;"/,'<>~#)";
constexpr std::string_view kStopSigns = ".*:@+-$/";
constexpr std::string_view kAllSigns = R"(`~!@#$%^&*()-_=+{}[]:;"'\|/?<,>.)";

constexpr KeyCharacters g_szInputCharList[] = {
    {'0', {" 0", " 0", "0", "0 "}},
    {'1', {"1", "1", "1", "1"}},
    {'2', {"ABC", "abc", "2", "2abcABC"}},
    {'3', {"DEF", "def", "3", "3defDEF"}},
    {'4', {"GHI", "ghi", "4", "4ghiGHI"}},
    {'5', {"JKL", "jkl", "5", "5jklJKL"}},
    {'6', {"MNO", "mno", "6", "6mnoMNO"}},
    {'7', {"PQRS", "pqrs", "7", "7pqrsPQRS"}},
    {'8', {"TUV", "tuv", "8", "8tuvTUV"}},
    {'9', {"WXYZ", "wxyz", "9", "9wxyzWXYZ"}},
    {'*', {kStarSigns, kStarSigns, "*.:@-/", kStarSigns}},
    {'#', {"#", "#", "#", "#"}},
    {'.', {kStopSigns, kStopSigns, kStopSigns, R"(.*!@$^-_+{}[]():;"/,)"}},
    {'!', {kAllSigns, kAllSigns, kAllSigns, kAllSigns}},
};

bool IsInputType(int type) {
    return type >= 0 && type < kInputTypeCount;
}

/// Empty for a key that enters nothing. `isFirst` tells whether the character would be the field's only one.
std::string_view CharactersOf(char key, int inputType, bool isFirst) {
    if (inputType == kInputCapitalised)
        inputType = isFirst ? kInputUpperCase : kInputLowerCase;
    for (const KeyCharacters& row : g_szInputCharList) {
        if (row.key == key)
            return row.byType[inputType];
    }
    return {};
}

}  // namespace

void CEdit::ShowWindow() {
    CDotDC* dc = BeginPaint();
    if (!dc)
        return;
    PaintGround(*dc);
    dc->DrawText(0, TextTop(), m_fontSize, ShownText().c_str(), Shade(m_colours.text));
    PaintFrame(*dc);
}

int CEdit::AddChar(char key) {
    const std::string_view characters = CharactersOf(key, m_inputType, m_editText.empty());
    if (characters.empty())
        return -1;
    const bool offersChoice = characters.size() > 1;
    if (offersChoice && key == m_lastKey && InMultiTap()) {
        CycleLastCharacter();
    } else if (IsFull()) {
        PostMessage(MSG_UI_EDITOR_FULL, m_maxLength - 1);
        return -1;
    } else {
        m_tapIndex = 0;
        AddRawCharByUnicode(characters.front());
    }
    EnableReverseTail(offersChoice);
    m_lastKey = key;
    m_blinksSinceKey = 0;
    return 0;
}

int CEdit::DelChar() {
    if (m_cursor < 1 || m_cursor > Length())
        return -1;
    m_editText = EncodeUtf8(DecodeUtf8(m_editText).erase(--m_cursor, 1));
    EndMultiTap();  // Or the same key would go on to replace the character before the deleted one.
    return 0;
}

int CEdit::AddRawCharByUnicode(char16_t code) {
    if (code == 0 || IsFull() || m_cursor < 0 || m_cursor > Length())
        return -1;
    const std::string text = EncodeUtf8(DecodeUtf8(m_editText).insert(m_cursor, 1, code));
    if (std::ssize(text) >= kCapacity)
        return -1;
    Change(m_editText, text);
    ++m_cursor;
    return 0;
}

char16_t CEdit::GetInputUnicode(char key, int index, int inputType, int* count) const {
    if (!IsInputType(inputType)) {
        kt_log_err("%s:InputType %d is out of bound!", __func__, inputType);
        return 0;
    }
    const std::string_view characters = CharactersOf(key, inputType, m_editText.empty());
    if (count)
        *count = static_cast<int>(characters.size());
    return index >= 0 && index < std::ssize(characters) ? characters[index] : 0;
}

void CEdit::EndMultiTap() {
    m_blinksSinceKey = kBlinksPerTap;
    EnableReverseTail(false);
}

void CEdit::SetInputType(int type) {
    if (IsInputType(type))
        m_inputType = type;
}

void CEdit::ShowCursor(bool visible) {
    Change(m_cursorVisible, visible);
    if (InMultiTap())
        ++m_blinksSinceKey;
    else
        EnableReverseTail(false);
}

void CEdit::SetCursorPos(int position) {
    if (position >= 0 && position <= Length())
        m_cursor = position;
}

void CEdit::OnLeft() {
    if (m_cursor > 0)
        --m_cursor;
    EndMultiTap();
}

void CEdit::OnRight() {
    if (m_cursor < Length())
        ++m_cursor;
    EndMultiTap();
}

void CEdit::OnUp() {
    if (const CDotDC* dc = GetDC())
        MoveToLine(dc->GetPreLineIndex(m_fontSize, GetEditText()));
}

void CEdit::OnDown() {
    if (const CDotDC* dc = GetDC())
        MoveToLine(dc->GetNextLineIndex(m_fontSize, GetEditText()));
}

void CEdit::SetEditText(const char* text, int cursor) {
    if (!text)
        return;
    if (cursor >= 0 && cursor <= UTF8StrLen(text))
        m_cursor = std::min(cursor, m_maxLength - 1);
    Change(m_editText, std::string(TextOf(text, kCapacity - 1)));
}

int CEdit::SetEditTextLen(int length) {
    if (length < 1 || length > kCapacity)
        return -1;
    m_editText.clear();
    m_maxLength = length;
    return 0;
}

int CEdit::Length() const {
    return UTF8StrLen(GetEditText());
}

void CEdit::CycleLastCharacter() {
    const std::string_view characters = CharactersOf(m_lastKey, m_inputType, Length() == 1);
    m_tapIndex = (m_tapIndex + 1) % characters.size();
    DelChar();
    AddRawCharByUnicode(characters[m_tapIndex]);
}

void CEdit::MoveToLine(int position) {
    Change(m_cursor, position == kNoCursor ? m_cursor : position);
}

std::string CEdit::ShownText() const {
    if (!m_password)
        return m_editText;
    std::string mask = Masked(m_editText);
    if (InMultiTap() && m_cursor > 0 && m_cursor <= std::ssize(mask))
        mask[m_cursor - 1] = m_editText[m_cursor - 1];
    return mask;
}
