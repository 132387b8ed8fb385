// The door schedules' way in, and what others ask about a door's mode.

#include "common/Message.h"
#include "common/messages/Door.h"
#include "doors/DoorLock.h"
#include "doors/RelayControl.h"
#include "platform/util/Log.h"
#include "schedules/DoorScheduleStatus.h"

void CRelayControl::CheckRelaySchedule(int index) {
    if (!IsRelayIndex(index)) {
        kt_log_err("[%s-%s-%d], nID is invalid.\n", KT_HERE);
        return;
    }
    CRelayData& relay = m_relays[index];
    const bool inOldCloudSchedule = relay.RefreshSchedule();
    const DoorLock guard(m_mutex);
    if (relay.IsDoor())
        relay.CheckSchedule(inOldCloudSchedule);
}

void CRelayControl::CheckRelayScheduleUpdate() {
    if (!m_scheduleReloadWanted.exchange(false))
        return;
    ReloadAllDoorScheduleStatusInternal();
    ReportRelayStatus();
}

void CRelayControl::ReloadAllDoorScheduleStatus() {
    kt_log_info("%s-%s-%d: trig reload all door schedule\n", KT_HERE);
    m_scheduleReloadWanted = true;
}

void CRelayControl::ReloadAllDoorScheduleStatusInternal() const {
    kt_log_info("%s-%s-%d: reload all door schedule\n", KT_HERE);
    for (const CRelayData& relay : m_relays)
        relay.ReloadDoorScheduleStatus();
}

void CRelayControl::OnDoorScheduleLockDownChange(int door) {
    if (door < 1 || door > kRelayCount) {
        kt_log_err("[%s-%s-%d],nDoorID is invalid.\n", KT_HERE);
        return;
    }
    const DoorLock guard(m_mutex);
    CRelayData& relay = m_relays[door - 1];
    if (GetDoorStatusMode(door - 1) == DoorMode::Lockdown && relay.GetType() != RelayType::Emergency)
        relay.EndHoldForLockDown();
    PostToLoop(MSG_CTRL_DOORPHONE_RELOAD_ACCESS_CFG);
}

bool CRelayControl::IsRelayLockDown(int relay) const {
    if (IsDoor(relay))
        return m_relays[relay].IsRelayLockDown();
    kt_log_debug("[%s,%s,%d]%d not support", KT_HERE, relay);
    return false;
}

bool CRelayControl::IsRelayHoldOpen(int relay) const {
    if (!IsRelayIndex(relay)) {
        kt_log_err("[%s-%s-%d], not support id: %d\n", KT_HERE, relay);
        return false;
    }
    const RelayType type = m_relays[relay].GetType();
    return type == RelayType::Schedule || type == RelayType::Api || type == RelayType::Emergency;
}

bool CRelayControl::IsRelayScheduleLockDown(int relay) const {
    if (IsRelayIndex(relay))
        return m_relays[relay].GetDoorScheduleStatus().GetScheduleInfoMode() == DoorMode::Lockdown;
    kt_log_err("[%s-%s-%d], invalid relay id: %d\n", KT_HERE, relay);
    return false;
}

bool CRelayControl::CheckInOneTimeRuns(int relay) const {
    if (IsDoor(relay))
        return m_relays[relay].GetDoorScheduleStatus().GetScheduleInfoType() == ScheduleKind::OneTimeRuns;
    kt_log_info("%s-%s-%d: invalid relay id is %d.\n", KT_HERE, relay);
    return false;
}

DoorMode CRelayControl::GetDoorStatusMode(int relay) const {
    if (IsRelayIndex(relay))
        return m_relays[relay].GetDoorScheduleStatus().GetDoorStatusMode();
    kt_log_err("%s-%s-%d: invalid relay id\n", KT_HERE);
    return DoorMode::Normal;
}
