#pragma once

#include "platform/util/Clock.h"

/// Lights the display for a configured time after each event.
class Backlight {
public:
    /// `keepLit`: something has just happened, or a call is up. Call it once a second as well.
    void Update(bool keepLit);
    bool IsLit() const { return m_isLit; }

    /// Somebody else has set the level, so the next update must set it again.
    void ForgetLevel() { m_level = kUnknown; }

private:
    static constexpr int kUnknown = -1;

    void Light(int level);

    bool m_isLit = true;
    int m_level = kUnknown;
    int m_timeout = kUnknown;
    Duration m_litSince{};  ///< Of the uptime.
};
