#pragma once

#include <string>

#include "ui/InputType.h"
#include "ui/Panel.h"

/// A text entry field for the twelve-key keypad. Pressing a key again before the cursor has blinked twice replaces
/// the character just typed by the key's next one. The cursor counts characters, and a new field has none: it takes
/// no input until `SetEditText` or `SetCursorPos` gives it one.
class CEdit : public CPanel {
public:
    /// In bytes, with the terminator, like the maximum length.
    static constexpr int kCapacity = 320;
    static constexpr int kDefaultMaxLength = 64;

    CEdit() { m_cursorVisible = true; }

    void ShowWindow() override;
    using CPanel::SetColor;

    /// Takes '0' to '9', '*', '#', '.' and '!'. Returns -1 for any other key, and for a full field, which also posts
    /// `MSG_UI_EDITOR_FULL`.
    int AddChar(char key);
    /// Deletes the character before the cursor; -1 when there is none.
    int DelChar();
    /// Inserts at the cursor; -1 when there is no cursor or no room.
    int AddRawCharByUnicode(char16_t code);
    /// One of the characters that a key offers, or 0. `count`, unless null, receives how many it offers.
    char16_t GetInputUnicode(char key, int index, int inputType, int* count) const;
    /// The next key begins a new character.
    void EndMultiTap();

    /// Ignores what is no `InputType`.
    void SetInputType(int type);
    int GetInputType() const { return m_inputType; }
    /// Masks the text, but for a character that its key can still change.
    void SetPasswordMode(bool on) { m_password = on; }

    /// The owner calls this from its blink timer, which thereby also times the multi-tap.
    void ShowCursor(bool visible);
    bool IsCursorVisible() const { return m_cursorVisible; }
    int GetCursorPos() const { return m_cursor; }
    /// Ignores a position outside the text.
    void SetCursorPos(int position);
    void OnLeft();
    void OnRight();
    void OnUp();
    void OnDown();

    /// The text may exceed the maximum length, which bounds only typing. A cursor outside it leaves the present one.
    void SetEditText(const char* text, int cursor);
    /// Valid until the text changes.
    const char* GetEditText() const { return m_editText.c_str(); }
    /// Sets the maximum length, 1 to `kCapacity`, and empties the field. Returns 0 or -1.
    int SetEditTextLen(int length);

private:
    static constexpr int kBlinksPerTap = 2;

    bool InMultiTap() const { return m_blinksSinceKey < kBlinksPerTap; }
    bool IsFull() const { return std::ssize(m_editText) >= m_maxLength - 1; }
    int Length() const;
    void CycleLastCharacter();
    void MoveToLine(int position);
    std::string ShownText() const;

    std::string m_editText;
    int m_maxLength = kDefaultMaxLength;
    int m_inputType = kInputDigits;
    bool m_password = false;

    char m_lastKey = 0;
    size_t m_tapIndex = 0;
    int m_blinksSinceKey = kBlinksPerTap;
};
