#include "platform/util/Sync.h"

#include "platform/util/Waiter.h"

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// ThreadSanitizer learns no lock order from a try-lock, which is how a free `Mutex` is taken, so it is told.
#ifdef __SANITIZE_THREAD__
void NoteLocked(void* mutex) {
    __tsan_mutex_pre_lock(mutex, 0);
    __tsan_mutex_post_lock(mutex, 0, 0);
}
void NoteTryLocked(void* mutex) {
    __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
    __tsan_mutex_post_lock(mutex, __tsan_mutex_try_lock, 0);
}
void NoteUnlocked(void* mutex) {
    __tsan_mutex_pre_unlock(mutex, 0);
    __tsan_mutex_post_unlock(mutex, 0);
}
void NoteDestroyed(void* mutex) {
    __tsan_mutex_destroy(mutex, 0);
}
#else
void NoteLocked(void*) {}
void NoteTryLocked(void*) {}
void NoteUnlocked(void*) {}
void NoteDestroyed(void*) {}
#endif

}  // namespace

Mutex::~Mutex() {
    NoteDestroyed(&m_held);
}

void Mutex::lock() {
    if (!m_mutex.try_lock()) {
        Waiter& self = Waiter::Self();
        Clock::Current().OnBlocked(self, [this] { return !m_held; });
        m_mutex.lock();
        Clock::Current().OnUnblocked(self);
    }
    m_held = true;
    NoteLocked(&m_held);
}

bool Mutex::try_lock() {
    if (!m_mutex.try_lock())
        return false;
    m_held = true;
    NoteTryLocked(&m_held);
    return true;
}

void Mutex::unlock() {
    NoteUnlocked(&m_held);
    m_held = false;
    m_mutex.unlock();
}

bool Condition::Wait(Mutex& mutex, const std::function<bool()>& isMet, Duration timeout) {
    Waiter& self = Waiter::Self();
    const Duration deadline = DeadlineIn(timeout);
    while (!isMet()) {
        if (self.StopRequested() || Clock::Uptime() >= deadline)
            return false;
        std::unique_lock list(m_listMutex);
        m_waiters.push_back(&self);
        list.unlock();

        mutex.unlock();
        Clock::Current().Park(self, deadline, -1);
        mutex.lock();

        list.lock();
        std::erase(m_waiters, &self);
    }
    return true;
}

void Condition::NotifyAll() {
    const std::lock_guard list(m_listMutex);
    for (Waiter* waiter : m_waiters)
        waiter->Wake();
    m_waiters.clear();
}
