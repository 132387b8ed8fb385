#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/records/DoorMode.h"
#include "common/records/Relay.h"

class DoorScheduleHandler;
class DoorScheduleStatus;

/// The relay thread's ticks in a second.
inline constexpr int kRelayTicksPerSecond = 10;

/// A relay's settings, as of the last reload. Any thread may read them.
struct RelaySettings {
    std::atomic<int> usage = kRelayPlainOutput;
    std::atomic<int> mode = kRelayMonostable;
    std::atomic<int> contactType = 0;
    std::atomic<int> holdSeconds = 0;
    std::atomic<int> delaySeconds = 0;
    std::atomic<int> linkedOutput = 0;
    std::atomic<int> doorSensor = 0;
    std::atomic<int> statusInput = -1;
    std::atomic<int> unlockTypes = 0;
    std::atomic<bool> reported = true;
    std::atomic<bool> actionEmail = false;
    std::atomic<bool> interlocked = false;
    std::atomic<int> interlockSensor = 0;
    std::atomic<int> interlockSource = 0;
    std::atomic<bool> scheduleActivation = false;
    std::atomic<bool> scheduleTermination = false;
};

/// A request to open a relay through its countdowns.
struct RelayOpening {
    int holdSeconds = 0;  ///< 0 leaves the relay open.
    int delaySeconds = 0;
    RelayType type = RelayType::Timed;
    int contactType = 0;
    int linkedOutput = 0;
    int userId = 0;                   ///< Above 0 when a user's credential opens.
    std::string_view scheduleRelays;  ///< The doors on which that user may start or end a schedule hold.
    bool lockdownBypass = false;
    bool byInput = false;  ///< An input of this device, such as an exit button, asks for the opening.
    std::string_view initiator;
    bool inOldCloudSchedule = false;  ///< What `RefreshSchedule` has just said, when `MayActOnSchedule`.

    bool MayActOnSchedule(int relay) const { return userId > 0 && ListsRelay(scheduleRelays, relay); }
};

/// One relay: who holds it, its countdowns, its output, and its door's schedule. Whatever changes it needs the relay
/// mutex of `CRelayControl`; the const members may be called without.
class CRelayData {
public:
    CRelayData();
    ~CRelayData();

    void SetID(int id);
    int GetID() const { return m_id; }
    int DoorId() const { return m_id + 1; }

    RelaySettings settings;
    bool IsDoor() const { return m_id < kDoorRelayCount || settings.usage == kRelayDoor; }
    bool IsDisabled() const { return !IsDoor() && settings.usage == kRelayDisabled; }
    bool IsBistable() const { return settings.mode == kRelayBistable; }

    /// True while the relay is open or about to open.
    bool GetStatus() const { return m_open; }
    /// What the output says, whatever was asked of it.
    bool IsOutputOpen() const;
    /// A bistable relay whose next trigger closes it.
    bool IsLatched() const { return m_latched; }
    /// The relay has become monostable. What a toggle had opened closes, since no hold time runs for it.
    void Unlatch();
    RelayType GetType() const { return m_type; }
    void SetType(RelayType type) { m_type = type; }
    bool GetEmergencyStatus() const { return m_type == RelayType::Emergency; }
    bool GetRelayLockDown() const { return m_lockedDown; }
    void SetRelayLockDown(bool byCommand) { m_lockedDown = byCommand; }
    /// By command or by schedule.
    bool IsRelayLockDown() const;

    /// The opening with the relay's own times, contact type and linked output.
    RelayOpening ConfiguredOpening(RelayOpening opening) const;
    /// Nobody's opening with those settings, but without the linked output.
    RelayOpening UnlinkedOpening() const;
    /// Returns 0, or -1 when a higher type holds the relay.
    int Open(const RelayOpening& opening);
    /// Opens a monostable relay and toggles a bistable one; says which it did, or that a higher type or a lockdown kept
    /// it as it was.
    RelayOutcome Trigger(RelayOpening opening);
    /// Closes at once. The type stays.
    void Close() { OnClose(); }
    void UpdateTick();
    void UpdateTriggerTick();

    /// Whether driving the output to the level that it already has goes into the event log.
    enum class Logging { OnChange, Always };

    // Holds bypass the countdowns and the notices of an ordinary opening. Both say whether the output changed.
    bool Hold(RelayType type, Logging logging = Logging::OnChange);
    bool Release(Logging logging = Logging::OnChange);
    void OpenLinkedOutput() const;

    // What a reload changes. Each says whether the door's reported state may have changed.
    bool ApplyContactType(int contactType, bool justBecameDoor);
    bool ApplyLockDown(bool byCommand);
    /// The schedule has entered lockdown: the door closes, whoever held it.
    void EndHoldForLockDown();

