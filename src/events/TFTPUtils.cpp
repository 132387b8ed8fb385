#include "events/TFTPUtils.h"

#include <arpa/inet.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "common/items/Uploads.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"

namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kBlockSize = 512;
constexpr Duration kSilenceLimit = 1s;

enum Opcode : uint8_t { kReadRequest = 1, kWriteRequest = 2, kData = 3, kAck = 4 };

using Bytes = std::vector<uint8_t>;

struct Packet {
    int opcode = 0;
    uint16_t block = 0;
    Bytes data;
};

Bytes RequestPacket(Opcode opcode, const std::string& name) {
    const std::string text = std::string{'\0', static_cast<char>(opcode)} + name + '\0' + "octet" + '\0';
    return {text.begin(), text.end()};
}

Bytes BlockPacket(Opcode opcode, uint16_t block, std::span<const uint8_t> data = {}) {
    Bytes packet{0, opcode, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
    for (const uint8_t byte : data)
        packet.push_back(byte);
    return packet;
}

/// The conversation with one server. It answers from a port of its choice; after that, nobody else is heard.
class Conversation {
public:
    explicit Conversation(const std::string& server)
        : m_server{.sin_family = AF_INET, .sin_port = htons(item::kTftpPort.Get())},
          m_isReachable(inet_pton(AF_INET, server.c_str(), &m_server.sin_addr) == 1) {}

    bool IsOpen() const { return static_cast<bool>(m_socket); }
    TFTPUtils::Result Failure() const { return m_failure; }

    void Send(const Bytes& packet) {
        if (m_isReachable) {
            sendto(m_socket.Get(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&m_server),
                   sizeof m_server);
        }
    }

    /// The server's next packet of this kind, up to the deadline. Nothing else keeps the transfer alive.
    std::optional<Packet> Await(Opcode opcode, Duration deadline) {
        while (m_failure == TFTPUtils::kDone && Worker::WaitReadable(m_socket.Get(), deadline - Clock::Uptime())) {
            if (auto packet = Receive(); packet && packet->opcode == opcode)
                return packet;
        }
        if (m_failure == TFTPUtils::kDone)
            m_failure = TFTPUtils::kTimedOut;
        kt_log_err("%s", m_failure == TFTPUtils::kTimedOut ? "timeout.." : "select error");
        return std::nullopt;
    }

private:
    std::optional<Packet> Receive() {
        uint8_t bytes[kHeaderSize + kBlockSize];
        sockaddr_in sender{};
        socklen_t size = sizeof sender;
        const ssize_t count =
            recvfrom(m_socket.Get(), bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&sender), &size);
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            m_failure = TFTPUtils::kWaitFailed;
        if (count < static_cast<ssize_t>(kHeaderSize) || !IsServer(sender))
            return std::nullopt;
        m_server.sin_port = sender.sin_port;
        m_hasAnswered = true;
        return Packet{bytes[0] << 8 | bytes[1], static_cast<uint16_t>(bytes[2] << 8 | bytes[3]),
                      Bytes(bytes + kHeaderSize, bytes + count)};
    }

    bool IsServer(const sockaddr_in& sender) const {
        return sender.sin_addr.s_addr == m_server.sin_addr.s_addr &&
               (!m_hasAnswered || sender.sin_port == m_server.sin_port);
    }

    const Descriptor m_socket{socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    sockaddr_in m_server;
    const bool m_isReachable;
    bool m_hasAnswered = false;
    TFTPUtils::Result m_failure = TFTPUtils::kDone;
};

/// The second in which the server must take the transfer a step further. Packets that repeat an earlier step, or name
/// another one, do not renew it, so that no server holds a transfer by repeating itself.
Duration NextStepDeadline() {
    return Clock::Uptime() + kSilenceLimit;
}

/// The file is sent once the server acknowledges its last block, as every other.
TFTPUtils::Result SendBlocks(Conversation& server, FILE* file) {
    uint16_t lastSent = 0;  // The request counts as block 0.
    bool sentAll = false;
    Duration deadline = NextStepDeadline();
    while (const auto ack = server.Await(kAck, deadline)) {
        if (ack->block != lastSent)
            continue;
        if (sentAll)
            return TFTPUtils::kDone;
        uint8_t block[kBlockSize];
        const size_t count = fread(block, 1, sizeof block, file);
        if (ferror(file))
            return TFTPUtils::kFileFailed;
        server.Send(BlockPacket(kData, ++lastSent, {block, count}));
        deadline = NextStepDeadline();
        sentAll = count < kBlockSize;
    }
    return server.Failure();
}

bool Append(FILE* file, const Bytes& data) {
    return data.empty() || (fwrite(data.data(), data.size(), 1, file) == 1 && fflush(file) == 0);
}

TFTPUtils::Result ReceiveBlocks(Conversation& server, FILE* file) {
    uint16_t lastStored = 0;
    Duration deadline = NextStepDeadline();
    while (const auto packet = server.Await(kData, deadline)) {
        kt_log_debug("block:%d\n", packet->block);
        const bool isNext = packet->block == static_cast<uint16_t>(lastStored + 1);
        if (isNext && !Append(file, packet->data))
            return TFTPUtils::kFileFailed;
        if (isNext) {
            ++lastStored;
            deadline = NextStepDeadline();
        }
        if (packet->block == lastStored)
            server.Send(BlockPacket(kAck, lastStored));
        if (isNext && packet->data.size() < kBlockSize) {
            kt_log_debug("recv end..");
            return TFTPUtils::kDone;
        }
    }
    return server.Failure();
}

}  // namespace

TFTPUtils::Result TFTPUtils::SendFile(const std::string& server, const std::string& localPath,
                                      const std::string& remoteName) {
    const File file = OpenRegularFile(localPath);
    if (!file) {
        kt_log_err("open %s fail\n", localPath.c_str());
        return kFileFailed;
    }
    Conversation conversation(server);
    if (!conversation.IsOpen())
        return kNoSocket;
    conversation.Send(RequestPacket(kWriteRequest, remoteName));
    return SendBlocks(conversation, file.get());
}

TFTPUtils::Result TFTPUtils::GetFile(const std::string& server, const std::string& remoteName,
                                     const std::string& localPath) {
    RemoveFile(localPath);
    const File file = OpenFile(localPath, "wbe");
    if (!file) {
        kt_log_err("carete %s fail\n", localPath.c_str());
        return kFileFailed;
    }
    Conversation conversation(server);
    if (!conversation.IsOpen())
        return kNoSocket;
    const Bytes request = RequestPacket(kReadRequest, remoteName);
    dump_hex(request);
    conversation.Send(request);
    const Result result = ReceiveBlocks(conversation, file.get());
    if (result == kTimedOut)
        kt_log_err("send file timeout:%s\n", localPath.c_str());
    return result;
}

void dump_hex(std::span<const uint8_t> bytes) {
    constexpr size_t kBytesPerLine = 8;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        line += Format("0x%02x ", bytes[i]);
        if ((i + 1) % kBytesPerLine == 0 || i + 1 == bytes.size())
            kt_log_debug("%s", std::exchange(line, {}).c_str());
    }
}
