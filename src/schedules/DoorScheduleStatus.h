#pragma once

#include <string>
#include <string_view>

#include "common/Lock.h"
#include "common/records/DoorMode.h"
#include "platform/config/Users.h"
#include "schedules/DoorScheduleTimeTool.h"

/// The outcome of the last evaluation of one door's schedules, the overrides that commands have set since, and the
/// mode that follows from both. Any thread may call it; each call is one step.
class DoorScheduleStatus {
public:
    DoorScheduleStatus() = default;
    DoorScheduleStatus(const DoorScheduleStatus& other) : m_state(other.Snapshot()) {}
    DoorScheduleStatus& operator=(const DoorScheduleStatus&) = delete;

    int GetDoorID() const { return Get(&State::doorId); }
    void SetDoorID(int doorId) { Set(&State::doorId, doorId); }

    /// The mode that is in force: the schedule's, unless a holiday or an override sets it aside.
    DoorMode GetDoorStatusMode() const;

    // The matched schedule.
    DoorMode GetScheduleInfoMode() const { return Get(&State::mode); }
    int GetScheduleInfoID() const { return Get(&State::scheduleId); }
    ScheduleKind GetScheduleInfoType() const { return Get(&State::kind); }
    int GetScheduleInfoSourceType() const { return Get(&State::source); }
    /// The date-time at which its segment began.
    std::string GetScheduleInfoStartTime() const { return Get(&State::startTime); }
    void SetScheduleInfo(DoorMode mode, int id, ScheduleKind kind, int source, std::string_view startTime);

    bool GetInHoliday() const { return Get(&State::inHoliday); }
    void SetInHoliday(bool inHoliday) { Set(&State::inHoliday, inHoliday); }
    bool GetManualTermination() const { return Get(&State::manualTermination); }
    void SetManualTermination(bool allowed) { Set(&State::manualTermination, allowed); }

    /// The date-time until which the door stays held open, across adjoining segments and days.
    std::string GetDurationDateTime() const { return Get(&State::durationEnd); }
    void SetDurationDateTime(std::string_view end) { Set(&State::durationEnd, std::string(end)); }

    /// The date-times between which the outcome holds. Outside them the door must be evaluated again.
    DateRange GetValidDateTime() const { return Get(&State::valid); }
    /// `until` is the real time, in seconds since 1970, at which the end comes.
    void SetValidTime(std::string_view start, std::string_view end, int64_t until);
    bool IsTimeValid(const LocalMoment& now = LocalMoment::Now()) const;

    /// Takes over an evaluated copy. The door id and the emergency trigger stay.
    void UpdateDoorStatus(const DoorScheduleStatus& from);

    /// An emergency unlock sets a lockdown aside for as long as it lasts.
    void SetEmergencyTrig(bool on);
    // These two last until the next evaluation.
    void SetLockdownDisable(bool on);
    void SetHoldOpenDisable(bool on);
    void ResetDisable();

private:
    struct State {
        int doorId = 1;
        DoorMode mode = DoorMode::Normal;
        int scheduleId = -1;
        ScheduleKind kind = ScheduleKind::Normal;
        int source = source::kLocal;
        std::string startTime;
        bool manualTermination = false;
        bool inHoliday = false;
        DateRange valid;
        int64_t validUntil = 0;
        std::string durationEnd;
        bool emergencyTrig = false;
        bool lockdownDisable = false;
        bool holdOpenDisable = false;
    };

    template <class Value>
    Value Get(Value State::*field) const {
        const AutoLock guard(m_lock);
        return m_state.*field;
    }

    template <class Value>
    void Set(Value State::*field, Value value) {
        const AutoLock guard(m_lock);
        m_state.*field = std::move(value);
    }

    State Snapshot() const;
    void SetOverride(bool State::*flag, bool on, const char* name);

    // The caller holds the lock.
    DoorMode GetDoorStatusModeWithoutLock() const;
    void UpdateConfigInfo() const;
    void LogDoorStatus() const;

    mutable CLock m_lock;
    State m_state;
};
