#include "common/items/Management.h"
#include "common/messages/Management.h"
#include "fuzz/FuzzTarget.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/util/Files.h"

void Prepare() {
    item::kConnectMode.Set(kConnectCloud);
}

/// The input is offered as every kind of JSON file, and then put to use.
void Feed(FuzzedDevice& device, FuzzInput input) {
    for (const uint32_t id :
         {MSG_D2P_SCHEDULE_INFO, MSG_D2P_ACCESS_CONTROL_META, MSG_D2P_ACCESS_CONTROL_INFO, MSG_D2P_RULE_CONFIG_FILE}) {
        WriteFile(kFuzzedFile, input.Rest());
        device.Deliver(id);
    }
    constexpr uint8_t kSampleCard[] = {0xab, 0xcd, 0xef};
    board::SendCardFrame(0, kSampleCard, 26);
    device.Advance(500ms);
}
