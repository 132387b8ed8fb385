// How a relay follows its door's schedule: hold-open, first credential in, and manual termination.

#include "doors/RelayControl.h"
#include "doors/RelayData.h"
#include "events/DoorOperationEventControl.h"
#include "platform/config/DoorSchedules.h"
#include "platform/util/Log.h"
#include "schedules/DoorScheduleHandler.h"
#include "schedules/DoorScheduleStatus.h"
#include "schedules/RelaySchedule.h"

void CRelayData::ReloadDoorScheduleStatus() const {
    m_schedulesReloaded = true;
    m_scheduleHandler->ReloadDoorScheduleStatus(*m_scheduleStatus);
}

DoorScheduleStatus& CRelayData::GetDoorScheduleStatus() const {
    ReloadIfExpired();
    return *m_scheduleStatus;
}

void CRelayData::ReloadIfExpired() const {
    if (m_scheduleStatus->IsTimeValid())
        return;
    if (m_scheduleHandler->ReloadIfExpired(*m_scheduleStatus))
        m_reloadUnreported = true;
}

bool CRelayData::RefreshSchedule() const {
    ReloadIfExpired();
    if (m_reloadUnreported.exchange(false))
        GetRelayControl()->ReportRelayStatus();
    const CRelaySchedule& oldSchedules = *GetRelayScheduleInstance();
    return oldSchedules.GetCloudRelayScheduleEnable(m_id) &&
           GetDoorScheduleStatus().GetScheduleInfoType() != ScheduleKind::OneTimeRuns &&
           !cfg_is_exist_cloud_door_schedule() && oldSchedules.CheckRelaySchedule(m_id, true) == 0;
}

void CRelayData::CheckSchedule(bool inOldCloudSchedule) {
    m_inOldCloudSchedule = inOldCloudSchedule;
    // A switch-off from before a restart waits, until its end, for a look that finds its schedule and period: the
    // clock may be set only after the first looks.
    if (m_schedulesReloaded.exchange(false))
        m_restoredSwitchOff.reset();
    if (m_restoredSwitchOff) {
        const DoorScheduleStatus& status = GetDoorScheduleStatus();
        const int64_t now = std::chrono::floor<std::chrono::seconds>(Clock::UtcTime()).count();
        if (now >= m_restoredSwitchOff->until) {
            m_restoredSwitchOff.reset();
        } else if (m_restoredSwitchOff->scheduleId == status.GetScheduleInfoID() &&
                   m_restoredSwitchOff->start == status.GetScheduleInfoStartTime() &&
                   IsHoldingMode(status.GetDoorStatusMode())) {
            m_restoredSwitchOff.reset();
            OnEmergencyOff();
        }
    }
    m_scheduleHoldOpen = ScheduleHolds();
    TrigByRelaySchedule(m_scheduleHoldOpen);
    // The schedule ended before it could take over the opening, which has no hold time to close it.
    if (m_awaitsScheduleHold && m_nRelayScheduleCheckType == CHECK_SCHEDULE_NONE)
        Close();
}

bool CRelayData::ScheduleHolds() {
    return ScheduleWantsHold(false) && !IsRelayLockDown() && MayScheduleTakeDoor();
}

/// The schedule's hold that takes the door, at its period's start or when a hold above it ends, meets the interlock as
/// any opening does; one that holds the door already keeps it. A refused one takes the door once the other has shut.
bool CRelayData::MayScheduleTakeDoor() {
    const bool blocked = m_type != RelayType::Schedule && GetRelayControl()->IsBlockedByInterlock(*this);
    if (blocked && !m_scheduleInterlocked)
        kt_log_info("%s-%s-%d: relay:%d schedule's hold blocked by interlock", KT_HERE, m_id);
    m_scheduleInterlocked = blocked;
    return !blocked;
}

bool CRelayData::ResumeSchedule() {
    const bool wasOpen = IsOutputOpen();
    CheckSchedule(m_inOldCloudSchedule);
    return IsOutputOpen() != wasOpen;
}

