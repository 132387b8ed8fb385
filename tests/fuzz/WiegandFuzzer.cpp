#include "common/items/Readers.h"
#include "fuzz/FuzzTarget.h"
#include "platform/device/Device.h"
#include "platform/device/SimulatedBoard.h"

namespace {

/// The last is unknown.
constexpr int kWiegandTypes[] = {0, 1, 2, 3, 10, 4};
/// Past the last display mode, so that an unknown one is tried too.
constexpr uint32_t kDisplayModes = 10;

std::string_view TakeText(FuzzInput& input) {
    return input.Bytes(input.Number(1) % 80);
}

/// The port's whole card format, and how its numbers are shown, as the web server may set them.
void TakeFormat(FuzzInput& input, int port) {
    item::kWiegandType[port].Set(kWiegandTypes[input.Number(1) % std::size(kWiegandTypes)]);
    item::kCardDisplayMode[port].Set(static_cast<int>(input.Number(1) % kDisplayModes));
    const uint32_t flags = input.Number(1);
    item::kWiegandReverseOrder[port].Set(flags & 1);
    item::kWiegandIgnoreFacilityCode[port].Set(flags >> 1 & 1);
    item::kCustomWiegandEvenCheck[port].Set(flags >> 2 & 1);
    item::kCustomWiegandOddCheck[port].Set(flags >> 3 & 1);
    item::kCustomWiegandDisplayMode[port].Set(flags >> 4 & 1);
    item::kCustomWiegandBits[port].Set(static_cast<int>(input.Number(1)));
    item::kCustomWiegandCardBegin[port].Set(static_cast<int>(input.Number(1)));
    item::kCustomWiegandCardEnd[port].Set(static_cast<int>(input.Number(1)));
    item::kCustomWiegandEvenMask[port].Set(TakeText(input));
    item::kCustomWiegandOddMask[port].Set(TakeText(input));
}

}  // namespace

void Prepare() {}

/// A format for one reader port, then frames of any length on it.
void Feed(FuzzedDevice& device, FuzzInput input) {
    const int port = static_cast<int>(input.Number(1) % kReaderPortCount);
    TakeFormat(input, port);
    SaveAndAnnounceSection(item::kWiegandType[port].section);
    device.Advance(0s);
    for (int count = 0; count < 4 && !input.AtEnd(); ++count) {
        const int bits = static_cast<int>(input.Number(1));
        const std::string_view frame = input.Bytes(input.Number(1) % (rfid_data_t::kFrameBytes + 1));
        board::SendCardFrame(port, {reinterpret_cast<const uint8_t*>(frame.data()), frame.size()}, bits);
        device.Advance(200ms);
    }
}
