#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>

// Messages between the device's processes, as datagrams to "/run/ipc/<peer>.sock". Any thread may send.

namespace peer {
inline constexpr int kCamera = 1;
inline constexpr int kPhone = 2;  ///< This process.
inline constexpr int kProvisioning = 3;
inline constexpr int kWebServer = 4;
inline constexpr int kService = 5;
inline constexpr int kRegistrationWatcher = 7;
inline constexpr int kNetcast = 10;
inline constexpr int kManagement = 11;
inline constexpr int kDoorMonitor = 16;  ///< Follows tamper state, imports and the admin-card mode.
inline constexpr int kOnvif = 18;
inline constexpr int kFirstSipLine = 80;  ///< Plus the account: 0 to 2, or 16 for the direct-IP line.
}  // namespace peer

enum class Broadcast { ConfigChanged = 1, StatusChanged = 2, Reboot = 3 };

/// How a broadcast reaches the peers: under these ids, with the broadcast's own id (the section) as wParam.
inline constexpr uint32_t kIpcConfigChanged = 0x5003c;
inline constexpr uint32_t kIpcStatusChanged = 0xc0002;
inline constexpr uint32_t kIpcReboot = 0xc0003;

inline constexpr size_t kIpcMaxData = 64 * 1024;

struct IpcMessage {
    uint32_t id = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    std::span<const uint8_t> data;
};

/// Returns 0, or -1 within 100 ms when the peer is absent or does not read.
int ipc_send(int peer, uint32_t id, uint32_t wParam, uint32_t lParam, const void* data = nullptr, size_t length = 0);

template <class Record>
requires std::is_class_v<Record> && std::is_trivially_copyable_v<Record>
int ipc_send(int peer, uint32_t id, uint32_t wParam, uint32_t lParam, const Record& record) {
    return ipc_send(peer, id, wParam, lParam, &record, sizeof record);
}

/// Tells every peer that listens. For `Broadcast::ConfigChanged`, `id` is the section and this process hears it too.
int ipc_broadcast(Broadcast kind, uint32_t id = 0);

/// Sees each `ipc_send`, delivered or not, on the sending thread. It must not send.
using IpcObserver = std::function<void(int peer, const IpcMessage&)>;
void ipc_set_observer(IpcObserver observer);
void ipc_set_broadcast_observer(std::function<void(Broadcast kind, uint32_t id)> observer);

/// The device path of a peer's socket.
std::string ipc_socket_path(int peer);