bool CRelayData::ScheduleWantsHold(bool countPendingCredential) {
    UpdateRelayScheduleCheckType();
    const DoorScheduleStatus& status = GetDoorScheduleStatus();
    const DoorMode mode = status.GetDoorStatusMode();
    const bool needsCredential = !m_inOldCloudSchedule && mode == DoorMode::FirstCredentialIn;
    // A first credential of another occurrence is forgotten, whichever way the clock went there.
    if (!needsCredential || !IsActivated())
        m_activatedIn.reset();
    if (m_inOldCloudSchedule)
        return true;

    const bool inForce = status.GetManualTermination() ? CheckRelayScheduleTermination() : IsHoldingMode(mode);
    return inForce && (!needsCredential || IsActivated() || (countPendingCredential && IsFirstCredentialArriving()));
}

bool CRelayData::IsActivated() const {
    return m_activatedIn == GetDoorScheduleStatus().GetOccurrence();
}

bool CRelayData::IsFirstCredentialArriving() const {
    return m_type == RelayType::Timed && m_activationPermission && !IsRelayLockDown();
}

bool CRelayData::OnCheckFirstCredentialValid(bool inOldCloudSchedule) {
    m_inOldCloudSchedule = inOldCloudSchedule;
    return ScheduleWantsHold(true);
}

/// The schedule's hold ranks above a card that rests at the reader, which keeps the door once the hold ends; an API
/// hold beneath the card ranks above the schedule's.
void CRelayData::TrigByRelaySchedule(bool on) {
    const bool fromCard = on && m_type == RelayType::KeepActive && m_cardRests && !GetRelayControl()->HasApiHold(m_id);
    if (m_type != (on ? RelayType::Timed : RelayType::Schedule) && !fromCard)
        return;
    const bool toCard = !on && m_cardRests && m_open && !IsRelayLockDown();
    if (on ? Hold(RelayType::Schedule) : toCard ? Hold(RelayType::KeepActive) : Release())
        GetRelayControl()->ReportRelayStatus();
    else if (fromCard || toCard)
        GetRelayControl()->ReportRelayStatus();
    if (on)
        OpenLinkedOutput();
}

/// Lets a permitted user's opening act on the schedule. True when the opening is to last until the schedule takes it.
bool CRelayData::OnOpenUpdateSchedule(const RelayOpening& opening) {
    const DoorScheduleStatus& status = GetDoorScheduleStatus();
    const bool mayTerminate = status.GetManualTermination();
    const bool awaitsCredential = status.GetDoorStatusMode() == DoorMode::FirstCredentialIn;
    m_activationPermission =
        !m_inOldCloudSchedule && (mayTerminate || awaitsCredential) && opening.MayActOnSchedule(m_id);
    if (!m_activationPermission)
        return false;

    const bool staysOpen = mayTerminate && !IsRelayLockDown() && OnOpenUpdateRelayScheduleCheckType();
    ReportScheduleChange(opening);
    return staysOpen;
}

void CRelayData::ReportScheduleChange(const RelayOpening& opening) {
    const bool holds = OnCheckFirstCredentialValid(opening.inOldCloudSchedule);
    CDoorOperationEventControl& events = *CDoorOperationEventControl::GetInstance();
    if (holds && m_type == RelayType::Timed)
        events.OnDoorScheduleUpdate(DoorMode::Normal, DoorMode::HoldOpen, DoorId(), opening.initiator);
    else if (!holds && m_type == RelayType::Schedule)
        events.OnDoorScheduleUpdate(DoorMode::HoldOpen, DoorMode::Normal, DoorId(), opening.initiator);
    else
        kt_log_debug("[%s-%s-%d],not need report.", KT_HERE);
}

