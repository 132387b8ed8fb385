#pragma once

#include <functional>
#include <vector>

#include "platform/ipc/Ipc.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Sync.h"
#include "platform/util/Worker.h"

/// Receives a peer's messages on a worker of its own. A malformed datagram is dropped with a log line.
class IpcListener {
public:
    /// The message's data is valid during the call only.
    using Handler = std::function<void(const IpcMessage&)>;

    ~IpcListener();

    /// Takes the place of any earlier socket of this peer. On failure `errno` says why.
    bool Start(int peer, Handler handler);

    /// Waits until every datagram that has arrived has been handed on. False on time-out.
    bool WaitUntilIdle(Duration timeout);

private:
    void ReceiveOne();

    int m_peer = 0;
    Handler m_handler;
    Descriptor m_socket;
    std::vector<uint8_t> m_buffer;
    Mutex m_receiving;
    Condition m_received;
    Worker m_thread;
};
