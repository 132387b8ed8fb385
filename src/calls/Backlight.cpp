#include "calls/Backlight.h"

#include <utility>

#include "common/items/Calls.h"
#include "common/items/Phone.h"
#include "platform/device/Device.h"
#include "platform/util/Clock.h"

void Backlight::Update(bool keepLit) {
    const int level = item::kBacklightLevel.Get();
    const int timeout = item::kBacklightTime.Get();
    const Duration now = Clock::Uptime();
    const auto secondsLit = (now - m_litSince) / 1s;
    if (timeout == kBacklightAtFixedLevel) {
        if (std::exchange(m_isLit, false))
            devctrl_set_bklight(item::kFixedBacklightLevel.Get());
    } else if (timeout == kBacklightAlwaysOn) {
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
