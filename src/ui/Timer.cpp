#include "ui/Timer.h"

#include "common/Message.h"

int CTimer::SetTimer(uint32_t id, uint32_t period) {
    m_timers.Set(id, period);
    return 0;
}

int CTimer::KillTimer(uint32_t id) {
    m_timers.Kill(id);
    return 0;
}

int CTimer::KillAllTimer() {
    m_timers.KillAll();
    return 0;
}

void CTimer::OnTimer(uint32_t id) {
    if (id != kBaseTick)
        return;
    SoftTimers::Expiries room;
    for (const SoftTimers::Expiry& expiry : m_timers.Tick(room))
        PostToLoop(MSG_TIMER, expiry.id);
}
