#pragma once

#include <cstdint>
#include <span>

// Pixels count from the top-left corner, to the right and downwards.

/// Both corners are inclusive.
struct RECT_T {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const RECT_T&) const = default;
};

struct POINT_T {
    int x = 0;
    int y = 0;
    bool operator==(const POINT_T&) const = default;
};

/// A view of a bitmap whose rows follow each other without padding. Only its set bits are drawn, and the bits that
/// it lacks count as clear.
struct IMAGE_PARAMS_T {
    int width = 0;
    int height = 0;
    std::span<const uint8_t> bits;
};

enum Alignment : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

/// What a single line does when it is wider than its window.
enum Overflow : int { kOverflowEllipsis = 0, kOverflowRoll = 1 };

inline constexpr int kColourClear = 0;
inline constexpr int kColourSet = 1;
inline constexpr int kDefaultFontSize = 12;
inline constexpr int kNoCursor = -1;
