#include "readers/RS485Control.h"

#include <algorithm>
#include <utility>

#include "platform/util/Log.h"

namespace {

constexpr size_t kPollOnlyBelow = 6;
constexpr size_t kMaxData = sizeof RS485_DATA::data - 1;

/// The board takes the number of a relay or output in the upper half of a byte, and its level in the lower.
uint8_t Change(int id, bool level) {
    return static_cast<uint8_t>(id << 4 | (level ? 1 : 0));
}

RS485_DATA Pack(BoardCommand command, int id, int level, std::span<const uint8_t> data) {
    RS485_DATA record{.command = command};
    if (command == BoardCommand::SetRelay)
        record.data[0] = Change(id, level != 0);
    if (command == BoardCommand::Set12VOutput)
        record.data[0] = Change(id, level == 0);  // The outputs are on at level 0.
    if (command == BoardCommand::ReadPort || command == BoardCommand::WritePort)
        record.port = id;
    if (command == BoardCommand::WritePort) {
        record.length = static_cast<uint32_t>(std::min(data.size(), kMaxData));
        std::ranges::copy(data.first(record.length), record.data.begin());
    }
    return record;
}

}  // namespace

void CRS485Control::OnTimer() {
    if (QueueLength() < kPollOnlyBelow)
        OnAddRS485Data(BoardCommand::ReadStatus);
}

size_t CRS485Control::QueueLength() {
    const AutoLock lock(m_queueLock);
    return m_queue.size();
}

bool CRS485Control::Accepts(BoardCommand command) const {
    if (!m_boardPresent && command != BoardCommand::ReadStatus)
        kt_log_debug("%s-%s-%d extend board does not exist!", KT_HERE);
    else if (m_handle < 0)
        kt_log_debug("%s-%s-%d RS485 is not opened!", KT_HERE);
    else if (command < BoardCommand::ReadStatus || command > BoardCommand::WritePort)
        kt_log_debug("%s-%s-%d UnKnow RS485 command!", KT_HERE);
    else
        return true;
    return false;
}

int CRS485Control::OnAddRS485Data(BoardCommand command, int id, int level, std::span<const uint8_t> data) {
    if (!Accepts(command))
        return -1;
    const RS485_DATA record = Pack(command, id, level, data);
    const AutoLock lock(m_queueLock);
    if (command == BoardCommand::SetRelay && !AddPendingRelay(record.data[0]))
        return -1;
    m_queue.push_back(record);
    m_queueFilled.NotifyAll();
    return 0;
}

bool CRS485Control::AddPendingRelay(uint8_t change) {
    if (m_pendingRelays.size() >= kMaxData) {
        kt_log_err("%s-%s-%d relay data send to extend board is too long", KT_HERE);
        return false;
    }
    m_pendingRelays.push_back(change);
    return true;
}

std::vector<uint8_t> CRS485Control::TakePendingRelays() {
    const AutoLock lock(m_queueLock);
    return std::exchange(m_pendingRelays, {});
}

std::optional<RS485_DATA> CRS485Control::TakeCommand() {
    const AutoLock lock(m_queueLock);
    if (!m_queueFilled.Wait(m_queueLock, [this] { return !m_queue.empty(); }))
        return std::nullopt;
    const RS485_DATA command = m_queue.front();
    m_queue.pop_front();
    return command;
}

void CRS485Control::ClearRS485Data() {
    const AutoLock lock(m_queueLock);
    std::erase_if(m_queue, [](const RS485_DATA& waiting) {
        return waiting.command == BoardCommand::ReadPort || waiting.command == BoardCommand::WritePort;
    });
}

int CRS485Control::GetExRelayStatus(int relay) const {
    if (relay >= 0 && relay < kBoardRelayCount)
        return m_relayStates[relay];
    kt_log_err("%s-%s-%d: nExRelayID is err", KT_HERE);
    return -1;
}

int CRS485Control::GetExInputStatus(int input) const {
    if (input >= 0 && input < kBoardInputCount)
        return m_inputStates[input];
    kt_log_err("%s-%s-%d: nExInputID is err", KT_HERE);
    return -1;
}

void CRS485Control::GetExboardRelayStatus(int* states, int count) {
    std::fill_n(states, std::min(count, kBoardOutputCount), 1);
}
