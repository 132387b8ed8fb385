#include "common/Lock.h"

int CWaitEvent::Set() {
    const std::lock_guard lock(m_mutex);
    m_bSignaled = true;
    m_cond.NotifyAll();
    return 0;
}

void CWaitEvent::Reset() {
    const std::lock_guard lock(m_mutex);
    m_bSignaled = false;
}

int CWaitEvent::Wait(Duration timeout) {
    const std::lock_guard lock(m_mutex);
    const auto isSet = [this] { return m_bSignaled; };
    return m_cond.Wait(m_mutex, isSet, timeout) ? 0 : -1;
}
