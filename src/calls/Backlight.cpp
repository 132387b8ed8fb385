#include "calls/Backlight.h"

#include <utility>

#include "common/items/Calls.h"
#include "common/items/Phone.h"
#include "platform/device/Device.h"
#include "platform/util/Clock.h"
#include "platform/util/Text.h"

namespace {

constexpr int kAtFixedLevel = -1;
constexpr int kAlwaysOn = 0;

}  // namespace

void Backlight::Update(bool keepLit) {
    const int level = ToInt(item::kBacklightLevel.GetOr("4"));
    const int timeout = ToInt(item::kBacklightTime.GetOr("15"));
    const Duration now = Clock::Uptime();
    const auto secondsLit = (now - m_litSince) / 1s;
    if (timeout == kAtFixedLevel) {
        if (std::exchange(m_isLit, false))
            devctrl_set_bklight(item::kFixedBacklightLevel.Get());
    } else if (timeout == kAlwaysOn) {
        Light(level);
    } else if (keepLit || level != m_level || timeout != m_timeout) {
        Light(level);
        m_litSince = now;
        m_timeout = timeout;
    } else if (secondsLit >= timeout) {
        m_isLit = false;
    }
}

void Backlight::Light(int level) {
    if (!m_isLit || m_level != level)
        devctrl_set_bklight(level);
    m_isLit = true;
    m_level = level;
}
