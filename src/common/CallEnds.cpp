#include "common/CallEnds.h"

#include <mutex>

#include "common/items/Status.h"
#include "platform/util/Worker.h"

namespace {

/// Only a state that is stored around the call logic needs it, which announces no end.
constexpr Duration kStoredStateCheck = 1s;

bool IsPhoneInCall() {
    return item::kPhoneState.Get() == kPhoneInCall;
}

}  // namespace

void CallEnds::Announce() {
    {
        const std::lock_guard guard(m_mutex);
        ++m_count;
    }
    m_ended.NotifyAll();
}

bool CallEnds::AwaitEndOfCall() {
    std::unique_lock guard(m_mutex);
    const uint64_t before = m_count;
    const auto hasEnded = [&] { return m_count != before || !IsPhoneInCall(); };
    while (!m_ended.Wait(m_mutex, hasEnded, kStoredStateCheck)) {
        if (Worker::StopRequested())
            return false;
    }
    return true;
}
