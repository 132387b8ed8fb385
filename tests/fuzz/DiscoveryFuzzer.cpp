#include <arpa/inet.h>

#include "common/items/DoorSettings.h"
#include "common/items/Management.h"
#include "common/items/Status.h"
#include "fuzz/FuzzTarget.h"
#include "management/UdpDiscover.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Worker.h"

namespace {

sockaddr_in g_device;

sockaddr* AsGeneric(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

}  // namespace

void Prepare() {
    item::kDiscoveryMode.Set(1);
    item::kCurrentIpAddress.Set("127.0.0.1");
    for (const TextItem& part : {item::kLocationCommunity, item::kLocationBuilding, item::kLocationUnit,
                                 item::kLocationFloor, item::kLocationRoom, item::kLocationDevice})
        part.Set("1");

    const auto listening = std::make_shared<Descriptor>(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0));
    g_device = {.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof g_device;
    if (bind(listening->Get(), AsGeneric(g_device), size) != 0 ||
        getsockname(listening->Get(), AsGeneric(g_device), &size) != 0)
        std::abort();
    Worker::Spawn("Discovery", [listening] { RecvThread(listening->Get()); });
}

void Feed(FuzzedDevice& device, FuzzInput input) {
    const Descriptor sender(socket(AF_INET, SOCK_DGRAM, 0));
    sendto(sender.Get(), input.Rest().data(), input.Rest().size(), 0, AsGeneric(g_device), sizeof g_device);
    device.Advance(10ms);
}
