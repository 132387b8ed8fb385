#pragma once

#include <string>

#include "common/Lock.h"
#include "platform/ipc/Listener.h"

/// The management client on its socket. It answers each request for users at once.
class ManagementPeer {
public:
    ManagementPeer();

    /// Offers the users U0, U1 and so on in this version. False when the device does not acknowledge them.
    bool Synchronise(int users, int version = 1);

private:
    void OnMessage(const IpcMessage& message);

    CWaitEvent m_acknowledged;
    IpcListener m_listener;
};
