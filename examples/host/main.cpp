// The least that a host must do: give the device a root, start the library, feed it ticks and messages, and stop it.
// This one opens door 1 by a message, and stops when the relay has switched.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

/// One process at a time may run on a root. The lock goes with the process, so one that was killed leaves nothing
/// to clear up; doorphone-host takes the same lock.
int ClaimRoot() {
    constexpr const char* kLockPath = "/run/doorphone.lock";
    if (!TouchFile(kLockPath, kOwnerOnly))
        return -1;
    const int lock = open(DevicePath(kLockPath).c_str(), O_RDWR | O_CLOEXEC);
    if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        return -1;
    }
    return lock;
}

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
    if (argc != 2 || argv[1][0] == '\0') {
        std::fputs("usage: small-host ROOT\n", stderr);
        return 2;
    }
    SetDeviceRoot(argv[1]);
    if (ClaimRoot() < 0) {
        std::fprintf(stderr, "another process is running on the root %s, or it cannot be written\n", argv[1]);
        return 1;
    }
    if (const std::string error = cfg_open(); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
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
