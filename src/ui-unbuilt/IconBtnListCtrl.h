#pragma once

#include "ui-unbuilt/IconListCtrl.h"

/// The icon list as a menu of small icons with labels, two across and three down. The selected label is in reverse
/// video. Its title is always the selected item's text, or "Main Menu" while it is empty.
class CIconBtnListCtrlBase : public CIconListCtrlBase {
public:
    CIconBtnListCtrlBase() : CIconListCtrlBase({.columns = 2, .cellWidth = 64, .cellHeight = 15, .gap = 1}) {}

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;

private:
    void PlaceCell(int cell) override;
    void FillCell(int cell, const Item* item, bool selected) override;
    const char* EmptyTitle() const override;

    std::array<CBtn, kCells> m_labels;
};

class CIconBtnListCtrl : public CIconBtnListCtrlBase {};
