#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Lock.h"
#include "common/records/DoorMode.h"
#include "platform/config/Users.h"
#include "platform/util/Clock.h"
#include "schedules/DoorScheduleTimeTool.h"

/// The real times, in seconds since 1970, between which an outcome holds: from the first, up to the second but not
/// at it. A decision at a moment outside them may not read the outcome, whatever the clock did in between.
struct ValidPeriod {
    int64_t from = 0;
    int64_t until = 0;

    bool Holds(Duration utc) const { return std::chrono::seconds(from) <= utc && utc < std::chrono::seconds(until); }
    /// The part of both; empty when they do not meet.
    ValidPeriod Within(const ValidPeriod& other) const;
};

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
    ScheduleOccurrence GetOccurrence() const;

    bool GetInHoliday() const { return Get(&State::inHoliday); }
    void SetInHoliday(bool inHoliday) { Set(&State::inHoliday, inHoliday); }
    bool GetManualTermination() const { return Get(&State::manualTermination); }
    void SetManualTermination(bool allowed) { Set(&State::manualTermination, allowed); }

    /// The date-time until which the door stays held open, across adjoining segments and days.
    std::string GetDurationDateTime() const { return Get(&State::durationEnd); }
    void SetDurationDateTime(std::string_view end) { Set(&State::durationEnd, std::string(end)); }

    /// The date-times between which the outcome holds. Outside them the door must be evaluated again.
    DateRange GetValidDateTime() const { return Get(&State::valid); }
    /// The texts are for the log and the hold's end; `period` is what decides.
    void SetValidTime(std::string_view start, std::string_view end, ValidPeriod period);
    /// Whether the real time `utc` lies in the period of the outcome, the holiday's included.
    bool IsTimeValid(Duration utc = Clock::UtcTime()) const;
    bool IsTimeValid(const LocalMoment& now) const { return IsTimeValid(std::chrono::seconds(now.utc)); }

    /// Takes over an evaluated copy. The door id and the emergency trigger stay.
    void UpdateDoorStatus(const DoorScheduleStatus& from);

    /// An emergency unlock sets a lockdown aside for as long as it lasts.
    void SetEmergencyTrig(bool on);
    // These two last until the next evaluation.
    void SetLockdownDisable(bool on);
    void SetHoldOpenDisable(bool on);
    bool GetHoldOpenDisable() const { return Get(&State::holdOpenDisable); }
    void ResetDisable();
    /// Until when, in seconds since 1970, the outcome holds.
    int64_t GetValidUntil() const { return Get(&State::period).until; }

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
        ValidPeriod period;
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
