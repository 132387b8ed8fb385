#pragma once

#include <functional>
#include <mutex>
#include <utility>

/// An observer that may be set, replaced and called from any thread. Calls come one at a time, and none is in
/// progress once `Set` has returned.
template <class... Arguments>
class Hook {
public:
    void Set(std::function<void(Arguments...)> observer) {
        const std::lock_guard lock(m_mutex);
        m_observer = std::move(observer);
    }

    void operator()(Arguments... arguments) const {
        const std::lock_guard lock(m_mutex);
        if (m_observer)
            m_observer(arguments...);
    }

private:
    mutable std::mutex m_mutex;
    std::function<void(Arguments...)> m_observer;
};
