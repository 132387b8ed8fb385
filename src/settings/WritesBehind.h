#pragma once

#include <deque>
#include <functional>

#include "platform/util/JobThread.h"
#include "platform/util/Singleton.h"
#include "platform/util/Sync.h"

/// The forced writes of settings that the loop that moves the relays changes itself, as a key press or a screen asks.
/// Each is made on a writer of its own, in the order asked, and what it gives back runs on the loop, so that whatever
/// the loop tells of a change it tells from what the store took, and in order. Any thread may add a write.
class CWritesBehind : public Singleton<CWritesBehind> {
public:
    /// Runs on the loop once its write is made.
    using Written = std::function<void()>;
    /// Runs on the writer, and says what the loop does then, if anything.
    using Write = std::function<Written()>;

    /// While the device stops, no writer can start, and both parts run here at once.
    void Add(Write write);
    /// On `MSG_CTRL_SETTINGS_WRITTEN`, on the loop: runs what the writes made so far give back, oldest first.
    void TakeWritten();

private:
    void Carry(Write& write);

    Mutex m_mutex;
    std::deque<Written> m_written;
    JobThread<Write> m_writer;
};
