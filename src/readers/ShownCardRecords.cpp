#include "readers/ShownCardRecords.h"

#include <iterator>
#include <mutex>

#include "platform/util/Log.h"
#include "platform/util/Worker.h"

void ShownCardRecords::Add(const ShownCardRecord& shown) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_waiting.size() >= kMaxWaiting) {
            kt_log_warn("[%s-%s-%d] more than %zu card records wait for the end of a call: the oldest is dropped",
                        KT_HERE, kMaxWaiting);
            m_waiting.pop_front();
        }
        m_waiting.push_back(shown);
    }
    m_added.NotifyAll();
}

bool ShownCardRecords::AwaitRecords() {
    const std::lock_guard lock(m_mutex);
    m_isTakerBusy = false;
    m_takerReturned.NotifyAll();
    return !Worker::StopRequested() && m_added.Wait(m_mutex, [this] { return !m_waiting.empty(); });
}

std::vector<ShownCardRecord> ShownCardRecords::TakeAll() {
    const std::lock_guard lock(m_mutex);
    m_isTakerBusy = true;
    std::vector<ShownCardRecord> taken(std::make_move_iterator(m_waiting.begin()),
                                       std::make_move_iterator(m_waiting.end()));
    m_waiting.clear();
    return taken;
}

bool ShownCardRecords::WaitUntilIdle(Duration timeout) {
    const std::lock_guard lock(m_mutex);
    return m_takerReturned.Wait(
        m_mutex, [this] { return m_waiting.empty() && !m_isTakerBusy; }, timeout);
}
