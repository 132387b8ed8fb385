#pragma once

#include "common/Limits.h"

// What the readers' components share about the eight reader ports.

constexpr bool IsReaderPort(int port) {
    return port >= 0 && port < kReaderPortCount;
}

constexpr char PortLetter(int port) {
    return static_cast<char>('A' + port);
}

/// The OSDP reader index, which is also its channel in authentication.
constexpr int ReaderIndex(int port, int slot) {
    return port * kOsdpReadersPerPort + slot;
}

/// Blinks the indicator LED that shows traffic from a reader.
void ShowReaderActivity();
