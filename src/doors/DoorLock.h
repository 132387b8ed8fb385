#pragma once

#include <functional>

#include "common/Item.h"
#include "common/Lock.h"
#include "platform/ipc/NoWait.h"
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
/// `onStored` if they were stored.
inline void SaveDoorSettingsInBackground(std::function<void()> onStored = {}) {
    const auto save = [onStored = std::move(onStored)] {
        if (SaveSection(section::kDoor) == 0 && onStored)
            onStored();
    };
    if (!Worker::Spawn("DoorSave", save))
        save();
}
