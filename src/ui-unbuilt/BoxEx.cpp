#include "ui-unbuilt/BoxEx.h"

namespace {

constexpr POINT_T kCaptionAt{25, 17};
constexpr int kCaptionWidth = 80;
constexpr int kCaptionHeight = 10;

}  // namespace

void CBoxEx::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Adopt(m_caption, kCaptionAt.x, kCaptionAt.y, kCaptionWidth, kCaptionHeight);
}

void CBoxEx::ShowWindow() {
    CDotDC* dc = m_visible ? TakeMark() : nullptr;
    if (!dc)
        return;
    dc->FillRect(Area(), Shade(m_colours.fill));
    PaintImage(*dc, Shade(m_colours.image));
    PaintFrame(*dc);
    m_caption.SetWindowText(m_text);
    m_caption.SetReDraw(true);
    CWindow::ShowWindow();
}
