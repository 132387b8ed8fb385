#include "common/messages/Door.h"
#include "fuzz/FuzzTarget.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/util/Files.h"

namespace {

/// Where the web server leaves a file, and how it then asks for its import.
struct Import {
    const char* path;
    uint32_t request;
};
constexpr Import kImports[] = {
    {"/data/UserData/User.xml", MSG_CTRL_DOORPHONE_IMPORT_USER},
    {"/tmp/tmpICKey.xml", MSG_CTRL_DOORPHONE_IMPORT_CARD},
    {"/tmp/tmpDoorLog.xml", MSG_CTRL_DOORPHONE_IMPORT_DOOR_LOG},
};

}  // namespace

void Prepare() {}

/// The input is offered as the web server's user, card and door-history file, and then put to use. Only a document of
/// an import's own root passes its first check, so the corpus holds one of each.
void Feed(FuzzedDevice& device, FuzzInput input) {
    for (const Import& import : kImports) {
        WriteFile(import.path, input.Rest());
        device.Receive(import.request, 0, 0, {});
    }
    constexpr uint8_t kSampleCard[] = {0x12, 0x34, 0x56};
    board::SendCardFrame(0, kSampleCard, 26);
    device.Advance(500ms);
}
