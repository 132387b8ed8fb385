#include "platform/util/Worker.h"

#include <openssl/crypto.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/util/Log.h"
#include "platform/util/Waiter.h"

namespace {

constexpr size_t kMaxKernelThreadName = 15;

constinit std::atomic<int> g_quitFlag = 0;

class Thread {
public:
    Thread(std::string name, std::function<void()> body) : m_waiter(std::move(name)) {
        Clock::Current().OnWorkerStarted(m_waiter);
        try {
            m_thread = std::thread([this, body = std::move(body)]() mutable { Run(std::move(body)); });
        } catch (const std::system_error&) {
            Clock::Current().OnWorkerEnded(m_waiter);
            throw;
        }
    }

    bool HasEnded() const { return m_ended; }
    void RequestStop() { m_waiter.RequestStop(); }

    void Join() {
        Waiter& self = Waiter::Self();
        if (&self == &m_waiter)
            return;
        Clock::Current().OnBlocked(self, [this] { return HasEnded(); });
        Reap();
        Clock::Current().OnUnblocked(self);
    }

    /// `Join` without telling the clock, for a thread that has ended.
    void Reap() {
        const std::lock_guard lock(m_joinMutex);
        if (m_thread.joinable())
            m_thread.join();
    }

    bool IsJoined() {
        const std::lock_guard lock(m_joinMutex);
        return !m_thread.joinable();
    }

private:
    void Run(std::function<void()> body) {
        m_waiter.AttachToThisThread();
        pthread_setname_np(pthread_self(), m_waiter.Name().substr(0, kMaxKernelThreadName).c_str());
        body();
        body = nullptr;  // What it captured is destroyed while this still counts as running.
        // The library's own thread-local state, such as its error queue, would otherwise be freed only as the thread
        // exits, after it has been counted as ended, where a leak check that runs meanwhile finds it unreachable.
        Worker::ReleaseLibraryState();
        m_ended = true;
        Clock::Current().OnWorkerEnded(m_waiter);
    }

    Waiter m_waiter;
    std::atomic<bool> m_ended = false;
    std::mutex m_joinMutex;
    std::thread m_thread;
};

/// Keeps every thread until it has been joined.
class Registry {
public:
    std::shared_ptr<Thread> Start(const std::string& name, std::function<void()> body) {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return nullptr;
        ForgetEnded();
        try {
            return m_threads.emplace_back(std::make_shared<Thread>(name, std::move(body)));
        } catch (const std::system_error& error) {
            kt_log_crit("[%s-%s-%d] cannot start thread %s: %s", KT_HERE, name.c_str(), error.what());
            return nullptr;
        }
    }

    void StopAll() {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        const auto threads = std::exchange(m_threads, {});
        lock.unlock();
        for (const auto& thread : threads)
            thread->RequestStop();
        for (const auto& thread : threads)
            thread->Join();
        lock.lock();
        m_stopping = false;
    }

    size_t Unjoined() {
        const std::lock_guard lock(m_mutex);
        return std::ranges::count_if(m_threads, [](const auto& thread) { return !thread->IsJoined(); });
    }

private:
    void ForgetEnded() {
        std::erase_if(m_threads, [](const auto& thread) {
            if (!thread->HasEnded())
                return false;
            thread->Reap();
            return true;
        });
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Thread>> m_threads;
    bool m_stopping = false;
};

/// Never destroyed: a process that exits without `StopAll` must not trip over its running threads.
Registry& AllThreads() {
    static auto* const registry = new Registry;
    return *registry;
}

}  // namespace

struct Worker::State {
    std::shared_ptr<Thread> Current() {
        const std::lock_guard lock(mutex);
        return thread;
    }

    std::mutex mutex;
    std::shared_ptr<Thread> thread;
};

Worker::Worker() : m_state(std::make_unique<State>()) {}

Worker::~Worker() {
    Stop();
}

bool Worker::Start(const std::string& name, std::function<void()> body) {
    const std::lock_guard lock(m_state->mutex);
    if (m_state->thread && !m_state->thread->HasEnded())
        return false;
    m_state->thread = AllThreads().Start(name, std::move(body));
    return m_state->thread != nullptr;
}

bool Worker::IsRunning() const {
    const auto thread = m_state->Current();
    return thread && !thread->HasEnded();
}

void Worker::RequestStop() {
    if (const auto thread = m_state->Current())
        thread->RequestStop();
}

void Worker::Join() {
    if (const auto thread = m_state->Current())
        thread->Join();
}

void Worker::Stop() {
    if (const auto thread = m_state->Current()) {
        thread->RequestStop();
        thread->Join();
    }
}

bool Worker::Spawn(const std::string& name, std::function<void()> body) {
    return AllThreads().Start(name, std::move(body)) != nullptr;
}

void Worker::StopAll() {
    AllThreads().StopAll();
}

size_t Worker::Unjoined() {
    return AllThreads().Unjoined();
}

void Worker::ReleaseLibraryState() {
    OPENSSL_thread_stop();
}

bool Worker::StopRequested() {
    return Waiter::Self().StopRequested();
}

bool Worker::Sleep(Duration duration) {
    return SleepUntil(DeadlineIn(duration));
}

bool Worker::SleepUntil(Duration uptime) {
    Waiter& self = Waiter::Self();
    while (!self.StopRequested() && Clock::Uptime() < uptime)
        Clock::Current().Park(self, uptime, -1);
    return !self.StopRequested();
}

bool Worker::WaitReadable(int fd, Duration timeout) {
    Waiter& self = Waiter::Self();
    const Duration deadline = DeadlineIn(timeout);
    while (!self.StopRequested()) {
        if (IsReadable(fd))
            return true;
        if (Clock::Uptime() >= deadline)
            return false;
        Clock::Current().Park(self, deadline, fd);
    }
    return false;
}

OutsideCall::OutsideCall() {
    Clock::Current().OnBlocked(Waiter::Self(), nullptr);
}

OutsideCall::~OutsideCall() {
    Clock::Current().OnUnblocked(Waiter::Self());
}

int get_quitflag() {
    return g_quitFlag;
}

void set_quitflag(int quit) {
    g_quitFlag = quit;
}

int kt_thread_gettid() {
    return gettid();
}
