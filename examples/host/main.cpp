// The least that a host must do: give the device a root, start the library, feed it ticks and messages, and stop it.
// This one opens door 1 by a message, and stops when the relay has switched.

#include <cstdio>

#include "common/Message.h"
#include "common/messages/Door.h"
#include "core/Control.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/ipc/Listener.h"
#include "platform/util/Files.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

namespace {

void PostIncoming(const IpcMessage& message) {
    CControl::GetInstance()->AddExternalMsg(message.id, message.wParam, message.lParam, message.data.data(),
                                            static_cast<int>(message.data.size()));
}

void TickUntilTheDoorIsOpen() {
    while (Worker::Sleep(200ms)) {
        set_quitflag(devctrl_get_relay(0));
        PostToLoop(MSG_TIMER, kBaseTick);
    }
}

}  // namespace

int main(int argc, char** argv) {
    SetDeviceRoot(argc == 2 ? argv[1] : "");
    if (const std::string error = cfg_open(); !error.empty()) {
        std::fprintf(stderr, "usage: small-host ROOT\n%s\n", error.c_str());
        return 1;
    }
    CControl* control = CControl::GetInstance();
    IpcListener listener;
    listener.Start(peer::kPhone, PostIncoming);
    control->Init(nullptr, 132, 64);
    Worker::Spawn("BaseTick", TickUntilTheDoorIsOpen);

    PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0);
    control->Run();
    std::puts("door 1 is open");

    Worker::StopAll();
    ReleaseAllSingletons();
    CControl::ReleaseInstance();
    cfg_close();
}
