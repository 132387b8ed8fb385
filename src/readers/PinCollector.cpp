#include "readers/PinCollector.h"

#include <utility>

std::string PinCollector::Press(int key, Duration timeout) {
    if (key < 0 || key > kEnter)
        return {};
    const Duration now = Clock::Uptime();
    if (now - std::exchange(m_lastKeyTime, now) >= timeout || key == kClear)
        m_digits.clear();
    if (key == kEnter)
        return std::exchange(m_digits, {});
    if (key != kClear && m_digits.size() < kMaxDigits)
        m_digits += static_cast<char>('0' + key);
    return {};
}
