#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "common/Lock.h"
#include "common/records/EventLog.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// The device's local record of what happened. Any thread may add to it, also under a lock that a door needs: a
/// worker stores the entries in order, so nobody waits for the disk. What is still queued at a stop is stored then.
class EventLogControl : public Singleton<EventLogControl> {
public:
    /// Starts the worker, and arms the timer that writes the boot record when no time server answers.
    void Init();

    /// Notes that the clock has just been set, which is what dates the boot record.
    void SetNTPSuccTime();

    /// `status` is one of `event_status`. The info of a PIN attempt is masked here.
    void Add(EventLogType type, int status, std::string_view info = {});

    /// With `ext`, the stored event goes on to the trigger rules.
    void AddEx(EventLogType type, int status, std::string_view info, const EVENT_LOG_EXT_DATA_T* ext);

    /// Stores the queued entries now, for a reader that must see them all.
    void Flush();
    /// Drops the queued entries unstored.
    void Forget();

    static const char* GetEventLogType(EventLogType type);

private:
    static constexpr int kNeverSynchronised = -1;

    struct Entry {
        EVENT_LOG_RECORD_T record;
        std::optional<EVENT_LOG_EXT_DATA_T> ext;
        int64_t time;
    };

    int64_t TimeOf(EventLogType type) const;
    bool Enqueue(const Entry& entry);
    /// False when the store refuses it.
    static bool Store(const Entry& entry);
    void Run();
    bool WaitForEntries();

    std::atomic<int> m_uptimeAtSync = kNeverSynchronised;
    CLock m_storeLock;  ///< Keeps the entries in order. Taken before `m_lock`.
    CLock m_lock;
    Condition m_queued;
    std::deque<Entry> m_queue;
    bool m_hasWorker = false;
    bool m_refused = false;  ///< The store refused the last write: the worker waits before it tries again.
    Worker m_thread;
};

inline EventLogControl* GetEventLogControl() {
    return EventLogControl::GetInstance();
}