    /// The door's status, evaluated anew first when the clock has left the period of its outcome: whatever reads it
    /// decides on the present.
    DoorScheduleStatus& GetDoorScheduleStatus() const;
    bool GetIsScheduleHoldOpen() const { return m_scheduleHoldOpen; }
    void ReloadDoorScheduleStatus() const;
    /// Evaluates the door anew when its status has expired, and says whether it lies in an old cloud schedule.
    /// It may read the store, so it is called without the relay mutex.
    bool RefreshSchedule() const;
    /// Starts or ends the schedule's hold as the door's mode requires.
    void CheckSchedule(bool inOldCloudSchedule);
    /// Whether the schedule would hold the door now, by the last look at it, with no lockdown on it.
    /// Another interlocked door that stands open keeps the schedule from taking this one.
    bool ScheduleHolds();
    /// Gives the door to its schedule at once, by the last look at it, and says whether the output switched.
    bool ResumeSchedule();
    void ResetScheduleCheckType() { m_nRelayScheduleCheckType = CHECK_SCHEDULE_NONE; }
    /// A card rests at a reader of the door, and holds it whenever nothing above it has the door, until it leaves.
    bool CardRests() const { return m_cardRests; }
    void SetCardRests(bool rests) { m_cardRests = rests; }
    /// An emergency close keeps the schedule from reopening the door.
    void OnEmergencyOff();
    /// A close's switch-off of the schedule's hold, as a restart is to find it again: the schedule and the start of
    /// its period that it switched off, and the end of the outcome that it lasts for.
    struct ScheduleSwitchOff {
        int scheduleId = 0;
        std::string start;
        int64_t until = 0;  ///< Seconds since 1970 in UTC.
        bool operator==(const ScheduleSwitchOff&) const = default;
    };
    /// The switch-off that stands, if any.
    std::optional<ScheduleSwitchOff> StandingSwitchOff() const;
    /// Switches the schedule's hold off again at the next look, if that look finds the same schedule and period.
    void RestoreSwitchOff(ScheduleSwitchOff switchOff) { m_restoredSwitchOff = std::move(switchOff); }

private:
    static constexpr int kIdle = -1;

    enum ScheduleCheckType { CHECK_SCHEDULE_NONE, CHECK_SCHEDULE_VALID, CHECK_SCHEDULE_TEMPORARILY_INVALID };

    void OnTimeout();
    void OnOpen();
    void OnClose();
    void BecomeIdle();
    bool IsBarredByLockDown() const { return !m_lockdownBypass && IsRelayLockDown(); }
    bool Switch(bool open, Logging logging = Logging::OnChange) const;

    bool OnOpenUpdateSchedule(const RelayOpening& opening);
    void ReportScheduleChange(const RelayOpening& opening);
    bool ScheduleWantsHold(bool countPendingCredential);
    bool MayScheduleTakeDoor();
    bool OnCheckFirstCredentialValid(bool inOldCloudSchedule);
    bool IsFirstCredentialArriving() const;
    bool IsActivated() const;
    /// The store is read again when the status has expired, and its evaluation is reported at the next pass.
    void ReloadIfExpired() const;
    void TrigByRelaySchedule(bool on);
    void UpdateRelayScheduleCheckType();
    bool OnOpenUpdateRelayScheduleCheckType();
    void OnCloseUpdateRelayScheduleCheckType();
    void Terminate();
    bool CheckRelayScheduleTermination() const { return m_nRelayScheduleCheckType == CHECK_SCHEDULE_VALID; }

    int m_id = 0;
    std::atomic<bool> m_open = false;
    std::atomic<RelayType> m_type = RelayType::Timed;
    std::atomic<bool> m_latched = false;
    int64_t m_holdTicks = kIdle;
    int64_t m_delayTicks = kIdle;
    int m_contactType = 0;  ///< Of the present opening: a plain output's pulse ignores the setting.
    int m_linkedOutput = 0;
    bool m_lockdownBypass = false;
    std::atomic<bool> m_lockedDown = false;
    bool m_wasScheduleLockedDown = false;

    const std::unique_ptr<DoorScheduleHandler> m_scheduleHandler;
    const std::unique_ptr<DoorScheduleStatus> m_scheduleStatus;
    mutable std::atomic<bool> m_reloadUnreported = false;
    bool m_inOldCloudSchedule = false;
    std::atomic<bool> m_scheduleHoldOpen = false;
    bool m_scheduleInterlocked = false;   ///< The interlock refuses the schedule's hold, which is logged once.
    bool m_activationPermission = false;  ///< The last opening was by a user who may start or end the schedule.
    /// The occurrence of the first-credential segment in which a first credential came.
    std::optional<ScheduleOccurrence> m_activatedIn;
    /// The occurrence of the held segment that a credential or an emergency close ended.
    std::optional<ScheduleOccurrence> m_terminatedIn;
    std::optional<ScheduleSwitchOff> m_switchOff;          ///< By the last close.
    std::optional<ScheduleSwitchOff> m_restoredSwitchOff;  ///< From before a restart, for the first look.
    /// The schedules were read anew, which ends a switch-off from before a restart too; the next look forgets it.
    mutable std::atomic<bool> m_schedulesReloaded = false;
    bool m_cardRests = false;
    bool m_awaitsScheduleHold = false;  ///< Opened without a hold time, for the schedule to take over.
    ScheduleCheckType m_nRelayScheduleCheckType = CHECK_SCHEDULE_NONE;
};
