#pragma once

#include "common/Lock.h"
#include "platform/ipc/NoWait.h"

/// Holds a lock that a door needs in order to move. What is sent meanwhile does not wait for a stuck process.
class DoorLock {
public:
    explicit DoorLock(CLock& lock) : m_guard(lock) {}

private:
    IpcNoWait m_noWait;
    AutoLock m_guard;
};

/// Saves the door settings on a thread of its own, since an import may hold the store for seconds. A save that the
/// store refuses is tried again, at longer and longer waits up to a minute, until the store takes it or the device
/// stops: nothing else saves what it holds until the door settings next change. Changes that come meanwhile wait for
/// that one retry, which saves what memory holds then; a save by anyone else that stores them ends it. Any thread may
/// call it.
void SaveDoorSettingsInBackground();
