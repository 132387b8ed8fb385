#include "ui/Indicators.h"

namespace {

constexpr int kMinWidth = 2;

}  // namespace

void CIndicator::ShowWindow() {
    CDotDC* dc = PaintGround();
    if (dc && m_width >= kMinWidth && m_min < m_max)
        PaintPosition(*dc, m_max - m_min);
}

void CIndicator::SetColor(int figure, int frame, int ground) {
    CFigure::SetColor(figure, ground);
    m_frameColour = frame;
}

void CIndicator::SetRange(int min, int max) {
    Change(m_min, min);
    Change(m_max, max);
}

void CProgress::IncPos() {
    if (m_position < m_max)
        SetPos(m_position + 1);
}

void CProgress::DecPos() {
    if (m_position > m_min)
        SetPos(m_position - 1);
}

void CProgress::PaintPosition(CDotDC& dc, int span) const {
    if (m_segmented) {
        PaintSegments(dc, span);
        return;
    }
    dc.Rectangle(Area(), m_frameColour);
    const int filled = std::clamp(m_position, -span, span);  // More would only be clipped.
    if (m_vertical)
        dc.FillRect(1, 1, m_width - 1, m_height * filled / span, m_figureColour);
    else
        dc.FillRect(1, 1, m_width * filled / span, m_height - 1, m_figureColour);
}

void CProgress::PaintSegments(CDotDC& dc, int span) const {
    const int pitch = m_width / span;
    for (int k = 0; k < span; ++k) {
        const RECT_T segment{pitch * k, 0, pitch * (k + 1) - 2, m_height - 1};
        if (k - m_min < m_position)
            dc.FillRect(segment, m_figureColour);
        else
            dc.Rectangle(segment, m_frameColour);
    }
}

void CVernier::PaintPosition(CDotDC& dc, int span) const {
    dc.Rectangle(Area(), m_frameColour);
    const int length = m_vertical ? m_height : m_width;
    const int start = length * (m_position - 1) / span;
    if (m_vertical)
        dc.FillRect(1, start, m_width - 2, start + length / span - 1, Shade(m_figureColour));
    else
        dc.FillRect(start, 1, start + length / span - 2, m_height - 1, Shade(m_figureColour));
}
