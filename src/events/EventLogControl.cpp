#include "events/EventLogControl.h"

#include <utility>

#include "common/Message.h"
#include "core/DoorControl.h"
#include "events/EventTriggerRuleControl.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr uint32_t kBootRecordFallbackTicks = kSecondsPerDay * kTicksPerSecond;
/// How long the worker waits after the store refused entries before it tries again.
constexpr Duration kRetryWait = std::chrono::seconds(3);

constexpr const char* global_event_log_type[] = {
    "Unknow",
    "Input Change",
    "Relay Change",
    "IP Change",
    "Time Change",
    "SIP Account State Change",
    "Password Change",
    "Config Change",
    "Device State",
    "Upgrade",
    "Login",
    "Login Attempt",
    "Login Blocked",
    "Tamper Change",
    "Emergency Action",
    "Break-in Alarm",
    "Alarm Door Opened",
    "Motion Detection",
    "Email",
    "FTP",
    "TFTP",
    "DPS Change",
    "AUX Change",
    "Relay State Change",
    "PIN Attempt",
    "Card Attempt",
    "Invalid Door Access",
    "Unknow",
};
static_assert(std::size(global_event_log_type) == static_cast<size_t>(EventLogType::Unnamed) + 1);

bool IsValid(EventLogType type) {
    return type > EventLogType::Unknown && type <= EventLogType::Unnamed;
}

EventTriggerEventContext ContextOf(const EVENT_LOG_EXT_DATA_T& ext, int64_t time) {
    return {.bValid = ext.bValid != 0,
            .nSourceType = ext.nSourceType,
            .nSourceIndex = ext.nSourceIndex,
            .bHasState = ext.bHasState != 0,
            .nState = ext.nState,
            .szCredential = std::string(TextOf(ext.szCredential)),
            .szPerID = std::string(TextOf(ext.szPerID)),
            .szDoorLogTraceID = std::string(TextOf(ext.szDoorLogTraceID)),
            .nTimeStamp = time};
}

}  // namespace

void EventLogControl::Init() {
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_BOOT_RECORD, kBootRecordFallbackTicks);
    const AutoLock lock(m_lock);
    if (!m_hasWorker)
        m_hasWorker = m_thread.Start("EventLog", [this] { Run(); });
}

void EventLogControl::SetNTPSuccTime() {
    m_uptimeAtSync = kt_get_uptime_seconds();
}

void EventLogControl::Add(EventLogType type, int status, std::string_view info) {
    AddEx(type, status, info, nullptr);
}

void EventLogControl::AddEx(EventLogType type, int status, std::string_view info, const EVENT_LOG_EXT_DATA_T* ext) {
    if (!IsValid(type)) {
        kt_log_err("[%s-%s-%d], Event Type is invalid: %d\n", KT_HERE, static_cast<int>(type));
        return;
    }
    const std::string shown = type == EventLogType::PinAttempt ? Masked(info) : std::string(info);
    const int64_t time = TimeOf(type);
    EVENT_LOG_RECORD_T record{.nType = static_cast<int32_t>(type), .nStatus = status};
    CopyText(record.szInfo, shown);
    CopyText(record.szDate, kt_get_timestring2(time, TimeText::Date));
    CopyText(record.szTime, kt_get_timestring2(time, TimeText::Time));

    kt_log_err("[%s-%s-%d], EVENT_LOG: %s, Status: %d, Info: %s\n", KT_HERE, GetEventLogType(type), status,
               info.data() ? shown.c_str() : "NULL");
    if (!Enqueue({record, ext ? std::optional(*ext) : std::nullopt, Clock::WallSeconds()}))
        Flush();
}

// False before the start and after the stop, when there is no worker to store the entry.
bool EventLogControl::Enqueue(const Entry& entry) {
    const AutoLock lock(m_lock);
    if (m_queue.size() >= kMaxEventLogEntries)
        m_queue.pop_front();  // The store would drop it too.
    m_queue.push_back(entry);
    m_queued.NotifyAll();
    return m_hasWorker;
}

void EventLogControl::Flush() {
    const AutoLock storeLock(m_storeLock);
    std::unique_lock lock(m_lock);
    std::deque<Entry> entries = std::exchange(m_queue, {});
    lock.unlock();
    while (!entries.empty() && Store(entries.front()))
        entries.pop_front();
    if (entries.empty())
        return;
    // The refused entries go back before those that came since, to be written again; past the bound the oldest go,
    // as the store would drop them.
    lock.lock();
    const size_t refused = entries.size();
    m_queue.insert(m_queue.begin(), entries.begin(), entries.end());
    size_t lost = 0;
    for (; m_queue.size() > kMaxEventLogEntries; ++lost)
        m_queue.pop_front();
    m_refused = true;
    kt_log_err("[%s-%s-%d] %zu event log entries could not be written: kept to be written again, %zu oldest let go",
               KT_HERE, refused, lost);
}

void EventLogControl::Forget() {
    const AutoLock storeLock(m_storeLock);
    const AutoLock lock(m_lock);
    m_queue.clear();
}

bool EventLogControl::Store(const Entry& entry) {
    const auto& [record, ext, time] = entry;
    if (db_add_event_log_ex(record, ext ? &*ext : nullptr) != 0)
        return false;
    if (ext) {
        GetEventTriggerRuleControl()->OnEventLogTriggered(static_cast<EventLogType>(record.nType), record.nStatus,
                                                          ContextOf(*ext, time));
    }
    return true;
}

void EventLogControl::Run() {
    while (WaitForEntries())
        Flush();
    Flush();
}

bool EventLogControl::WaitForEntries() {
    const AutoLock lock(m_lock);
    if (std::exchange(m_refused, false))
        m_queued.Wait(
            m_lock, [] { return Worker::StopRequested(); }, kRetryWait);
    m_hasWorker = !Worker::StopRequested() && m_queued.Wait(m_lock, [this] { return !m_queue.empty(); });
    return m_hasWorker;
}

const char* EventLogControl::GetEventLogType(EventLogType type) {
    return global_event_log_type[IsValid(type) ? static_cast<size_t>(type) : 0];
}

// The boot record is written once the clock is right, and dated back to the start.
int64_t EventLogControl::TimeOf(EventLogType type) const {
    if (type != EventLogType::DeviceState)
        return Clock::WallSeconds();
    const int uptime = m_uptimeAtSync;
    return uptime == kNeverSynchronised ? 0 : Clock::WallTimeIn(-std::chrono::seconds(uptime)) / 1s;
}
