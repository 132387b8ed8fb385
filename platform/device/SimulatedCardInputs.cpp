#include "platform/device/SimulatedCardInputs.h"

#include "platform/util/Worker.h"

namespace board {

constexpr size_t kMaxUnreadCardRecords = 4096;

CardInputs& CardInputs::Get() {
    static CardInputs inputs;
    return inputs;
}

bool CardInputs::Send(const rfid_data_t& record) {
    const std::lock_guard lock(m_mutex);
    if (m_unread.size() >= kMaxUnreadCardRecords)
        return false;
    m_unread.push_back(record);
    m_filled.NotifyAll();
    return true;
}

bool CardInputs::Read(rfid_data_t& record) {
    const std::lock_guard lock(m_mutex);
    m_isReaderBusy = false;
    m_readerReturned.NotifyAll();
    if (Worker::StopRequested() || !m_filled.Wait(m_mutex, [this] { return !m_unread.empty(); }))
        return false;
    record = m_unread.front();
    m_unread.pop_front();
    m_isReaderBusy = true;
    return true;
}

bool CardInputs::WaitUntilIdle(Duration timeout) {
    const std::lock_guard lock(m_mutex);
    const auto isIdle = [this] { return m_unread.empty() && !m_isReaderBusy; };
    return m_readerReturned.Wait(m_mutex, isIdle, timeout);
}

void CardInputs::Clear() {
    const std::lock_guard lock(m_mutex);
    m_unread.clear();
    m_isReaderBusy = false;
}

}  // namespace board
