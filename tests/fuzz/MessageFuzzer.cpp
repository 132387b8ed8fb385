#include <string>

#include "common/items/Account.h"
#include "common/items/Management.h"
#include "fuzz/FuzzTarget.h"

namespace {

/// The ranges of 256 ids that the device knows.
constexpr uint32_t kIdRanges[] = {0x10000, 0x20000, 0x30000,  0x40000,  0x41000, 0x50000, 0x51000,
                                  0x52000, 0x53000, 0x54000,  0x60000,  0x61000, 0x70000, 0x80000,
                                  0xa0000, 0xa1000, 0x170000, 0x240000, 0xf00000};

/// Mostly small, as real parameters are.
uint32_t TakeParameter(FuzzInput& input) {
    const uint32_t first = input.Number(1);
    return first == UINT8_MAX ? input.Number(4) : first;
}

/// As the console's `msg` has it: a size, and fields written into that many zero bytes.
std::string TakeData(FuzzInput& input) {
    std::string data(input.Number(2) % 4096, '\0');
    for (uint32_t fields = input.Number(1) % 8; fields > 0 && !data.empty(); --fields) {
        const size_t offset = input.Number(2) % data.size();
        input.Bytes(input.Number(1)).copy(&data[offset], data.size() - offset);
    }
    return data;
}

}  // namespace

void Prepare() {
    item::kConnectMode.Set(kConnectCloud);
    item::kAccountEnable[0].Set(1);
    item::kRegistrationState[0].Set(kAccountRegistered);
}

void Feed(FuzzedDevice& device, FuzzInput input) {
    for (int count = 0; count < 16 && !input.AtEnd(); ++count) {
        const uint32_t range = kIdRanges[input.Number(1) % std::size(kIdRanges)];
        const uint32_t id = range | input.Number(1);
        const uint32_t wParam = TakeParameter(input);
        const uint32_t lParam = TakeParameter(input);
        device.Receive(id, wParam, lParam, TakeData(input));
    }
    device.Advance(200ms);
}
