#pragma once

#include <functional>
#include <limits>
#include <string>

#include "platform/util/Sync.h"
#include "platform/util/WorkQueue.h"

/// A worker that carries out queued jobs one at a time, so that a slow one holds up nobody else. Any thread may
/// add jobs; those added before `Start` wait for it. Declare it as its owner's last member.
template <class Job>
class JobThread {
public:
    explicit JobThread(size_t capacity = std::numeric_limits<size_t>::max()) : m_jobs(capacity) {}

    /// False when it runs already.
    bool Start(const std::string& name, std::function<void(Job&)> carryOut) {
        return m_thread.Start(name, [this, carryOut = std::move(carryOut)] {
            while (auto job = m_jobs.Pop()) {
                carryOut(*job);
                // Kept only in this thread's own storage, that state can be missed by a leak check that runs while the
                // thread waits for the next job, and taken for lost.
                Worker::ReleaseLibraryState();
                Finished(1);
            }
        });
    }

    /// Interrupts the job in hand and leaves the others queued. False when it was not running.
    bool Stop() {
        const bool wasRunning = IsRunning();
        m_thread.Stop();
        return wasRunning;
    }

    bool IsRunning() const { return m_thread.IsRunning(); }

    /// False when the queue is full.
    bool Add(Job job) {
        const std::lock_guard lock(m_mutex);
        if (!m_jobs.Push(std::move(job)))
            return false;
        ++m_unfinished;
        return true;
    }

    /// Returns the number of jobs dropped.
    size_t Discard() {
        const size_t dropped = m_jobs.TakeAll().size();
        Finished(dropped);
        return dropped;
    }

    /// Waits until every job added so far has been carried out or dropped. False on time-out and when asked to stop.
    bool WaitUntilDone(Duration timeout) {
        const std::lock_guard lock(m_mutex);
        return m_done.Wait(
            m_mutex, [this] { return m_unfinished == 0; }, timeout);
    }

private:
    void Finished(size_t jobs) {
        const std::lock_guard lock(m_mutex);
        m_unfinished -= jobs;
        m_done.NotifyAll();
    }

    Mutex m_mutex;
    Condition m_done;
    size_t m_unfinished = 0;
    WorkQueue<Job> m_jobs;
    Worker m_thread;
};