void CRelayData::UpdateRelayScheduleCheckType() {
    const DoorScheduleStatus& status = GetDoorScheduleStatus();
    if (!m_inOldCloudSchedule && !IsHoldingMode(status.GetDoorStatusMode())) {
        m_nRelayScheduleCheckType = CHECK_SCHEDULE_NONE;
    } else if (m_nRelayScheduleCheckType == CHECK_SCHEDULE_NONE) {
        m_nRelayScheduleCheckType = CHECK_SCHEDULE_VALID;
    } else if (m_nRelayScheduleCheckType == CHECK_SCHEDULE_TEMPORARILY_INVALID && !m_inOldCloudSchedule &&
               m_terminatedIn != status.GetOccurrence()) {
        // The clock has left the occurrence that was ended, forward into the next one or back into the last.
        m_nRelayScheduleCheckType = CHECK_SCHEDULE_VALID;
        m_terminatedIn.reset();
    }
}

void CRelayData::Terminate() {
    m_nRelayScheduleCheckType = CHECK_SCHEDULE_TEMPORARILY_INVALID;
    m_terminatedIn = GetDoorScheduleStatus().GetOccurrence();
}

bool CRelayData::OnOpenUpdateRelayScheduleCheckType() {
    if (m_type == RelayType::Timed && m_nRelayScheduleCheckType == CHECK_SCHEDULE_TEMPORARILY_INVALID) {
        m_nRelayScheduleCheckType = CHECK_SCHEDULE_VALID;
        kt_log_info("%s:%d %s set m_nRelayScheduleCheckType[%d] to CHECK_SCHEDULE_VALID", __FILE_NAME__, __LINE__,
                    __func__, m_id);
        return true;
    }
    if (m_type == RelayType::Schedule && m_nRelayScheduleCheckType == CHECK_SCHEDULE_VALID) {
        Terminate();
        kt_log_info("%s:%d %s set m_nRelayScheduleCheckType[%d] to CHECK_SCHEDULE_TEMPORARILY_INVALID", __FILE_NAME__,
                    __LINE__, __func__, m_id);
        return true;
    }
    return false;
}

void CRelayData::OnCloseUpdateRelayScheduleCheckType() {
    if (m_nRelayScheduleCheckType != CHECK_SCHEDULE_VALID)
        return;
    kt_log_info("%s-%s-%d: relay:%d on manual termination\n", KT_HERE, m_id);
    Terminate();
}

void CRelayData::OnEmergencyOff() {
    DoorScheduleStatus& status = GetDoorScheduleStatus();
    const DoorMode mode = status.GetDoorStatusMode();
    const bool mayTerminate = status.GetManualTermination();
    kt_log_info("%s-%s-%d:emergency off, nScheduleInfoMode:%d nManualTermination:%d\n", KT_HERE, static_cast<int>(mode),
                mayTerminate);
    status.SetHoldOpenDisable(true);
    if (mayTerminate && IsHoldingMode(mode))
        OnCloseUpdateRelayScheduleCheckType();
    if (IsHoldingMode(mode))
        m_switchOff =
            ScheduleSwitchOff{status.GetScheduleInfoID(), status.GetScheduleInfoStartTime(), status.GetValidUntil()};
    if (mode == DoorMode::FirstCredentialIn)
        m_activatedIn.reset();
}

std::optional<CRelayData::ScheduleSwitchOff> CRelayData::StandingSwitchOff() const {
    if (m_restoredSwitchOff)
        return m_restoredSwitchOff;
    if (!m_switchOff)
        return std::nullopt;
    const DoorScheduleStatus& status = *m_scheduleStatus;
    const bool stands = status.GetHoldOpenDisable() || m_nRelayScheduleCheckType == CHECK_SCHEDULE_TEMPORARILY_INVALID;
    // A reload of the schedules, or the next outcome, has ended it.
    if (!stands || !IsHoldingMode(status.GetScheduleInfoMode()) ||
        m_switchOff->scheduleId != status.GetScheduleInfoID() ||
        m_switchOff->start != status.GetScheduleInfoStartTime())
        return std::nullopt;
    return m_switchOff;
}
