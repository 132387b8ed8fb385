#include "doors/RelayData.h"

#include <algorithm>

#include "common/Message.h"
#include "common/messages/Door.h"
#include "doors/LedControl.h"
#include "doors/RelayControl.h"
#include "events/EventLogControl.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "schedules/DoorScheduleHandler.h"

namespace {

int64_t Ticks(int seconds) {
    return int64_t{std::max(seconds, 0)} * kRelayTicksPerSecond;
}

}  // namespace

CRelayData::CRelayData()
    : m_scheduleHandler(std::make_unique<DoorScheduleHandler>()),
      m_scheduleStatus(std::make_unique<DoorScheduleStatus>()) {}

CRelayData::~CRelayData() = default;

void CRelayData::SetID(int id) {
    m_id = id;
    m_scheduleStatus->SetDoorID(DoorId());
}

bool CRelayData::IsOutputOpen() const {
    return devctrl_get_relay(m_id) != settings.contactType;
}

bool CRelayData::IsRelayLockDown() const {
    if (!IsDoor())
        return false;
    if (m_lockedDown)
        return true;
    if (GetDoorScheduleStatus().GetDoorStatusMode() != DoorMode::Lockdown)
        return false;
    kt_log_debug("%s-%s-%d: relay:%d in door schedule lock down", KT_HERE, m_id);
    return true;
}

RelayOpening CRelayData::ConfiguredOpening(RelayOpening opening) const {
    opening.holdSeconds = settings.holdSeconds;
    opening.delaySeconds = settings.delaySeconds;
    opening.contactType = settings.contactType;
    opening.linkedOutput = settings.linkedOutput;
    return opening;
}

RelayOpening CRelayData::UnlinkedOpening() const {
    RelayOpening opening = ConfiguredOpening({});
    opening.linkedOutput = 0;
    return opening;
}

int CRelayData::Open(const RelayOpening& opening) {
    bool staysOpen = false;
    if (IsDoor()) {
        staysOpen = OnOpenUpdateSchedule(opening);
        m_lockdownBypass = opening.lockdownBypass;
    }
    if (opening.type < m_type)
        return -1;

    m_holdTicks = staysOpen ? 0 : Ticks(opening.holdSeconds);
    m_delayTicks = Ticks(opening.delaySeconds);
    m_awaitsScheduleHold = staysOpen;
    m_type = opening.type;
    m_open = true;
    m_contactType = opening.contactType;
    m_linkedOutput = opening.linkedOutput;
    return 0;
}

RelayOutcome::Change CRelayData::Trigger(RelayOpening opening) {
    using Change = RelayOutcome::Change;
    if (m_latched && IsBistable() && opening.type >= m_type) {
        Close();
        return Change::Shut;
    }
    if (IsBistable())
        opening.holdSeconds = 0;
    // Under a hold this is refused, but it may still end the schedule's. A door that the hold keeps open stays open.
    if (Open(opening) != 0)
        return m_open ? Change::Opened : Change::Refused;
    if (IsBistable())
        m_latched = true;
    return Change::Opened;
}

void CRelayData::Unlatch() {
    if (m_latched.exchange(false) && m_type == RelayType::Timed)
        Close();
}

void CRelayData::UpdateTick() {
    if (m_holdTicks >= 0 && m_delayTicks < 0 && --m_holdTicks == 0)
        OnTimeout();
}

void CRelayData::UpdateTriggerTick() {
    if (m_delayTicks >= 0 && --m_delayTicks < 0)
        OnOpen();
}

void CRelayData::OnTimeout() {
    if (m_type == RelayType::Timed && m_open)
        OnClose();
}

void CRelayData::OnOpen() {
    if (IsBarredByLockDown()) {
        kt_log_info("[%s-%s-%d], Relay %d, has been lockdown, cannot be opened.", KT_HERE, m_id);
        // A door that somebody with the bypass has opened still needs its countdown to close it.
        if (!IsOutputOpen())
            BecomeIdle();
        return;
    }
    Switch(true);
    GetRelayControl()->ReportRelayStatus();
    if (!m_inOldCloudSchedule && GetDoorScheduleStatus().GetDoorStatusMode() == DoorMode::FirstCredentialIn &&
        IsFirstCredentialArriving())
        m_activatedIn = GetDoorScheduleStatus().GetOccurrence();
    if (m_linkedOutput > kDoorRelayCount)
        PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY, m_linkedOutput - 1);
    GetRelayControl()->OnRelayOpened(m_id);
}

void CRelayData::OnClose() {
    const bool nothingToClose = IsBarredByLockDown() && !IsOutputOpen();
    BecomeIdle();
    if (nothingToClose) {
        kt_log_info("[%s-%s-%d], Relay %d, has been lockdown, no need to close repeatedly.", KT_HERE, m_id);
        return;
    }
    Switch(false);
    GetRelayControl()->OnRelayClosed(m_id);
}

void CRelayData::BecomeIdle() {
    m_open = false;
    m_latched = false;
    m_awaitsScheduleHold = false;
    m_holdTicks = m_delayTicks = kIdle;
}

bool CRelayData::Switch(bool open, Logging logging) const {
    const int level = open ? !m_contactType : m_contactType;
    const bool changed = devctrl_get_relay(m_id) != level;
    devctrl_set_relay(m_id, level);
    if (changed || logging == Logging::Always) {
        GetEventLogControl()->Add(EventLogType::RelayChange, level ? event_status::kHigh : event_status::kLow,
                                  std::to_string(DoorId()));
        GetLedControl()->UpdataDoorRGBState(DoorId(), open);
    }
    return changed;
}

bool CRelayData::Hold(RelayType type, Logging logging) {
    m_type = type;
    m_open = true;
    m_latched = IsBistable();
    m_awaitsScheduleHold = false;
    m_holdTicks = kIdle;
    m_contactType = settings.contactType;
    return Switch(true, logging);
}

bool CRelayData::Release(Logging logging) {
    m_type = RelayType::Timed;
    BecomeIdle();
    m_contactType = settings.contactType;
    return Switch(false, logging);
}

void CRelayData::OpenLinkedOutput() const {
    if (const int output = settings.linkedOutput; output > kDoorRelayCount)
        PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY, output - 1);
}

bool CRelayData::ApplyContactType(int contactType, bool justBecameDoor) {
    // As a plain output the relay was pulsed without regard to its contact type, and may rest at the open level.
    const bool restsOpen = justBecameDoor && m_contactType != contactType;
    if (contactType == settings.contactType && !restsOpen)
        return false;
    // An opening under way must close to the new level, too.
    settings.contactType = m_contactType = contactType;
    Switch(false, Logging::Always);
    return true;
}

bool CRelayData::ApplyLockDown(bool byCommand) {
    const bool bySchedule = GetDoorScheduleStatus().GetDoorStatusMode() == DoorMode::Lockdown;
    if (byCommand == m_lockedDown && bySchedule == m_wasScheduleLockedDown)
        return false;
    m_lockedDown = byCommand;
    m_wasScheduleLockedDown = bySchedule;
    if (!byCommand && !bySchedule)
        return false;

    const bool wasOpen = IsOutputOpen();
    if (wasOpen)
        Close();
    BecomeIdle();
    m_type = RelayType::Timed;
    return wasOpen;
}

void CRelayData::EndHoldForLockDown() {
    m_wasScheduleLockedDown = false;
    ApplyLockDown(m_lockedDown);
}
