#pragma once

#include <map>

#include "platform/config/Users.h"
#include "platform/util/Sync.h"
#include "platform/util/Worker.h"

class Database;

/// The users' anti-passback areas that passes have flipped and the disk may not hold yet. A flip must not keep the
/// loop that moves relays waiting on the disk, so it is kept here, laid over every user that is read, and written by
/// a worker: one forced write for all of a moment's flips. Every write to the configuration store writes them first,
/// so that no later change of a user is overtaken; once the worker has stopped, a flip is written at once. Any thread
/// may call it.
class PendingAreas {
public:
    static PendingAreas& Instance();

    /// The user's area, as read through to the store from now on. Returns 0, or -1 when it had to be written at once
    /// and could not.
    int Set(int id, int area);
    /// Taken before a read of the store, so that a flip written meanwhile is seen in one or the other.
    std::map<int, int> Snapshot();
    static void LayOver(const std::map<int, int>& areas, USER_DATA_T* users);
    /// Writes them at once. Returns 0 or -1.
    int Flush();
    /// The store was erased, and the users with it.
    void Forget();

private:
    PendingAreas();

    void Run();

    Mutex m_mutex;
    Condition m_flipped;
    std::map<int, int> m_areas;  ///< By user id.
    bool m_started = false;
    bool m_stopped = false;
    Worker m_worker;
};
