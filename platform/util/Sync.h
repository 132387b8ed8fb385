#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/util/Clock.h"

/// A plain, non-recursive mutex that the clock knows about, so its holder may sleep. Use it with the standard guards.
class Mutex {
public:
    ~Mutex();

    void lock();
    bool try_lock();
    void unlock();

private:
    std::mutex m_mutex;
    std::atomic<bool> m_held = false;
};

/// A condition variable on the clock, whose waits end when the waiting worker is asked to stop.
class Condition {
public:
    /// Waits, with `mutex` released meanwhile, until `isMet` holds. False on time-out and when asked to stop.
    bool Wait(Mutex& mutex, const std::function<bool()>& isMet, Duration timeout = kForever);
    void NotifyAll();

private:
    std::mutex m_listMutex;
    std::vector<Waiter*> m_waiters;
};
