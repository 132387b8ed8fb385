#include "ui/Labels.h"

#include "ui/Utf8.h"

namespace {

constexpr int kFramedBoxTextY = 2;
constexpr int kScrollStep = 2;
constexpr int kIconWidth = 12;
constexpr int kRoomForIcon = 14;
constexpr RECT_T kRing{3, 1, 9, 7};
constexpr int kRingRadius = 1;
constexpr POINT_T kRingCentre{6, 4};
constexpr int kRoomForRing = 12;

}  // namespace

void CBox::ShowWindow() {
    CDotDC* dc = BeginPaint();
    if (!dc)
        return;
    dc->FillRect(Area(), Shade(m_colours.fill));
    PaintImage(*dc, Shade(m_colours.image));
    dc->DrawText(0, m_frame ? kFramedBoxTextY : 0, m_fontSize, m_text, Shade(m_colours.text));
    if (m_frame)
        dc->Rectangle(Area(), m_colours.frame);
}

void CRollingLabel::SetOverMode(int overflow) {
    Change(m_overflow, overflow);
    m_rollCount = 0;
}

void CRollingLabel::RollWithin(int room, int comeBackAt) {
    if (!m_dc)
        return;
    const int textWidth = CDotDC::GetTextWidth(m_text, m_fontSize);
    if (textWidth <= std::max(room, 0)) {
        m_rollCount = 0;
        return;
    }
    const int characters = UTF8StrLen(m_text);
    const int step = textWidth / characters;
    if (m_rollsByCharacters) {
        m_rollsByCharacters = ++m_rollCount < characters;
        m_rollCount = m_rollsByCharacters ? m_rollCount : comeBackAt;
    } else if (m_rollCount > step) {
        m_rollCount -= step;
    } else {
        // Back at the start. A last step of under half a character would look like a halt, so it takes one more.
        m_rollCount = m_rollCount > 0 && m_rollCount < step / 2 ? 1 : 0;
        m_rollsByCharacters = true;
    }
    m_redraw = true;
}

void CRollingLabel::PaintText(CDotDC& dc, int x, int y) const {
    dc.SetRollCount(m_rollCount);
    dc.SetRollAlign(m_rollsByCharacters);
    dc.Inset(m_radius, m_radius);
    dc.DrawText(x, y, m_fontSize, m_text, Shade(m_colours.text));
    dc.SetRollCount(0);  // Or the next widget's text would lose its alignment.
    GetDC();
}

bool CRollingLabel::PaintFrame(CDotDC& dc) const {
    if (m_frame && !m_roundFrame)
        dc.Rectangle(Area(), m_colours.frame);
    else if (m_roundFrame && !m_frame)
        dc.RoundRect(Area(), m_radius, m_colours.frame);
    return m_frame != m_roundFrame;
}

void CBtn::ShowWindow() {
    CDotDC* dc = BeginPaint();
    if (!dc)
        return;
    const RECT_T band{0, m_textY, m_width - 1, (m_textY > 0 ? m_textY : m_height + m_textY) - 1};
    if (m_roundFrame && !m_frame)
        dc->FillRoundRect(band, m_radius, Shade(m_colours.fill));
    else
        dc->FillRect(band, Shade(m_colours.fill));
    if (m_centreLine) {
        dc->MoveTo(0, m_height / 2);
        dc->LineTo(m_width, m_height / 2, kColourSet);
    }
    PaintImage(*dc, Shade(m_colours.image));
    PaintText(*dc, 0, m_textY + (m_frame ? 1 : 0));
    PaintFrame(*dc);
}

void CBtn::VScroll() {
    Change(m_textY, -m_height < m_textY && m_textY <= m_height ? m_textY - kScrollStep : m_height);
}

void CImgButton::ShowWindow() {
    CDotDC* dc = TakeMark();
    if (!dc)
        return;
    if (!m_visible) {
        Clear(*dc, kColourClear, kColourClear);
        return;
    }
    PaintGround(*dc);
    const int y = std::max((m_height - m_fontSize) / 2, 0);
    dc->DrawIcon(IconX(), y, m_icon, Shade(m_iconColour));
    if (m_serialType == kRadioButton)
        PaintRing(*dc);
    if (m_iconAlignment == kAlignLeft)
        dc->Inset(IconRoom(), 0);
    else
        dc->Inset(0, IconRoom());
    PaintText(*dc, m_serialType == kRadioButton ? kRoomForRing : 0, y);
    if (!PaintFrame(*dc) && m_underline)
        dc->FillRect(0, m_height - 1, m_width - 1, m_height - 1, m_colours.frame);
}

void CImgButton::SetColor(int image, int icon, int text, int frame, int fill) {
    m_colours = {image, text, frame, fill};
    m_iconColour = icon;
}

void CImgButton::Roll() {
    RollWithin(m_width - IconRoom() - 2 * m_radius, m_width - kRoomForIcon - 2 * m_radius);
}

void CImgButton::PaintGround(CDotDC& dc) const {
    if (m_hasImage || m_radius < 1)
        Clear(dc, Shade(m_colours.fill), Shade(m_colours.image));
    else
        dc.FillRoundRect(1, 1, m_width - 2, m_height - 2, m_radius, Shade(m_colours.fill));
}

void CImgButton::PaintRing(CDotDC& dc) const {
    dc.RoundRect(kRing, kRingRadius, Shade(m_iconColour));
    if (m_selected) {
        dc.MoveTo(kRingCentre.x, kRingCentre.y);
        dc.LineTo(kRingCentre, Shade(m_iconColour));
    }
}

int CImgButton::IconX() const {
    if (m_iconAlignment == kAlignLeft)
        return m_radius + 1;
    return m_iconAlignment == kAlignRight ? m_width - kIconWidth - m_radius - 1 : 0;
}

int CImgButton::IconRoom() const {
    return m_icon == ICON_NONE ? 0 : kRoomForIcon;
}

void CFigure::SetColor(int figure, int ground) {
    m_figureColour = figure;
    m_groundColour = ground;
}

CDotDC* CFigure::PaintGround() {
    CDotDC* dc = BeginPaint();
    if (dc)
        Clear(*dc, Shade(m_groundColour), Shade(m_figureColour));
    return dc;
}

void CArrows::ShowWindow() {
    CDotDC* dc = PaintGround();
    const int lastRow = 2 * m_width - 3;
    for (int row = 1; dc && row <= lastRow; ++row)
        dc->FillRect(0, row, std::min(row - 1, lastRow - row), row, Shade(m_figureColour));
}

void CImg::ShowWindow() {
    if (CDotDC* dc = PaintGround())
        dc->DrawIcon(0, 0, m_icon, Shade(m_figureColour));
}
