#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/util/WorkQueue.h"

/// Runs long jobs one after the other on a worker that starts with the first of them.
class BackgroundJobs {
public:
    explicit BackgroundJobs(std::string name) : m_name(std::move(name)) {}

    /// False when too many are waiting.
    bool Add(std::function<void()> job) {
        if (!m_jobs.Push(std::move(job)))
            return false;
        m_thread.Start(m_name, [this] {
            while (const auto next = m_jobs.Pop())
                (*next)();
        });
        return true;
    }

private:
    static constexpr size_t kMaxWaiting = 8;

    const std::string m_name;
    WorkQueue<std::function<void()>> m_jobs{kMaxWaiting};
    Worker m_thread;
};
