#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "common/Lock.h"
#include "common/records/EventLog.h"
#include "platform/util/Singleton.h"
#include "platform/util/WorkQueue.h"

/// The device's local record of what happened. Any thread may add to it. An entry is on the disk when the call
/// returns, except that of a card or PIN attempt: a worker stores those, so that no door waits for the disk.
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

    static const char* GetEventLogType(EventLogType type);

private:
    static constexpr int kNeverSynchronised = -1;

    static constexpr size_t kMaxWaitingAttempts = 1000;

    struct Attempt {
        EVENT_LOG_RECORD_T record;
        EVENT_LOG_EXT_DATA_T ext;
    };

    int64_t TimeOf(EventLogType type) const;
    bool Store(EventLogType type, const EVENT_LOG_RECORD_T& record, const EVENT_LOG_EXT_DATA_T* ext);
    void StoreAttempts();
    void Run();

    std::atomic<int> m_uptimeAtSync = kNeverSynchronised;
    CLock m_storeLock;  ///< Keeps the attempts in order.
    WorkQueue<Attempt> m_attempts{kMaxWaitingAttempts};
    CWaitEvent m_attemptQueued;
    Worker m_thread;
};

inline EventLogControl* GetEventLogControl() {
    return EventLogControl::GetInstance();
}
