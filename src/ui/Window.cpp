#include "ui/Window.h"

#include <cstdlib>
#include <utility>

#include "platform/util/Text.h"
#include "ui-unbuilt/HeapString.h"
#include "ui/UIManage.h"

void CWindow::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_savedOrigin = {x, y};
    m_dc = dc;
    m_post = post;
}

void CWindow::AddCtrl(CWindow* child) {
    if (child && m_children.size() < kMaxChildren)
        m_children.push_back(child);
}

void CWindow::ShowWindow() {
    if (m_redraw) {
        CDotDC* dc = TakeMark();
        if (!dc)
            return;
        Clear(*dc, kColourClear, kColourClear);
        for (CWindow* child : m_children)
            child->SetReDraw(true);
    }
    for (CWindow* child : m_children)
        child->ShowWindow();
}

void CWindow::HideWindow(bool hide) {
    if (std::exchange(m_visible, !hide) == !hide)
        return;
    if (CDotDC* dc = GetDC()) {
        Clear(*dc, kColourClear, kColourClear);
        m_redraw = true;
    }
}

void CWindow::SetWindowPos(int x1, int y1, int x2, int y2) {
    Init(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1, m_dc, m_post);
    m_redraw = true;
}

void CWindow::SetWindowText(const char* text) {
    if (!text || TextOf(m_text) == text)
        return;
    CopyText(m_text, text);
    m_redraw = true;
}

void CWindow::SetWindowText(const CString& text) {
    SetWindowText(text.GetBuffer());
}

CDotDC* CWindow::GetDC() const {
    if (m_dc)
        m_dc->SetView({m_x, m_y, m_width, m_height, m_alignment, m_overflow, m_reverseTail, m_cursorVisible, m_cursor});
    return m_dc;
}

int CWindow::PostMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) const {
    return m_post ? m_post(msg, wParam, lParam, data, len) : -1;
}

int CWindow::GetData(int category, int dataId, void* buffer) {
    return CUIManage::GetInstance()->GetData(category, dataId, buffer);
}

void CWindow::SetBkImage(int x, int y, const IMAGE_PARAMS_T& image) {
    m_savedOrigin = {x, y};
    m_image = image;
}

CDotDC* CWindow::TakeMark() {
    return std::exchange(m_redraw, false) ? GetDC() : nullptr;
}

CDotDC* CWindow::BeginPaint() {
    CDotDC* dc = TakeMark();
    return m_visible ? dc : nullptr;
}

void CWindow::Clear(CDotDC& dc, int fillColour, int imageColour) const {
    if (m_hasImage)
        PaintImage(dc, imageColour);
    else
        dc.FillRect(Area(), fillColour);
}

void CWindow::PaintImage(CDotDC& dc, int colour) const {
    if (m_hasImage)
        dc.DrawBkGnd(m_savedOrigin.x, m_savedOrigin.y, m_image, colour);
}
