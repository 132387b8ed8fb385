#pragma once

#include <functional>
#include <limits>
#include <string>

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
            while (auto job = m_jobs.Pop())
                carryOut(*job);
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
    bool Add(Job job) { return m_jobs.Push(std::move(job)); }

    /// Returns the number of jobs dropped.
    size_t Discard() { return m_jobs.TakeAll().size(); }

private:
    WorkQueue<Job> m_jobs;
    Worker m_thread;
};
