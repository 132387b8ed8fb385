#pragma once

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

/// Saves the door settings on a thread of its own, since an import may hold the store for seconds.
inline void SaveDoorSettingsInBackground() {
    if (!Worker::Spawn("DoorSave", [] { SaveSection(section::kDoor); }))
        SaveSection(section::kDoor);
}
