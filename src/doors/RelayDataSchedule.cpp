// How a relay follows its door's schedule: hold-open, first credential in, and manual termination.

#include <utility>

#include "doors/RelayControl.h"
#include "doors/RelayData.h"
#include "events/DoorOperationEventControl.h"
#include "platform/config/DoorSchedules.h"
#include "platform/util/Log.h"
#include "platform/util/Time.h"
#include "schedules/DoorScheduleHandler.h"
#include "schedules/RelaySchedule.h"

void CRelayData::ReloadDoorScheduleStatus() const {
    m_scheduleHandler->ReloadDoorScheduleStatus(*m_scheduleStatus);
}

bool CRelayData::RefreshSchedule() const {
    if (!m_scheduleStatus->IsTimeValid()) {
        ReloadDoorScheduleStatus();
        GetRelayControl()->ReportRelayStatus();
    }
    const CRelaySchedule& oldSchedules = *GetRelayScheduleInstance();
    return oldSchedules.GetCloudRelayScheduleEnable(m_id) &&
           m_scheduleStatus->GetScheduleInfoType() != ScheduleKind::OneTimeRuns &&
           !cfg_is_exist_cloud_door_schedule() && oldSchedules.CheckRelaySchedule(m_id, true) == 0;
}

void CRelayData::CheckSchedule(bool inOldCloudSchedule) {
    m_inOldCloudSchedule = inOldCloudSchedule;
    m_scheduleHoldOpen = ScheduleWantsHold(false) && !IsRelayLockDown();
    TrigByRelaySchedule(m_scheduleHoldOpen);
    // The schedule ended before it could take over the opening, which has no hold time to close it.
    if (m_awaitsScheduleHold && m_nRelayScheduleCheckType == CHECK_SCHEDULE_NONE)
        Close();
}

bool CRelayData::ScheduleWantsHold(bool countPendingCredential) {
    UpdateRelayScheduleCheckType();
    const DoorMode mode = m_scheduleStatus->GetDoorStatusMode();
    const bool needsCredential = !m_inOldCloudSchedule && mode == DoorMode::FirstCredentialIn;
    if (!needsCredential)
        m_activated = false;
    if (m_inOldCloudSchedule)
        return true;

    const bool inForce =
        m_scheduleStatus->GetManualTermination() ? CheckRelayScheduleTermination() : IsHoldingMode(mode);
    return inForce && (!needsCredential || m_activated || (countPendingCredential && IsFirstCredentialArriving()));
}

bool CRelayData::IsFirstCredentialArriving() const {
    return m_type == RelayType::Timed && m_activationPermission && !IsRelayLockDown();
}

bool CRelayData::OnCheckFirstCredentialValid(bool inOldCloudSchedule) {
    m_inOldCloudSchedule = inOldCloudSchedule;
    return ScheduleWantsHold(true);
}

void CRelayData::TrigByRelaySchedule(bool on) {
    if (m_type != (on ? RelayType::Timed : RelayType::Schedule))
        return;
    if (on ? Hold(RelayType::Schedule) : Release())
        GetRelayControl()->ReportRelayStatus();
    if (on)
        OpenLinkedOutput();
}

/// Lets a permitted user's opening act on the schedule. True when the opening is to last until the schedule takes it.
bool CRelayData::OnOpenUpdateSchedule(const RelayOpening& opening) {
    const bool mayTerminate = m_scheduleStatus->GetManualTermination();
    const bool awaitsCredential = m_scheduleStatus->GetDoorStatusMode() == DoorMode::FirstCredentialIn;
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
    const LocalMoment now = LocalMoment::Now();
    const int64_t previous = std::exchange(m_lastChecked, now.utc);
    if (!m_inOldCloudSchedule && !IsHoldingMode(m_scheduleStatus->GetDoorStatusMode())) {
        m_nRelayScheduleCheckType = CHECK_SCHEDULE_NONE;
    } else if (m_nRelayScheduleCheckType == CHECK_SCHEDULE_NONE) {
        m_nRelayScheduleCheckType = CHECK_SCHEDULE_VALID;
    } else if (const std::optional<int64_t> start = LatestScheduleStart(now);
               start && *start != m_lastScheduleStart && (now.utc - *start < kSecondsPerMinute || *start > previous)) {
        m_nRelayScheduleCheckType = CHECK_SCHEDULE_VALID;
        m_lastScheduleStart = *start;
    }
}

// A start that the clock went past since the last look counts as well. The start is of a period that holds the door
// open, so a start that summer time skips comes at the first moment after it, and one that its end repeats at the
// second.
std::optional<int64_t> CRelayData::LatestScheduleStart(const LocalMoment& now) const {
    const std::optional<int64_t> start = ParseDateTime(m_scheduleStatus->GetScheduleInfoStartTime());
    if (m_inOldCloudSchedule || !start)
        return std::nullopt;
    const int64_t timeOfDay = *start - LocalMoment{.local = *start}.Today();
    std::optional<int64_t> latest;
    for (const int64_t day : {now.Today(), now.Today() - kSecondsPerDay}) {
        const int64_t at = Clock::UtcOfWindowStart(std::chrono::seconds(day + timeOfDay), WindowEffect::LetsIn) / 1s;
        if (at <= now.utc && (!latest || at > *latest))
            latest = at;
    }
    return latest;
}

bool CRelayData::OnOpenUpdateRelayScheduleCheckType() {
    if (m_type == RelayType::Timed && m_nRelayScheduleCheckType == CHECK_SCHEDULE_TEMPORARILY_INVALID) {
        m_nRelayScheduleCheckType = CHECK_SCHEDULE_VALID;
        kt_log_info("%s:%d %s set m_nRelayScheduleCheckType[%d] to CHECK_SCHEDULE_VALID", __FILE_NAME__, __LINE__,
                    __func__, m_id);
        return true;
    }
    if (m_type == RelayType::Schedule && m_nRelayScheduleCheckType == CHECK_SCHEDULE_VALID) {
        m_nRelayScheduleCheckType = CHECK_SCHEDULE_TEMPORARILY_INVALID;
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
    m_nRelayScheduleCheckType = CHECK_SCHEDULE_TEMPORARILY_INVALID;
}

void CRelayData::OnEmergencyOff() {
    const DoorMode mode = m_scheduleStatus->GetDoorStatusMode();
    const bool mayTerminate = m_scheduleStatus->GetManualTermination();
    kt_log_info("%s-%s-%d:emergency off, nScheduleInfoMode:%d nManualTermination:%d\n", KT_HERE, static_cast<int>(mode),
                mayTerminate);
    m_scheduleStatus->SetHoldOpenDisable(true);
    if (mayTerminate && IsHoldingMode(mode))
        OnCloseUpdateRelayScheduleCheckType();
    if (mode == DoorMode::FirstCredentialIn)
        m_activated = false;
}
