#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <bit>
#include <cstdint>
#include <string>

#include "platform/util/Descriptor.h"

inline constexpr const char* kIpcFolder = "/run/ipc";

/// What precedes the data in every datagram.
struct IpcHeader {
    uint32_t id;
    uint32_t wParam;
    uint32_t lParam;
    uint32_t length;
};
static_assert(sizeof(IpcHeader) == 16);
static_assert(std::endian::native == std::endian::little, "records travel between processes as they lie in memory");

/// The address of a peer's socket. A socket address holds only 107 characters, so a longer path is reached through
/// a descriptor of its folder.
class PeerAddress {
public:
    explicit PeerAddress(int peer);

    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Size() const { return sizeof m_address; }

private:
    Descriptor m_folder;
    sockaddr_un m_address{};
};
