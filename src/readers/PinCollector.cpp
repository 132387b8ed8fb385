#include "readers/PinCollector.h"

#include <utility>

std::optional<KeypadPin> PinCollector::Press(int key, Duration timeout, Duration typedAt) {
    if (key < 0 || key > kEnter)
        return std::nullopt;
    if (typedAt - std::exchange(m_lastKeyTime, typedAt) >= timeout) {
        m_digits.clear();
        m_typingSince = typedAt;
    }
    if (key == kClear)
        m_digits.clear();
    else if (key == kEnter && !m_digits.empty())
        return KeypadPin{.digits = std::exchange(m_digits, {}), .typedSince = m_typingSince, .enteredAt = typedAt};
    else if (key != kEnter && m_digits.size() < kMaxPinDigits)
        m_digits += static_cast<char>('0' + key);
    return std::nullopt;
}
