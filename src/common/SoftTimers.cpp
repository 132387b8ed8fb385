#include "common/SoftTimers.h"

#include <algorithm>

void SoftTimers::Set(uint32_t id, uint32_t period, bool allowDuplicate) {
    const AutoLock guard(m_lock);
    const Timer timer{.nTimerID = id, .nPeriod = period, .arming = ++m_armings};
    const auto armed = std::ranges::find(m_timers, id, &Timer::nTimerID);
    if (allowDuplicate || armed == m_timers.end())
        m_timers.push_back(timer);
    else
        *armed = timer;
}

void SoftTimers::Kill(uint32_t id) {
    const AutoLock guard(m_lock);
    if (const auto armed = std::ranges::find(m_timers, id, &Timer::nTimerID); armed != m_timers.end())
        m_timers.erase(armed);
}

void SoftTimers::KillAll() {
    const AutoLock guard(m_lock);
    m_timers.clear();
}

std::span<const SoftTimers::Expiry> SoftTimers::Tick(Expiries& room) {
    const AutoLock guard(m_lock);
    size_t due = 0;
    for (Timer& timer : m_timers) {
        if (due == room.size())
            break;
        if (timer.nPeriod != 0 && ++timer.nCount >= timer.nPeriod) {
            timer.nCount = 0;
            room[due++] = {timer.nTimerID, timer.arming};
        }
    }
    return {room.data(), due};
}

bool SoftTimers::Retire(Expiry expiry) {
    const AutoLock guard(m_lock);
    // The count of armings wraps: only the id and the arming together name one run of one timer.
    return std::erase_if(m_timers, [&](const Timer& timer) {
               return timer.nTimerID == expiry.id && timer.arming == expiry.arming;
           }) > 0;
}
