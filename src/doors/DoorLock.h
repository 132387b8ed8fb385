#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

#include "common/Item.h"
#include "common/Lock.h"
#include "platform/ipc/NoWait.h"
#include "platform/util/Clock.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"

/// Holds a lock that a door needs in order to move. What is sent meanwhile does not wait for a stuck process.
class DoorLock {
public:
    explicit DoorLock(CLock& lock) : m_guard(lock) {}

private:
    IpcNoWait m_noWait;
    AutoLock m_guard;
};

/// Saves the door settings on a thread of its own, since an import may hold the store for seconds, and then calls
/// `onStored` once they are stored. A save that the store refuses is tried again, at longer and longer waits up to a
/// minute, until the store takes it or the device stops: nothing else saves what it holds until the door settings
/// next change.
inline void SaveDoorSettingsInBackground(std::function<void()> onStored = {}) {
    const auto save = [onStored = std::move(onStored)] {
        for (Duration wait = 1s; SaveSection(section::kDoor) != 0; wait = std::min<Duration>(2 * wait, 1min)) {
            kt_log_err("the door settings that the device changed itself could not be stored: tried again in %lld s",
                       static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(wait).count()));
            if (!Worker::Sleep(wait))
                return;
        }
        if (onStored)
            onStored();
    };
    if (!Worker::Spawn("DoorSave", save))
        save();
}
