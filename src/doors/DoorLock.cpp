#include "doors/DoorLock.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "common/Item.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"

namespace {

/// The one thread that saves the door settings in the background, if it runs, and whether a change came that it has
/// not tried to save yet.
struct BackgroundSave {
    std::mutex mutex;
    bool running = false;
    bool wanted = false;
};

/// Never destroyed: its thread may still be ending as the process exits.
BackgroundSave& TheBackgroundSave() {
    static auto* const save = new BackgroundSave;
    return *save;
}

/// The saving thread's body: it ends once the store holds every change asked for, or when the device stops.
void SaveUntilStored() {
    BackgroundSave& save = TheBackgroundSave();
    for (Duration wait = 1s;;) {
        {
            const std::lock_guard lock(save.mutex);
            save.wanted = false;
        }
        if (SaveSection(section::kDoor) == 0) {
            const std::lock_guard lock(save.mutex);
            if (!save.wanted) {
                save.running = false;
                return;
            }
            continue;  // Another change came during the save.
        }
        kt_log_err("the door settings that the device changed itself could not be stored: tried again in %lld s",
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(wait).count()));
        if (!Worker::Sleep(wait)) {
            const std::lock_guard lock(save.mutex);
            save.running = false;
            return;
        }
        wait = std::min<Duration>(2 * wait, 1min);
    }
}

}  // namespace

void SaveDoorSettingsInBackground() {
    BackgroundSave& save = TheBackgroundSave();
    {
        const std::lock_guard lock(save.mutex);
        save.wanted = true;
        if (save.running)
            return;
        save.running = true;
    }
    if (Worker::Spawn("DoorSave", SaveUntilStored))
        return;
    {
        const std::lock_guard lock(save.mutex);
        save.running = false;
    }
    // No thread can start while the device stops, and the caller must not wait for retries: one try, here.
    if (SaveSection(section::kDoor) != 0)
        kt_log_err("the door settings that the device changed itself could not be stored as the device stops");
}
