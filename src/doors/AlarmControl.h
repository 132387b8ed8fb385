#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/Limits.h"
#include "common/Lock.h"
#include "common/records/Alarm.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

struct USER_DATA_T;

enum class AlarmKind { BreakIn = 0, TimeAlert = 1, Tamper = 2 };

/// The local alarms: tamper, break-in, and the door left open ("time alert"). They end by time, by an administrator's
/// credential, or when the management platform has dealt with them. Any thread may call it.
///
/// Lock order: the presentation lock; then the alarm-map lock or the pending lock, never both; then the relay mutex.
/// `inMapLock` tells an operation that its caller holds the alarm-map lock.
class AlarmControl : public Singleton<AlarmControl> {
public:
    // These two belong to the loop thread.
    int Init();
    void ReloadCfg();

    /// The base tick.
    void OnTimer();
    void OnDisarmTimer();

    /// A tamper switch or input has changed; level 1 is active.
    void OnAlarmEvent(int source, int level);
    /// False when it is switched off or already active.
    bool StartTamperAlarm();
    void StopTamperAlarm(bool inMapLock);
    /// Enters the tamper alarm into the map and reports it.
    void ReportTamperAlarm();

    void StartBreakInAlarm(int input);
    void StopBreakInAlarm(int input, bool inMapLock);
    /// `forceClose` closes a monostable relay that the alert opened without waiting for its hold time.
    void StopTimeAlertAlarm(int input, bool inMapLock, bool forceClose);

    /// Enters an alarm, or restarts its time.
    void AddAlarmMap(AlarmKind kind, int input = 0);
    bool CheckAlarmEventMapIsEmpty();

    /// An administrator was granted access; the second time within the window disarms.
    void AdminUserDisarm(const USER_DATA_T* user);
    /// Stops every alarm.
    void Stop();

    /// Sends the record of a tamper, break-in or time-out alarm, with a pending id where one can be had.
    void SendTrackedAlarm(AlarmCode code, int input = -1);

    /// Whether the management system follows each alarm by an id until it is dealt with.
    static bool IsFerdFamilyMode();
    static bool ShouldTrackAlarmSzID(unsigned code);
    /// Writes a new id, or the empty text where none is needed. Returns 0 or -1.
    int RegisterPendingAlarmSzID(unsigned code, char* out, int size);
    int GetPendingAlarmSzIDCount();
    bool HasPendingAlarmSzID() { return GetPendingAlarmSzIDCount() > 0; }
    /// The management system has dealt with one alarm. The local alarms stop with the last.
    void ClearAlarmByFerdSzID(std::string_view id);

private:
    struct ALARM_EVENT_DATA_T {
        Duration start{};
        AlarmKind kind = AlarmKind::BreakIn;
        int input = 0;
        int autoDisarmMinutes = 0;
    };
    using AlarmMap = std::map<std::string, ALARM_EVENT_DATA_T>;

    struct PendingAlarm {
        std::string id;
        unsigned code = 0;
    };

    /// What a break-in on one input sets off. Outputs are bits 0 to 3 for E to H.
    struct BreakIn {
        std::atomic<int> outputs = 0;
        std::atomic<int> openedOutputs = 0;
        std::atomic<bool> email = false;
    };

    void ReloadDisarm();
    void ReloadBreakIn(int relay);
    void SendTamperState() const;

    void OpenBreakInOutputs(int input);
    void ResetBreakInTriggerRelay(int input) const;
    bool CheckRelayIsTrigByOtherInput(int relay, int input) const;
    static void ResetTimeAlertTriggerOutput(int input, bool forceClose);

    void DelAlarmMap(AlarmKind kind, int input, bool inMapLock);
    bool IsInAlarmMap(AlarmKind kind, int input = 0);
    void ResetMapTimeData();
    AlarmMap::iterator DisarmSingleAlarm(AlarmMap::iterator position);
    void DisarmFor(const USER_DATA_T& user);
    void AlarmEventTimeThreadRun();
    void DisarmExpired();

    std::string GeneratePendingAlarmSzID();
    std::optional<unsigned> ResolvePendingAlarmSzID(std::string_view id);
    void SendPendingAlarmDealMsg();
    static int SendAlarmDealMsgBySzID(const std::string& id, unsigned code);

    std::atomic<bool> m_tamperEnabled = false;
    std::atomic<int> m_lastTamperLevel = -1;
    std::atomic<int> m_tamperTicks = 0;  ///< While above 0 the tamper alarm is active and is not raised again.
    std::array<BreakIn, kInputCount> m_breakIns;

    CLock m_presentationLock;
    std::map<int, Duration> m_presentations;  ///< When each administrator first presented a credential.
    std::atomic<Duration> m_adminDisarmWindow{};

    CLock m_mapLock;
    AlarmMap m_alarms;

    CLock m_pendingLock;
    std::deque<PendingAlarm> m_pending;
    std::string m_lastMac;
    uint32_t m_idCounter = 0;

    std::atomic<int> m_autoDisarmMinutes = 0;
    std::atomic<int> m_disarmTicks = 0;
    CWaitEvent m_disarmCheck;
    Worker m_disarmThread;
};

inline AlarmControl* GetAlarmControl() {
    return AlarmControl::GetInstance();
}
