#include "platform/ipc/Listener.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/ipc/Datagram.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

IpcListener::~IpcListener() {
    m_thread.Stop();
    if (m_socket)
        RemoveFile(ipc_socket_path(m_peer));
}

bool IpcListener::Start(int peer, Handler handler) {
    // The folder's mode is the access control: only the device's own processes may send.
    if (!MakeFolders(kIpcFolder) || chmod(DevicePath(kIpcFolder).c_str(), S_IRWXU) != 0)
        return false;
    RemoveFile(ipc_socket_path(peer));
    const PeerAddress address(peer);
    Descriptor bound(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!bound || bind(bound.Get(), address.Get(), address.Size()) != 0)
        return false;

    m_peer = peer;
    m_handler = std::move(handler);
    m_socket = std::move(bound);
    m_buffer.resize(sizeof(IpcHeader) + kIpcMaxData);
    return m_thread.Start("IpcListener", [this] {
        while (Worker::WaitReadable(m_socket.Get())) {
            const std::lock_guard lock(m_receiving);
            ReceiveOne();
            m_received.NotifyAll();
        }
    });
}

bool IpcListener::WaitUntilIdle(Duration timeout) {
    const std::lock_guard lock(m_receiving);
    const auto isIdle = [this] { return !Worker::WaitReadable(m_socket.Get(), 0s); };
    return m_received.Wait(m_receiving, isIdle, timeout);
}

void IpcListener::ReceiveOne() {
    const ssize_t received = recv(m_socket.Get(), m_buffer.data(), m_buffer.size(), MSG_TRUNC);
    if (received < 0)
        return;
    const auto size = static_cast<size_t>(received);
    if (size < sizeof(IpcHeader) || size > m_buffer.size()) {
        kt_log_err("[%s-%s-%d] dropped a datagram of %zu bytes: too %s", KT_HERE, size,
                   size < sizeof(IpcHeader) ? "short" : "long");
        return;
    }
    IpcHeader header{};
    std::memcpy(&header, m_buffer.data(), sizeof header);
    const auto data = std::span(m_buffer).subspan(sizeof header, size - sizeof header);
    if (header.length != data.size()) {
        kt_log_err("[%s-%s-%d] dropped a datagram of message %#x: it claims %u bytes of data and has %zu", KT_HERE,
                   header.id, header.length, data.size());
        return;
    }
    m_handler({header.id, header.wParam, header.lParam, data});
}
