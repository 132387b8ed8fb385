#include <arpa/inet.h>

#include "common/items/Uploads.h"
#include "events/TFTPControl.h"
#include "events/TFTPUtils.h"
#include "fuzz/FuzzTarget.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Files.h"
#include "platform/util/Worker.h"

namespace {

constexpr const char* kPicture = "/tmp/fuzzed.jpg";
constexpr size_t kLongestPicture = 2048;

sockaddr* AsGeneric(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

/// A server on loopback: the port that takes requests, and another that it may answer from.
struct Server {
    Server() {
        for (const Descriptor& end : ends) {
            sockaddr_in own{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
            socklen_t size = sizeof own;
            if (bind(end.Get(), AsGeneric(own), size) != 0 || getsockname(end.Get(), AsGeneric(own), &size) != 0)
                std::abort();
            ports.push_back(ntohs(own.sin_port));
        }
    }

    /// Reads what the device has sent, so that the server knows where it is.
    void Listen() {
        uint8_t packet[1024];
        for (const Descriptor& end : ends) {
            socklen_t size = sizeof client;
            while (recvfrom(end.Get(), packet, sizeof packet, 0, AsGeneric(client), &size) >= 0) {
            }
        }
    }

    void Answer(size_t end, std::string_view packet) {
        sendto(ends[end % std::size(ends)].Get(), packet.data(), packet.size(), 0, AsGeneric(client), sizeof client);
    }

    Descriptor ends[2] = {Descriptor(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0)),
                          Descriptor(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0))};
    std::vector<int> ports;
    sockaddr_in client{};
};

Server& TheServer() {
    static Server server;
    return server;
}

}  // namespace

void Prepare() {
    item::kTftpPort.Set(TheServer().ports[0]);
}

/// The first byte picks an upload of a picture of some length, or a download; then each packet of the input comes
/// from the server, from one of its two ports, after the device has spoken.
void Feed(FuzzedDevice& device, FuzzInput input) {
    Server& server = TheServer();
    server.Listen();
    const uint32_t choice = input.Number(1);
    Worker download;
    if (choice & 1) {
        download.Start("TftpDownload", [] { TFTPUtils::GetFile("127.0.0.1", "fuzzed.jpg", "/tmp/fuzzed-back"); });
    } else {
        WriteFile(kPicture, std::string(input.Number(2) % kLongestPicture, 'p'));
        GetTFTPControl()->AddPicData(kPicture, "fuzzed.jpg", "127.0.0.1");
    }
    device.Advance(0s);
    while (!input.AtEnd()) {
        server.Listen();
        const uint32_t end = input.Number(1);
        server.Answer(end, input.Bytes(input.Number(2) % 1024));
        device.Advance(0s);
    }
    device.Advance(2s);
}
