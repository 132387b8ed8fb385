#include "management/UdpDiscover.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <string>

#include "common/items/DoorSettings.h"
#include "common/items/Status.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"

namespace {

constexpr size_t kMaxRequestLength = 1023;
constexpr int kMinIdLength = 10;
constexpr int kMaxIdLength = 63;
constexpr size_t kPaddedIdLength = 11;

std::string RightAligned(std::string_view text, size_t width) {
    return std::string(width - std::min(width, text.size()), ' ').append(text);
}

/// One part of the location code. While it is not set, it is all zeros.
struct Piece {
    TextItem item;
    size_t width;

    std::string Stored() const { return item.GetOr(std::string(width, '0')); }
    std::string Padded() const { return RightAligned(Stored(), width); }
};

constexpr Piece kCommunity{item::kLocationCommunity, 2};
constexpr Piece kBuilding{item::kLocationBuilding, 3};
constexpr Piece kUnit{item::kLocationUnit, 2};
constexpr Piece kFloor{item::kLocationFloor, 2};
constexpr Piece kRoom{item::kLocationRoom, 2};

/// The id that a well-formed request looks for.
std::optional<std::string_view> RequestedId(std::string_view request) {
    constexpr std::string_view kIdOpen = "<id>";
    constexpr std::string_view kIdClose = "</id>";
    constexpr std::pair<std::string_view, const char*> kRequiredParts[] = {
        {"<active>discover</active>", "pszDiscover is NULL."},
        {"<type>req</type>", "pszType is NULL."},
        {kIdOpen, "pszIDFrom is NULL."},
        {kIdClose, "pszIDEnd is NULL."},
    };
    for (const auto& [part, complaint] : kRequiredParts) {
        if (!Contains(request, part)) {
            kt_log_debug("%s", complaint);
            return std::nullopt;
        }
    }

    const size_t begin = request.find(kIdOpen) + kIdOpen.size();
    const int length = static_cast<int>(request.find(kIdClose)) - static_cast<int>(begin);
    if (length < kMinIdLength || length > kMaxIdLength) {
        kt_log_debug("UDP DISCOVER failed nIDLen=%d.", length);
        return std::nullopt;
    }
    return request.substr(begin, length);
}

bool IsOwnLocation(std::string_view id) {
    const std::string padded = RightAligned(id, kPaddedIdLength);
    size_t position = 0;
    for (const Piece& piece : {kCommunity, kBuilding, kUnit, kFloor, kRoom}) {
        const std::string asked = padded.substr(position, piece.width);
        position += piece.width;
        if (const std::string own = piece.Padded(); asked != own) {
            kt_log_debug("UDP DISCOVER asks for \"%s\", this is \"%s\".", asked.c_str(), own.c_str());
            return false;
        }
    }
    return true;
}

std::string Answer(const std::string& ownAddress) {
    const std::string url =
        "sip:" + kBuilding.Stored() + kUnit.Padded() + kFloor.Padded() + kRoom.Padded() + '@' + ownAddress;
    return Format("<event>\n\t<active>discover</active>\n\t<type>ack</type>\n\t<url>%s</url>\n</event>", url.c_str());
}

std::string DottedAddress(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

void ServeRequest(int socket) {
    char request[kMaxRequestLength + 1] = "";
    sockaddr_in sender{};
    socklen_t senderSize = sizeof sender;
    auto* senderAddress = reinterpret_cast<sockaddr*>(&sender);
    const ssize_t received = recvfrom(socket, request, kMaxRequestLength, MSG_DONTWAIT, senderAddress, &senderSize);
    kt_log_debug("Recv Udp Discover %d Bytes.", static_cast<int>(received));

    const std::optional<std::string_view> id = RequestedId(request);
    if (!id)
        return;
    const std::string ownAddress = item::kCurrentIpAddress.GetOr("0.0.0.0");
    if (DottedAddress(sender) == ownAddress) {
        kt_log_debug("RECV own multicast.");
    } else if (IsOwnLocation(*id)) {
        const std::string answer = Answer(ownAddress);
        if (sendto(socket, answer.data(), answer.size(), MSG_DONTWAIT, senderAddress, senderSize) < 0)
            kt_log_err("sendto ack to UdpDiscover failed.");
    }
}

bool JoinGroup(int socket) {
    ip_mreq membership{};
    inet_pton(AF_INET, kDiscoveryGroup, &membership.imr_multiaddr);
    return setsockopt(socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0;
}

bool BindToAnyAddress(int socket, int port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    return bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

}  // namespace

int CUdpDiscover::StartListen(const char* address, int port) {
    if (!address || port < 0 || port > std::numeric_limits<uint16_t>::max()) {
        kt_log_err("[%s-%d]: Bad parameters", __func__, __LINE__);
        return -1;
    }

    Descriptor listener(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!listener)
        kt_log_err("[%s-%d]: Create socket failed", __func__, __LINE__);
    else if (SetPortReused(listener.Get(), 1) != 0)
        kt_log_err("[%s-%d]: Reused port %d failed", __func__, __LINE__, port);
    else if (!JoinGroup(listener.Get()))
        kt_log_err("setsockopt:IP_ADD_MEMBERSHIP : %s", strerror(errno));
    else if (!BindToAnyAddress(listener.Get(), port))
        kt_log_err("[%s-%d]: Bind failed", __func__, __LINE__);
    else if (SetLoop(listener.Get(), 1) != 0)
        kt_log_err("[%s-%d]: SetLoop failed", __func__, __LINE__);
    else
        return listener.Release();
    return -1;
}

int CUdpDiscover::CloseListen(int socket) {
    if (socket < 0)
        kt_log_err("[%s-%d]: Bad parameters", __func__, __LINE__);
    else if (close(socket) != 0)
        kt_log_err("[%s-%d]: Close socket failed", __func__, __LINE__);
    else
        return 0;
    return -1;
}

void RecvThread(int socket) {
    if (socket < 1)
        return;
    while (!Worker::StopRequested())
        if (Worker::WaitReadable(socket, 2s))
            ServeRequest(socket);
}

int SetPortReused(int socket, int on) {
    if (socket < 0)
        kt_log_err("[%s-%d]: Bad parameters", __func__, __LINE__);
    else if (setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        kt_log_err("[%s-%d]: Set reused failed", __func__, __LINE__);
    else
        return 0;
    return -1;
}

int SetLoop(int socket, int on) {
    const auto value = static_cast<uint8_t>(on);
    if (socket < 0 || (on != 0 && on != 1))
        kt_log_err("[%s-%d]: Bad parameters", __func__, __LINE__);
    else if (const int result = setsockopt(socket, IPPROTO_IP, IP_MULTICAST_LOOP, &value, sizeof value); result != 0)
        kt_log_err("[%s-%d]: setsockopt failed, ret %d", __func__, __LINE__, result);
    else
        return 0;
    return -1;
}
