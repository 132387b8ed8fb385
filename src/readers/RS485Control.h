#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "common/Limits.h"
#include "common/Lock.h"
#include "platform/util/Singleton.h"

struct ExtensionBoardStatus;

enum class BoardCommand : uint32_t {
    ReadStatus = 209,
    SetRelay = 210,
    Set12VOutput = 211,
    Reboot = 212,
    ReadPort = 213,
    WritePort = 214,
};

struct RS485_DATA {
    BoardCommand command{};
    uint32_t port = 0;
    uint32_t length = 0;
    std::array<uint8_t, 64> data{};
};

/// The command link to an extension board with relays, inputs, 12 V outputs and two reader ports. The door station
/// does not run the link: until a host gives `OnExtendRS485Run` a worker, every command is refused.
/// Any thread may call it.
class CRS485Control : public Singleton<CRS485Control> {
public:
    void Init() { m_boardPresent = true; }
    /// Asks for the board's status, unless commands are piling up.
    void OnTimer();

    /// Queues a command and returns 0, or -1 when the link cannot take it. `id` is the board's relay, output or
    /// port, `level` the new state of a relay or output, and `data` what is to be written to a port.
    int OnAddRS485Data(BoardCommand command, int id = 0, int level = 0, std::span<const uint8_t> data = {});
    /// Drops the waiting reads and writes of the board's ports.
    void ClearRS485Data();

    // These give -1 for an index that the board does not have.
    int GetExRelayStatus(int relay) const;
    int GetExInputStatus(int input) const;
    static void GetExboardRelayStatus(int* states, int count);

    /// The link's worker: opens the board's port and carries out commands until it is asked to stop.
    void OnExtendRS485Run();
    /// Opens and closes the first two ports, to see that they are there.
    static void OnRS485Run();

private:
    static constexpr int kBoardRelayCount = 7;
    static constexpr int kBoardOutputCount = 6;
    static constexpr int kBoardInputCount = 8;

    bool Accepts(BoardCommand command) const;
    size_t QueueLength();
    /// The caller holds the queue's lock.
    bool AddPendingRelay(uint8_t change);
    std::vector<uint8_t> TakePendingRelays();
    std::optional<RS485_DATA> TakeCommand();

    // The worker's side. These return -1 when the board does not answer.
    int Execute(const RS485_DATA& command);
    int ReadStatus();
    int SendPendingRelays();
    int ReadPort(int port);
    void OnRelayChanged(uint8_t change);
    void GetAllExboardStatus(const ExtensionBoardStatus& status);
    void OnInputStatus(int input, int level);
    void OnPortStatus(int index, bool hasData);

    std::atomic<bool> m_boardPresent = false;
    std::atomic<int> m_handle = -1;
    std::array<std::atomic<int>, kBoardRelayCount> m_relayStates{};
    std::array<std::atomic<int>, kBoardInputCount> m_inputStates{1, 1, 1, 1, 1, 1, 1, 1};

    CLock m_queueLock;
    Condition m_queueFilled;
    std::deque<RS485_DATA> m_queue;
    /// Relay changes gather here, and go out together with the first of their commands.
    std::vector<uint8_t> m_pendingRelays;

    // Only the worker touches these.
    std::array<uint8_t, kBoardOutputCount> m_outputStates{};
    /// The statuses that have come since a read of the port was queued.
    std::array<std::optional<int>, kBoardPortCount> m_pendingReads;
};

inline CRS485Control* GetRS485Control() {
    return CRS485Control::GetInstance();
}
