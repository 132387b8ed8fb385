#pragma once

#include <deque>
#include <functional>

#include "platform/util/Singleton.h"
#include "platform/util/Sync.h"
#include "platform/util/Worker.h"

/// The forced writes of settings that the loop that moves the relays changes itself, as a key press asks, or of files
/// that it keeps for other processes. Each is made on a writer of its own, in the order asked, and what it gives back
/// runs on the loop, so that whatever the loop tells of a change it tells from what the store took, and in order. Any
/// thread may add a write.
class CWritesBehind : public Singleton<CWritesBehind> {
public:
    /// Runs on the loop once its write is made.
    using Written = std::function<void()>;
    /// Runs on the writer, and says what the loop does then, if anything.
    using Write = std::function<Written()>;

    /// Once the writer is asked to stop, it makes the writes that wait, and later ones are made here, at once, each
    /// after the writer's last; what they give back runs here too.
    void Add(Write write);
    /// On `MSG_CTRL_SETTINGS_WRITTEN`, on the loop: runs what the writes made so far give back, oldest first.
    void TakeWritten();
    /// Drops the writes that wait, and waits for the one being made, as the device is erased.
    void Forget();

private:
    void RunWriter();
    std::deque<Write> TakeWaiting(std::unique_lock<Mutex>& writing);

    Mutex m_mutex;
    Mutex m_writeMutex;  ///< Held while writes are made.
    Condition m_changed;
    std::deque<Write> m_waiting;
    std::deque<Written> m_written;
    bool m_writerStarted = false;
    bool m_writerRunning = false;
    bool m_writing = false;
    Worker m_writer;
};
