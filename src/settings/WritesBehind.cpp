#include "settings/WritesBehind.h"

#include <utility>

#include "common/Message.h"
#include "common/messages/Control.h"
#include "platform/util/Log.h"

void CWritesBehind::Add(Write write) {
    {
        const std::lock_guard lock(m_mutex);
        if (!std::exchange(m_writerStarted, true))
            m_writerRunning = m_writer.Start("SettingsWriter", [this] { RunWriter(); });
        if (m_writerRunning) {
            m_waiting.push_back(std::move(write));
            m_changed.NotifyAll();
            return;
        }
    }
    Written written;
    {
        const std::lock_guard writing(m_writeMutex);  // The writer's last writes go first.
        written = write();
    }
    if (written)
        written();
}

void CWritesBehind::RunWriter() {
    for (;;) {
        std::unique_lock<Mutex> writing;
        std::deque<Write> writes = TakeWaiting(writing);
        if (writes.empty())
            return;
        std::deque<Written> made;
        for (Write& write : writes) {
            if (Written written = write())
                made.push_back(std::move(written));
        }
        writing.unlock();
        const std::lock_guard lock(m_mutex);
        m_writing = false;
        m_changed.NotifyAll();
        if (made.empty())
            continue;
        const bool noticed = !m_written.empty();
        for (Written& written : made)
            m_written.push_back(std::move(written));
        // Without its notice the loop would tell nobody of these writes until the next ones.
        if (!noticed && PostToLoop(MSG_CTRL_SETTINGS_WRITTEN) != 0)
            kt_log_err("[%s-%s-%d] the loop did not take the notice of a settings write", KT_HERE);
    }
}

/// Waits for writes, and holds `writing` for them. Once the writer is asked to stop, the last of them, after which
/// callers write themselves, each once the writer is done.
std::deque<CWritesBehind::Write> CWritesBehind::TakeWaiting(std::unique_lock<Mutex>& writing) {
    const std::lock_guard lock(m_mutex);
    if (!m_changed.Wait(m_mutex, [this] { return !m_waiting.empty(); }))
        m_writerRunning = false;
    m_writing = !m_waiting.empty();
    writing = std::unique_lock(m_writeMutex);
    return std::exchange(m_waiting, {});
}

void CWritesBehind::TakeWritten() {
    std::deque<Written> written;
    {
        const std::lock_guard lock(m_mutex);
        written = std::exchange(m_written, {});
    }
    for (const Written& then : written)
        then();
}

void CWritesBehind::Forget() {
    const std::lock_guard lock(m_mutex);
    m_waiting.clear();
    m_changed.Wait(m_mutex, [this] { return !m_writing; });
}
