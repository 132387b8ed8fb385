#pragma once

#include "ui/Panel.h"

/// A filled box whose text shows on a caption, which has a fixed place on the screen.
class CBoxEx : public CPanel {
public:
    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    void ShowWindow() override;
    using CPanel::SetColor;

private:
    CBtn m_caption;
};
