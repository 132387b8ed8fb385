#pragma once

#include <string>

#include "platform/util/Clock.h"

/// An OSDP reader's keypad has no setting for it.
inline constexpr Duration kOsdpPinTimeout = 5s;

/// Gathers the keys of one reader's keypad into a PIN. It belongs to the thread that reads the keypad.
class PinCollector {
public:
    static constexpr int kClear = 10;
    static constexpr int kEnter = 11;

    /// Takes a digit, `kClear` or `kEnter` and ignores any other key. After a pause of `timeout` it starts afresh.
    /// Returns the PIN when Enter completes one, else the empty text.
    std::string Press(int key, Duration timeout);

private:
    static constexpr size_t kMaxDigits = 8;

    std::string m_digits;
    Duration m_lastKeyTime{};
};
