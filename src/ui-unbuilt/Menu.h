#pragma once

#include <array>

#include "ui/ItemList.h"

/// A list of icons with texts and no title. The selected row is in reverse video. Unlike other lists it may stand
/// anywhere on the screen.
class CMenu : public CRowList {
public:
    static constexpr int kRows = 6;

    CMenu() : CRowList(kRows) {}

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    void ShowWindow() override;
    using CPanel::SetColor;
    /// To be set before `Init`.
    void SetIconAlign(int alignment) { Change(m_iconAlignment, alignment); }

    /// The number becomes part of the text, so `EnableSerialShow` applies to later entries. Returns the count.
    int AddString(const char* text, int ctrlId, int iconId);

private:
    void FillRow(int row);

    std::array<CImgButton, kRows> m_rows;
    int m_iconAlignment = kAlignLeft;
};
