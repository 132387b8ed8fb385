#pragma once

#include "platform/util/Sync.h"

/// The mutex that a component guards its tables with. It is not recursive.
class CLock : public Mutex {
public:
    int Lock() {
        lock();
        return 0;
    }
    int Unlock() {
        unlock();
        return 0;
    }
};

/// Holds a lock, which may be absent, for a scope.
class AutoLock {
public:
    explicit AutoLock(CLock& lock) : AutoLock(&lock) {}
    explicit AutoLock(CLock* lock) : m_pLock(lock) {
        if (m_pLock)
            m_pLock->Lock();
    }
    ~AutoLock() {
        if (m_pLock)
            m_pLock->Unlock();
    }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

private:
    CLock* m_pLock;
};

/// An event that stays set until it is reset, so a `Set` that comes while nobody waits is not lost.
class CWaitEvent {
public:
    int Set();
    void Reset();
    /// Returns 0 once the event is set; -1 on time-out and when the calling worker is asked to stop.
    int Wait(Duration timeout = kForever);

private:
    Mutex m_mutex;
    Condition m_cond;
    bool m_bSignaled = false;
};
