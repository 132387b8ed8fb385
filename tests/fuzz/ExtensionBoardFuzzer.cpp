#include "common/items/Access.h"
#include "common/items/Readers.h"
#include "fuzz/FuzzTarget.h"
#include "platform/device/Rs485.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/device/SimulatedExtensionBoard.h"
#include "platform/util/Files.h"
#include "platform/util/Worker.h"
#include "readers/RS485Control.h"
#include "support/FakeReader.h"

namespace {

/// Byte for byte, as the status reply lays them out.
constexpr size_t kStatusBytes = sizeof(ExtensionBoardStatus);

FakeBus& Link() {
    static FakeBus line{{}};
    return line;
}

ExtensionBoardStatus TakeStatus(FuzzInput& input) {
    ExtensionBoardStatus status{};
    const std::string_view bytes = input.Bytes(kStatusBytes);
    bytes.copy(reinterpret_cast<char*>(&status), bytes.size());
    return status;
}

std::vector<uint8_t> TakeFrame(FuzzInput& input) {
    const std::string_view bytes = input.Bytes(input.Number(1));
    return {bytes.begin(), bytes.end()};
}

}  // namespace

/// The board's reader ports carry OSDP, so that what they deliver reaches the control panel.
void Prepare() {
    for (const int port : {2, 3}) {
        item::kReaderPortMode[port].Set(1);
        item::kOsdpAddress[port * kOsdpReadersPerPort].Set(1);
        item::kOsdpDoorMask[port * kOsdpReadersPerPort].Set(0x80);
    }
    board::WithExtension([](board::Extension& extension) { extension = {.pluggedIn = true}; });
    board::AttachRs485(2, Link().Device());
    Worker::Spawn("RS485ExtendRun", [] { GetRS485Control()->OnExtendRS485Run(); });
    TouchFile("/tmp/extend_board");
}

/// Each step is the board's next status reply and what its two reader ports have received; a board that stops
/// answering now and then is part of the input.
void Feed(FuzzedDevice& device, FuzzInput input) {
    for (int count = 0; count < 4 && !input.AtEnd(); ++count) {
        const uint32_t choice = input.Number(1);
        const ExtensionBoardStatus status = TakeStatus(input);
        std::vector<uint8_t> frames[] = {TakeFrame(input), TakeFrame(input)};
        board::WithExtension([&](board::Extension& extension) {
            extension.pluggedIn = (choice & 1) == 0;
            extension.status = status;
            for (size_t port = 0; port < std::size(frames); ++port)
                extension.ports[port].received = std::move(frames[port]);
        });
        device.Advance(600ms);
    }
}
