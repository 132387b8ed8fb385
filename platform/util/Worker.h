#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/util/Clock.h"

/// The one kind of thread: named, with waits that end when it is asked to stop.
///
///     m_thread.Start("Relays", [this] { while (Worker::Sleep(100ms)) Tick(); });
///
/// Declare it as the last member, so that it is joined before the members that it uses are destroyed.
/// Any thread may call it.
class Worker {
public:
    Worker();
    ~Worker();  ///< Stops the thread.

    /// False when the previous body still runs, or while all workers are being stopped.
    bool Start(const std::string& name, std::function<void()> body);
    bool IsRunning() const;
    void RequestStop();
    /// Waits for the body to end. On the worker's own thread it returns at once.
    void Join();
    void Stop();  ///< `RequestStop`, then `Join`.

    /// Runs a one-off job on a worker that nobody owns. `StopAll` covers it too.
    static bool Spawn(const std::string& name, std::function<void()> body);

    /// Stops and joins every worker. The host calls it before anything is destroyed.
    static void StopAll();
    /// The threads that have been started and not yet joined, running or ended: what the process still holds for them.
    static size_t Unjoined();

    // These concern the calling thread. On one that is not a worker, nothing interrupts them.
    static bool StopRequested();
    /// Frees what the libraries keep for the calling thread alone, such as the TLS library's random generator and
    /// error queue; they make it again when they need it. A worker does it as it ends, and a job thread after each job,
    /// so that an idle thread holds none of it.
    static void ReleaseLibraryState();
    static bool Sleep(Duration duration);                           ///< False when asked to stop.
    static bool SleepUntil(Duration uptime);                        ///< For periods that must not drift.
    static bool WaitReadable(int fd, Duration timeout = kForever);  ///< False on time-out and when asked to stop.

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// Marks a call that blocks on the outside world by other means than the clock, such as a libcurl transfer or an
/// ALSA write, so that a manual clock does not wait for it. The call must watch `Worker::StopRequested` itself.
class OutsideCall {
public:
    OutsideCall();
    ~OutsideCall();
    OutsideCall(const OutsideCall&) = delete;
    OutsideCall& operator=(const OutsideCall&) = delete;
};

/// The host's request that the message loop end.
int get_quitflag();
void set_quitflag(int quit);

int kt_thread_gettid();
