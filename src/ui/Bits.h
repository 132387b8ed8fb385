#pragma once

#include <cstdint>

// Bitmaps and frames at one bit for each pixel. Bit n lies in byte n / 8, counted from the least significant bit.
// A bit beyond `size` bytes is logged, reads as 0 and is never written.

inline constexpr int kDisplayWidth = 132;
inline constexpr int kDisplayHeight = 64;
inline constexpr int kFrameBytes = kDisplayWidth * kDisplayHeight / 8;

int TestBit(int index, const void* data, int size);

// A frame whose bytes each hold eight pixels of a column, the top one in the lowest bit.
int GetBitVByte(int x, int y, const void* frame, int size);
void SetBitVByte(int x, int y, void* frame, int size);
void ClearBitVByte(int x, int y, void* frame, int size);

// A frame whose rows follow each other without padding.
int GetBitHByte(int x, int y, const void* frame, int size);
void SetBitHByte(int x, int y, void* frame, int size);
void ClearBitHByte(int x, int y, void* frame, int size);

// The pixel primitives of this model, which has no display. A model with one calls the functions of its layout here.
inline int GetBit(int /*x*/, int /*y*/, const void* /*frame*/, int /*size*/) {
    return 0;
}
inline void SetBit(int /*x*/, int /*y*/, void* /*frame*/, int /*size*/) {}
inline void ClearBit(int /*x*/, int /*y*/, void* /*frame*/, int /*size*/) {}

// Both reverse the order of the bytes.
constexpr uint32_t NTOHI(uint32_t value) {
    return __builtin_bswap32(value);
}
constexpr uint16_t KT_TMP_NTOHS(uint16_t value) {
    return __builtin_bswap16(value);
}
