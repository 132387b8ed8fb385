#pragma once

#include <deque>
#include <limits>
#include <optional>
#include <utility>

#include "platform/util/Sync.h"
#include "platform/util/Worker.h"

/// Hands jobs from any thread to a worker, oldest first.
///
///     m_thread.Start("Uploads", [this] { while (auto job = m_jobs.Pop()) Upload(*job); });
template <class Job>
class WorkQueue {
public:
    explicit WorkQueue(size_t capacity = std::numeric_limits<size_t>::max()) : m_capacity(capacity) {}

    /// False when the queue is full.
    bool Push(Job job) {
        const std::lock_guard lock(m_mutex);
        if (m_jobs.size() >= m_capacity)
            return false;
        m_jobs.push_back(std::move(job));
        m_filled.NotifyAll();
        return true;
    }

    /// Nothing on time-out and when the worker is asked to stop; `TakeAll` then gives what is left.
    std::optional<Job> Pop(Duration timeout = kForever) {
        const std::lock_guard lock(m_mutex);
        const auto hasJob = [this] { return !m_jobs.empty(); };
        if (Worker::StopRequested() || !m_filled.Wait(m_mutex, hasJob, timeout))
            return std::nullopt;
        std::optional<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        return job;
    }

    std::deque<Job> TakeAll() {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_jobs, {});
    }

    size_t Size() const {
        const std::lock_guard lock(m_mutex);
        return m_jobs.size();
    }

private:
    const size_t m_capacity;
    mutable Mutex m_mutex;
    Condition m_filled;
    std::deque<Job> m_jobs;
};
