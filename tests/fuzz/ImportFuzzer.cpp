#include "common/messages/Door.h"
#include "fuzz/FuzzTarget.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/util/Files.h"

namespace {

// Where the web server leaves the files, before it asks for their import.
constexpr const char* kUserFile = "/data/UserData/User.xml";
constexpr const char* kCardFile = "/tmp/tmpICKey.xml";

}  // namespace

void Prepare() {}

/// The input is offered as the web server's user file and as its card file, line by line, and then put to use.
void Feed(FuzzedDevice& device, FuzzInput input) {
    WriteFile(kUserFile, input.Rest());
    device.Receive(MSG_CTRL_DOORPHONE_IMPORT_USER, 0, 0, {});
    WriteFile(kCardFile, input.Rest());
    device.Receive(MSG_CTRL_DOORPHONE_IMPORT_CARD, 0, 0, {});
    constexpr uint8_t kSampleCard[] = {0x12, 0x34, 0x56};
    board::SendCardFrame(0, kSampleCard, 26);
    device.Advance(500ms);
}
