#include "common/items/Access.h"
#include "common/items/Readers.h"
#include "fuzz/FuzzTarget.h"
#include "platform/device/Rs485.h"
#include "platform/device/SimulatedBoard.h"
#include "support/FakeReader.h"

namespace {

/// Port A is plain and port B is secure.
struct Wire {
    explicit Wire(bool secure) : reader(1, secure), bus({&reader}) {}

    FakeReader reader;
    FakeBus bus;
};

Wire& WireAt(uint32_t port) {
    static Wire wires[] = {Wire(false), Wire(true)};
    return wires[port % std::size(wires)];
}

}  // namespace

void Prepare() {
    for (const int port : {0, 1}) {
        item::kReaderPortMode[port].Set(1);
        item::kOsdpSecureChannel[port].Set(port);
        item::kOsdpAddress[port * kOsdpReadersPerPort].Set(1);
        item::kOsdpDoorMask[port * kOsdpReadersPerPort].Set(0x80);
        board::AttachRs485(port, WireAt(port).bus.Device());
        WireAt(port).reader.PowerCycle();
        WireAt(port).reader.news.clear();
        WireAt(port).bus.Start();
    }
}

/// Each step puts bytes on the wire as they are, or has the reader wrap them in a reply that passes every check.
void Feed(FuzzedDevice& device, FuzzInput input) {
    for (int count = 0; count < 4 && !input.AtEnd(); ++count) {
        const uint32_t choice = input.Number(1);
        const auto code = static_cast<osdp::Code>(input.Number(1));
        const std::string_view text = input.Bytes(input.Number(1));
        const ByteVector bytes(text.begin(), text.end());
        if (choice & 2)
            WireAt(choice).bus.Inject(bytes);
        else if (bytes.size() <= 200)  // So that it fits a frame.
            WireAt(choice).reader.news.push_back({code, bytes});
        device.Advance(300ms);
    }
}
