#include "ui/DotDC.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ui/Bits.h"
#include "ui/FontManage.h"
#include "ui/IconManage.h"

namespace {

constexpr int kExtraCornerRadius = 2;

/// A rectangle with round corners, as the centres of those corners and their radius.
struct RoundedBox {
    RECT_T centres;
    int radius = 0;
};

std::optional<RoundedBox> Rounded(int x1, int y1, int x2, int y2, int radius) {
    if (radius < 0 || std::abs(y2 - y1) < 2 * radius)
        return std::nullopt;
    const int r = radius + kExtraCornerRadius;
    return RoundedBox{{std::min(x1, x2) + r, std::min(y1, y2) + r, std::max(x1, x2) - r, std::max(y1, y2) - r}, r};
}

/// The offsets from its centre of the pixels of a quarter circle, by the midpoint algorithm.
std::vector<POINT_T> QuarterCircle(int radius) {
    std::vector<POINT_T> offsets;
    for (int a = 0, b = radius, decision = 3 - 2 * radius; b >= a; ++a) {
        offsets.push_back({a, b});
        offsets.push_back({b, a});
        decision += decision >= 0 ? 4 * (a - b--) + 10 : 4 * a + 6;
    }
    return offsets;
}

}  // namespace

int CDotDC::Init(void* frame, int xRes, int yRes) {
    m_frame = frame;
    m_xRes = xRes;
    m_yRes = yRes;
    return 0;
}

void CDotDC::Inset(int left, int right) {
    m_view.x += left;
    m_view.width -= left + right;
}

int CDotDC::SetPixel(int x, int y, int colour) {
    if (x < m_view.x || x >= m_view.x + m_view.width || y < m_view.y || y >= m_view.y + m_view.height)
        return -1;
    if (colour < kColourSet)
        ClearBit(x, y, m_frame, FrameBytes());
    else
        SetBit(x, y, m_frame, FrameBytes());
    return 0;
}

int CDotDC::GetPixel(int x, int y) {
    return GetBit(x, y, m_frame, FrameBytes());
}

int CDotDC::MoveTo(POINT_T onScreen) {
    m_pen = onScreen;
    return 0;
}

// Bresenham's algorithm: each step goes along the longer axis, and now and then along the shorter.
int CDotDC::LineTo(int x, int y, int colour) {
    POINT_T at = m_pen;
    m_pen = OnScreen(x, y);
    const POINT_T step{at.x < m_pen.x ? 1 : -1, at.y < m_pen.y ? 1 : -1};
    const POINT_T distance{std::abs(m_pen.x - at.x), std::abs(m_pen.y - at.y)};
    const auto [longer, shorter] =
        distance.x < distance.y ? std::pair(&POINT_T::y, &POINT_T::x) : std::pair(&POINT_T::x, &POINT_T::y);
    SetPixel(at, colour);
    for (int left = distance.*longer, error = left / 2; left > 0; --left) {
        at.*longer += step.*longer;
        error += distance.*shorter;
        if (error >= distance.*longer) {
            error -= distance.*longer;
            at.*shorter += step.*shorter;
        }
        SetPixel(at, colour);
    }
    return 0;
}

void CDotDC::Line(int x1, int y1, int x2, int y2, int colour) {
    MoveTo(x1, y1);
    LineTo(x2, y2, colour);
}

int CDotDC::Rectangle(int x1, int y1, int x2, int y2, int colour) {
    MoveTo(x1, y1);
    for (const POINT_T corner : {POINT_T{x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}})
        LineTo(corner, colour);
    return 0;
}

int CDotDC::FillRect(int x1, int y1, int x2, int y2, int colour) {
    for (int y = std::max(std::min(y1, y2), 0); y <= std::max(y1, y2); ++y)
        Line(x1, y, x2, y, colour);
    return 0;
}

int CDotDC::RoundRect(int x1, int y1, int x2, int y2, int radius, int colour) {
    const auto box = Rounded(x1, y1, x2, y2, radius);
    if (!box)
        return 0;
    const auto [left, top, right, bottom] = box->centres;
    for (const int y : {y1, y2})
        Line(left, y, right, y, colour);
    for (const int x : {x1, x2})
        Line(x, top, x, bottom, colour);
    for (const POINT_T offset : QuarterCircle(box->radius)) {
        for (const int x : {left - offset.x, right + offset.x}) {
            SetPixel(OnScreen(x, top - offset.y), colour);
            SetPixel(OnScreen(x, bottom + offset.y), colour);
        }
    }
    return 0;
}

int CDotDC::FillRoundRect(int x1, int y1, int x2, int y2, int radius, int colour) {
    const auto box = Rounded(x1, y1, x2, y2, radius);
    if (!box)
        return 0;
    const auto [left, top, right, bottom] = box->centres;
    FillRect(left, y1, right, y2, colour);
    for (const POINT_T offset : QuarterCircle(box->radius)) {
        for (const int x : {left - offset.x, right + offset.x})
            Line(x, bottom + offset.y, x, top - offset.y, colour);
    }
    return 0;
}

int CDotDC::DrawBkGnd(int x, int y, const IMAGE_PARAMS_T& image, int colour) {
    if (image.bits.empty())
        return -1;
    Blit(OnScreen(x, y), image, colour);
    return 0;
}

int CDotDC::DrawIcon(int x, int y, int iconId, int colour) {
    const auto icon = GetIconData(iconId);
    if (!icon)
        return -1;
    Blit(OnScreen(x, y), *icon, colour);
    return 0;
}

std::optional<IMAGE_PARAMS_T> CDotDC::GetIconData(int iconId) {
    return CIconManage::GetInstance()->GetIconData(iconId);
}

std::optional<IMAGE_PARAMS_T> CDotDC::GetFontData(char16_t code, int fontSize) {
    return CFontManage::GetInstance()->GetFontData(code, fontSize);
}

void CDotDC::Blit(POINT_T onScreen, const IMAGE_PARAMS_T& image, int colour) {
    const int bytes = static_cast<int>(image.bits.size());
    for (int bit = 0; bit < std::min(image.width * image.height, bytes * 8); ++bit) {
        if (TestBit(bit, image.bits.data(), bytes))
            SetPixel(onScreen.x + bit % image.width, onScreen.y + bit / image.width, colour & 1);
    }
}
