#pragma once

/// While one exists, `ipc_send` on this thread does not wait for a peer whose queue is full. A worker delivers such
/// messages instead, in their order, and the send counts as done. Scopes may nest.
class IpcNoWait {
public:
    IpcNoWait();
    ~IpcNoWait();
    IpcNoWait(const IpcNoWait&) = delete;
    IpcNoWait& operator=(const IpcNoWait&) = delete;
};
