#include "ui/Bits.h"

#include "platform/util/Log.h"

namespace {

int VerticalIndex(int x, int y) {
    return (x + y / 8 * kDisplayWidth) * 8 + y % 8;
}

int HorizontalIndex(int x, int y) {
    return x + y * kDisplayWidth;
}

bool IsWithin(const char* caller, int index, const void* data, int size) {
    const bool isWithin = index >= 0 && index / 8 < size;
    if (data && !isWithin)
        kt_log_err("%s failed: byte_offset = %d, size = %d", caller, index / 8, size);
    return data && isWithin;
}

int Read(const char* caller, int index, const void* data, int size) {
    return IsWithin(caller, index, data, size) ? static_cast<const uint8_t*>(data)[index / 8] >> index % 8 & 1 : 0;
}

void Write(const char* caller, int index, void* data, int size, bool set) {
    if (!IsWithin(caller, index, data, size))
        return;
    uint8_t& byte = static_cast<uint8_t*>(data)[index / 8];
    const int mask = 1 << index % 8;
    byte = set ? byte | mask : byte & ~mask;
}

}  // namespace

int TestBit(int index, const void* data, int size) {
    return Read(__func__, index, data, size);
}

int GetBitVByte(int x, int y, const void* frame, int size) {
    return Read(__func__, VerticalIndex(x, y), frame, size);
}

void SetBitVByte(int x, int y, void* frame, int size) {
    Write(__func__, VerticalIndex(x, y), frame, size, true);
}

void ClearBitVByte(int x, int y, void* frame, int size) {
    Write(__func__, VerticalIndex(x, y), frame, size, false);
}

int GetBitHByte(int x, int y, const void* frame, int size) {
    return Read(__func__, HorizontalIndex(x, y), frame, size);
}

void SetBitHByte(int x, int y, void* frame, int size) {
    Write(__func__, HorizontalIndex(x, y), frame, size, true);
}

void ClearBitHByte(int x, int y, void* frame, int size) {
    Write(__func__, HorizontalIndex(x, y), frame, size, false);
}
