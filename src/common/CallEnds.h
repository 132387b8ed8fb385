#pragma once

#include <cstdint>

#include "platform/util/Singleton.h"
#include "platform/util/Sync.h"

/// The ends of calls, for the workers that must hold back while the phone is in a call. The call logic tells of each
/// end on the loop thread; any worker may wait for one.
class CallEnds : public Singleton<CallEnds> {
public:
    /// The phone has gone from a call to idle.
    void Announce();
    /// Returns once the phone is in no call, or the call that was up when it was asked has ended, even if another has
    /// begun since. False when the worker is asked to stop.
    bool AwaitEndOfCall();

private:
    Mutex m_mutex;
    Condition m_ended;
    uint64_t m_count = 0;  ///< Of the ends so far.
};
