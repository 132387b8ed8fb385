#pragma once

#include <array>
#include <span>
#include <string>

#include "ui/Edit.h"

enum MultiEditFormat : int { kFormatNone, kFormatIpAddress, kFormatDate, kFormatTime };

/// Edits an IP address, a date or a time as numeric fields on one line. Each show reloads the fields from the text
/// that was last set or read, so after a key the owner calls `GetMultiEditText` and then marks the editor.
class CMultiEdit : public CPanel {
public:
    static constexpr int kMaxFields = 4;

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    void ShowWindow() override;
    /// The text colour is that of the separators.
    using CPanel::SetColor;

    /// Takes a `MultiEditFormat` other than none, and empties the fields. Until then keys do nothing.
    void SetFormat(int format, int fieldWidth, int separatorWidth);
    /// Unlike the inherited forms, this one lays out the fields too.
    void SetWindowPos(const RECT_T* rect);
    using CWindow::SetWindowPos;

    /// A full field hands over to the next. In an IP address '*' does so too.
    void AddChar(char key);
    void DelChar();
    void OnLeft();
    void OnRight();

    /// `kNoCursor` leaves the cursors that still lie within their fields; any other value puts them at the ends.
    void SetMultiEditText(const char* text, int cursor);
    /// The joined fields, valid until the next call. An IP address without any digit is the empty text.
    const char* GetMultiEditText();
    const char* GetCurEditText() const { return m_fields[m_current].GetEditText(); }
    void SetCurEditIndex(int index);

    void ShowCursor(bool visible);
    bool IsCursorVisible() const { return m_fields[m_current].IsCursorVisible(); }
    void ResetCursorPos();
    void SetInputType(int type);
    int GetInputType() const { return m_fields[m_current].GetInputType(); }

private:
    int FieldCount() const;
    std::span<CEdit> Fields() { return std::span(m_fields).first(FieldCount()); }
    CEdit& Current() { return m_fields[m_current]; }
    int FieldLeft(int index) const { return index * (m_fieldWidth + m_separatorWidth); }

    void Type(char key);
    void CheckMonthOrDay();
    void RefuseAbove(int limit);
    void NextField();
    void PreviousField();
    void LoadFields(bool cursorsToEnd);

    std::array<CEdit, kMaxFields> m_fields;
    std::array<std::string, kMaxFields> m_fieldTexts;
    std::string m_joined;
    int m_format = kFormatNone;
    int m_current = 0;
    int m_fieldWidth = 0;
    int m_separatorWidth = 0;
    /// A part of an IP address has just filled up. The Right that people press out of habit then skips no field.
    bool m_justAdvanced = false;
};
