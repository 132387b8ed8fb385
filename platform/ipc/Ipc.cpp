#include "platform/ipc/Ipc.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "platform/ipc/Datagram.h"
#include "platform/ipc/NoWait.h"
#include "platform/util/Files.h"
#include "platform/util/Hook.h"
#include "platform/util/JobThread.h"
#include "platform/util/Log.h"
#include "platform/util/Singleton.h"
#include "platform/util/Sync.h"
#include "platform/util/Text.h"

namespace {

/// How long a peer with a full queue may hold up a sender. The kernel counts it, since the peer is outside the
/// device's clock.
constexpr timeval kSendTimeout{.tv_sec = 0, .tv_usec = 50'000};
constexpr size_t kLongestBacklog = 256;

thread_local int noWaitScopes = 0;

Hook<int, const IpcMessage&>& Observer() {
    static Hook<int, const IpcMessage&> observer;
    return observer;
}

Hook<Broadcast, uint32_t>& BroadcastObserver() {
    static Hook<Broadcast, uint32_t> observer;
    return observer;
}

std::vector<uint8_t> Encode(const IpcMessage& message) {
    const IpcHeader header{message.id, message.wParam, message.lParam, static_cast<uint32_t>(message.data.size())};
    std::vector<uint8_t> datagram(sizeof header + message.data.size());
    std::memcpy(datagram.data(), &header, sizeof header);
    std::copy(message.data.begin(), message.data.end(), datagram.begin() + sizeof header);
    return datagram;
}

/// Returns 0 or the error number.
int Transmit(int peer, const std::vector<uint8_t>& datagram, int flags = 0) {
    const PeerAddress address(peer);
    const Descriptor sender(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    setsockopt(sender.Get(), SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof kSendTimeout);
    const ssize_t sent =
        sendto(sender.Get(), datagram.data(), datagram.size(), MSG_NOSIGNAL | flags, address.Get(), address.Size());
    return sent >= 0 ? 0 : errno;
}

bool CheckDelivery(int peer, uint32_t id, int error) {
    if (error == 0)
        return true;
    const bool isAbsent = error == ENOENT || error == ECONNREFUSED;
    (isAbsent ? kt_log_debug : kt_log_warn)("[%s-%s-%d] message %#x did not reach peer %d: %s", KT_HERE, id, peer,
                                            std::strerror(error));
    return false;
}

/// Waits for full peers on behalf of the senders that must not.
class Backlog : public Singleton<Backlog> {
public:
    /// Returns 0 when the message is delivered or queued, else the error number.
    int Send(int peer, const IpcMessage& message) {
        Letter letter{peer, message.id, Encode(message)};
        const std::lock_guard lock(m_mutex);
        const int error = m_waiting[peer] > 0 ? EAGAIN : Transmit(peer, letter.datagram, MSG_DONTWAIT);
        if (error != EAGAIN)
            return error;
        m_thread.Start("IpcBacklog", [this](Letter& next) { Forward(next); });
        if (!m_thread.IsRunning() || !m_thread.Add(std::move(letter)))
            return EAGAIN;
        ++m_waiting[peer];
        return 0;
    }

private:
    struct Letter {
        int peer;
        uint32_t id;
        std::vector<uint8_t> datagram;
    };

    void Forward(const Letter& letter) {
        CheckDelivery(letter.peer, letter.id, Transmit(letter.peer, letter.datagram));
        const std::lock_guard lock(m_mutex);
        --m_waiting[letter.peer];
    }

    /// Held while a letter is handed to the worker, which may wait, so the clock must know it.
    Mutex m_mutex;
    std::map<int, int> m_waiting;  ///< By peer.
    JobThread<Letter> m_thread{kLongestBacklog};
};

bool Deliver(int peer, const IpcMessage& message) {
    const int error = noWaitScopes > 0 ? Backlog::GetInstance()->Send(peer, message) : Transmit(peer, Encode(message));
    return CheckDelivery(peer, message.id, error);
}

uint32_t MessageIdOf(Broadcast kind) {
    if (kind == Broadcast::ConfigChanged)
        return kIpcConfigChanged;
    return kind == Broadcast::StatusChanged ? kIpcStatusChanged : kIpcReboot;
}

}  // namespace

IpcNoWait::IpcNoWait() {
    ++noWaitScopes;
}

IpcNoWait::~IpcNoWait() {
    --noWaitScopes;
}

PeerAddress::PeerAddress(int peer) {
    m_address.sun_family = AF_UNIX;
    if (CopyText(m_address.sun_path, DevicePath(ipc_socket_path(peer))))
        return;
    m_folder = Descriptor(open(DevicePath(kIpcFolder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    CopyText(m_address.sun_path, Format("/proc/self/fd/%d/%d.sock", m_folder.Get(), peer));
}

std::string ipc_socket_path(int peer) {
    return Format("%s/%d.sock", kIpcFolder, peer);
}

int ipc_send(int peer, uint32_t id, uint32_t wParam, uint32_t lParam, const void* data, size_t length) {
    if (length > kIpcMaxData) {
        kt_log_err("[%s-%s-%d] message %#x to peer %d is too long: %zu bytes", KT_HERE, id, peer, length);
        return -1;
    }
    const IpcMessage message{id, wParam, lParam, {static_cast<const uint8_t*>(data), data ? length : 0}};
    Observer()(peer, message);
    return Deliver(peer, message) ? 0 : -1;
}

int ipc_broadcast(Broadcast kind, uint32_t id) {
    const IpcMessage message{.id = MessageIdOf(kind), .wParam = id};
    // This process has no use for its own status and reboot notices.
    const bool comesBack = kind == Broadcast::ConfigChanged;
    int result = 0;
    for (const std::string& name : ListFolder(kIpcFolder)) {
        const int peer = ToInt(name);
        if (!name.ends_with(".sock") || (peer == peer::kPhone && !comesBack))
            continue;
        if (!Deliver(peer, message) && peer == peer::kPhone)
            result = -1;
    }
    BroadcastObserver()(kind, id);
    return result;
}

void ipc_set_observer(IpcObserver observer) {
    Observer().Set(std::move(observer));
}

void ipc_set_broadcast_observer(std::function<void(Broadcast, uint32_t)> observer) {
    BroadcastObserver().Set(std::move(observer));
}
