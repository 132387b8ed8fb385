#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "common/Lock.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "platform/util/Worker.h"

/// The questions that wait for the management client's answer, oldest first. Whoever takes one out finishes it, so
/// each ends exactly once: by its answer or by its time-out. A `Request` has the `record` that was sent, with its
/// `szTraceID`. Any thread may call it.
template <class Request>
class PendingRequests {
public:
    static constexpr int kTimeoutSeconds = 5;

    /// Add a request before sending it, or a fast answer finds nothing.
    void Add(Request request) {
        const AutoLock lock(m_lock);
        m_entries.push_back({std::move(request), kt_get_uptime_seconds()});
        m_added.NotifyAll();
    }

    std::optional<Request> Take(std::string_view traceId) {
        const AutoLock lock(m_lock);
        const auto entry = std::ranges::find_if(
            m_entries, [&](const Entry& e) { return TextOf(e.request.record.szTraceID) == traceId; });
        if (entry == m_entries.end())
            return std::nullopt;
        Request request = std::move(entry->request);
        m_entries.erase(entry);
        return request;
    }

    /// Waits for a request to time out and takes it; nothing when the worker is asked to stop. `tryAgain` sees it
    /// first, under the lock, and may give it a new term instead.
    std::optional<Request> TakeOverdue(const std::function<bool(Request&)>& tryAgain = {}) {
        do {
            const AutoLock lock(m_lock);
            if (!m_added.Wait(m_lock, [this] { return !m_entries.empty(); }))
                return std::nullopt;
            while (kt_get_uptime_seconds() - m_entries.front().sentAt >= kTimeoutSeconds) {
                Request request = std::move(m_entries.front().request);
                m_entries.pop_front();
                if (!tryAgain || !tryAgain(request))
                    return request;
                m_entries.push_back({std::move(request), kt_get_uptime_seconds()});
            }
        } while (Worker::Sleep(kPollPeriod));
        return std::nullopt;
    }

private:
    static constexpr Duration kPollPeriod = 300ms;

    struct Entry {
        Request request;
        int sentAt = 0;
    };

    CLock m_lock;
    Condition m_added;
    std::deque<Entry> m_entries;
};
