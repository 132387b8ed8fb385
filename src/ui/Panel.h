#pragma once

#include "ui/Labels.h"

/// What the editors and lists have in common: a coloured ground, an optional frame, and smaller widgets inside.
class CPanel : public CTextWidget {
protected:
    /// Reverse video inverts all but the frame's. A widget that paints with them makes this public.
    void SetColor(int image, int text, int frame, int fill) { m_colours = {image, text, frame, fill}; }

    void PaintGround(CDotDC& dc) const { Clear(dc, Shade(m_colours.fill), Shade(m_colours.image)); }
    void PaintFrame(CDotDC& dc) const {
        if (m_frame)
            dc.Rectangle(Area(), m_colours.frame);
    }
    /// The row at which a text clears the frame.
    int TextTop() const { return m_frame ? 1 : 0; }

    /// Sets up a member widget, at a place on the screen, and makes it a child.
    template <class Widget>
    void Adopt(Widget& child, int x, int y, int width, int height) {
        child.Init(x, y, width, height, m_dc, m_post);
        AddCtrl(&child);
    }
    /// Hides a child and moves it out of the way.
    static void Stow(CWindow& child) {
        child.SetWindowPos(0, 0, 0, 0);
        child.HideWindow(true);
    }
};
