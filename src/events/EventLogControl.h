#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "common/records/EventLog.h"
#include "platform/util/Singleton.h"

/// The device's local record of what happened. Any thread may add to it.
class EventLogControl : public Singleton<EventLogControl> {
public:
    /// Arms the timer that writes the boot record when no time server answers.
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

    int64_t TimeOf(EventLogType type) const;

    std::atomic<int> m_uptimeAtSync = kNeverSynchronised;
};

inline EventLogControl* GetEventLogControl() {
    return EventLogControl::GetInstance();
}
