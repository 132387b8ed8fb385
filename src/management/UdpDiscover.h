#pragma once

#include "platform/util/Singleton.h"

inline constexpr const char* kDiscoveryGroup = "238.9.9.1";

/// Lets other devices find this one by its location code. The host opens the socket, runs `RecvThread` on a worker of
/// its own, and closes the socket when that worker has ended.
class CUdpDiscover : public Singleton<CUdpDiscover> {
public:
    void Init() {}

    /// A socket in the discovery group, bound to all local addresses whatever `address` says; or -1.
    int StartListen(const char* address, int port);
    int CloseListen(int socket);
};

/// Answers the requests that reach the socket until the calling worker is asked to stop.
void RecvThread(int socket);

int SetPortReused(int socket, int on);
int SetLoop(int socket, int on);
