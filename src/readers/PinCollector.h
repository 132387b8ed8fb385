#pragma once

#include <optional>
#include <string>

#include "platform/config/Users.h"
#include "platform/util/Clock.h"

/// A PIN as a keypad hands it in.
struct KeypadPin {
    std::string digits;
    /// On the uptime: the first key since the keypad last lay silent for its time-out. From then on every key came
    /// within the time-out of the one before, the Enter of an earlier PIN included.
    Duration typedSince{};
    Duration enteredAt{};  ///< On the uptime: when its Enter was typed.
};

/// Gathers the keys of one reader's keypad into a PIN. It belongs to the thread that reads the keypad.
class PinCollector {
public:
    static constexpr int kClear = 10;
    static constexpr int kEnter = 11;

    /// Takes a digit, `kClear` or `kEnter`, typed at the uptime `typedAt`, and ignores any other key. After a pause of
    /// `timeout` it starts afresh. Returns the PIN when Enter completes one. Keys come in the order typed.
    std::optional<KeypadPin> Press(int key, Duration timeout, Duration typedAt);

private:
    std::string m_digits;
    Duration m_lastKeyTime{};
    Duration m_typingSince{};
};
