#include <utility>

#include "common/Message.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "doors/RelayControl.h"
#include "events/EventLogControl.h"
#include "platform/device/Device.h"
#include "platform/device/ExtensionBoard.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"
#include "readers/Osdp485Control.h"
#include "readers/RS485Control.h"

namespace {

constexpr int kLinkPort = 2;
constexpr int kLinkBaudRate = 115200;
constexpr int kReaderBaudRate = 9600;
constexpr int kBoardAddress = 0;
constexpr Duration kPauseBeforeCommand = 20ms;

/// The event log numbers the board's relays from here.
constexpr int kFirstRelayNumber = 3;
/// A read of a port is asked for again when this many statuses have come since.
constexpr int kStatusesPerRead = 3;
constexpr uint8_t kMarkByte = 0xFF;

int OpenPort(int port) {
    return devctrl_rs485_open(port, kLinkBaudRate, 8, 1, 'n', 'n');
}

template <class Attempt>
int TryTwice(Attempt attempt) {
    const int result = attempt();
    return result == -1 ? attempt() : result;
}

}  // namespace

void CRS485Control::OnExtendRS485Run() {
    const int handle = OpenPort(kLinkPort);
    if (handle < 0)
        return;
    for (int port = 1; port <= kBoardPortCount; ++port)
        devctrl_set_exboard_rs485_config(port, handle, kBoardAddress, kReaderBaudRate, 8, 0, 0, 'n');
    m_handle = handle;
    while (const std::optional<RS485_DATA> command = TakeCommand()) {
        if (!Worker::Sleep(kPauseBeforeCommand))
            break;
        m_boardPresent = Execute(*command) != -1;
        if (!m_boardPresent)
            kt_log_debug("%s-%s-%d The communication with the extend board RS485 is disconnected", KT_HERE);
    }
    devctrl_rs485_close(m_handle.exchange(-1));
}

void CRS485Control::OnRS485Run() {
    for (const int handle : {OpenPort(0), OpenPort(1)}) {
        if (handle >= 0)
            devctrl_rs485_close(handle);
    }
}

int CRS485Control::Execute(const RS485_DATA& command) {
    const std::span data(command.data);
    const int port = static_cast<int>(command.port);
    switch (command.command) {
    case BoardCommand::ReadStatus:
        return ReadStatus();
    case BoardCommand::SetRelay:
        return SendPendingRelays();
    case BoardCommand::Set12VOutput:
        return TryTwice([&] { return devctrl_set_exboard_vout(kBoardAddress, m_handle, data.first(1)); });
    case BoardCommand::Reboot:
        return TryTwice([&] { return devctrl_set_exboard_reboot(m_handle); });
    case BoardCommand::ReadPort:
        return ReadPort(port);
    case BoardCommand::WritePort:
        return devctrl_rs485_write_to_exboard(port, m_handle, data.first(command.length));
    }
    return 0;
}

int CRS485Control::SendPendingRelays() {
    const std::vector<uint8_t> changes = TakePendingRelays();
    if (changes.empty())
        return 0;
    if (TryTwice([&] { return devctrl_set_exboard_relay(kBoardAddress, m_handle, changes); }) == -1)
        return -1;
    for (const uint8_t change : changes)
        OnRelayChanged(change);
    GetRelayControl()->ReportRelayStatus();
    return 0;
}

void CRS485Control::OnRelayChanged(uint8_t change) {
    const int relay = (change >> 4) - 1;
    const int state = change & 1;
    if (relay < 0 || relay >= kBoardRelayCount || m_relayStates[relay].exchange(state) == state)
        return;
    GetEventLogControl()->Add(EventLogType::RelayChange, state ? event_status::kHigh : event_status::kLow,
                              std::to_string(kFirstRelayNumber + relay));
}

int CRS485Control::ReadPort(int port) {
    decltype(RS485_DATA::data) buffer{};
    const int length = devctrl_rs485_read_from_exboard(port, m_handle, buffer);
    if (length <= 0 || !GetOsdp485Control()->GetExtendBoardRs485Mode())
        return length;
    const std::span<const uint8_t> frame = std::span(buffer).first(length);
    // The board counts its ports from 1; they are the reader ports 2 and 3.
    GetOsdp485Control()->OnProcessMsg(port + 1, frame.subspan(frame[0] == kMarkByte ? 1 : 0));
    GetOsdp485Control()->Process_Sem_post(port - 1);
    return 0;
}

int CRS485Control::ReadStatus() {
    ExtensionBoardStatus status{};
    if (devctrl_get_exboard_all_status(kBoardAddress, m_handle, &status) == -1)
        return -1;
    GetAllExboardStatus(status);
    return 0;
}

void CRS485Control::GetAllExboardStatus(const ExtensionBoardStatus& status) {
    for (int output = 0; output < kBoardOutputCount; ++output) {
        const uint8_t state = status.outputs[output];
        if (std::exchange(m_outputStates[output], state) != state)
            ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_EXTENSION_OUTPUT, output, state);
    }
    for (int input = 0; input < kBoardInputCount; ++input)
        OnInputStatus(input, status.inputs[input]);
    for (int output = 0; output < std::ssize(status.supplyFaults); ++output) {
        if (status.supplyFaults[output] == 1)
            kt_log_err("[%s-%s-%d] extend board 12v output %d is Abnormal", KT_HERE, output);
    }
    for (int index = 0; index < kBoardPortCount; ++index)
        OnPortStatus(index, status.portHasData[index] == 1);
}

void CRS485Control::OnInputStatus(int input, int level) {
    if (m_inputStates[input].exchange(level) == level)
        return;
    ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_EXTENSION_INPUT, input, level);
    PostToLoop(MSG_CTRL_DOORPHONE_EXBOARD_INPUT, input, level);
}

void CRS485Control::OnPortStatus(int index, bool hasData) {
    std::optional<int>& statusesSinceRead = m_pendingReads[index];
    if (statusesSinceRead) {
        if (++*statusesSinceRead == kStatusesPerRead)
            statusesSinceRead.reset();
    } else if (hasData) {
        OnAddRS485Data(BoardCommand::ReadPort, index + 1);
        statusesSinceRead = 0;
    }
}
