// Whoever holds or releases relays without a credential: API orders, emergencies, lockdown and keep-active cards.

#include "common/Message.h"
#include "common/items/Relays.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/records/EmergencyRequests.h"
#include "doors/DoorLock.h"
#include "doors/InterlockControl.h"
#include "doors/LedControl.h"
#include "doors/MediaControl.h"
#include "doors/Periodic.h"
#include "doors/RelayControl.h"
#include "events/DoorHistoryControl.h"
#include "events/DoorOperationEventControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "schedules/DoorScheduleStatus.h"

namespace {

/// What the door history shows for a name or code that an opening does not have.
constexpr std::string_view kNobody = "--";
/// The initiator type of an emergency that a person, rather than a rule, asked for.
constexpr int kManualRequest = 1;

DOOR_HISTORY_DATA_T AnonymousHistory(OPEN_DOOR_TYPE_E type, bool opened, std::string_view name,
                                     std::string_view relays) {
    DOOR_HISTORY_DATA_T entry = NewDoorHistory(type, opened, name, kNobody);
    CopyText(entry.PerID, kNobody);
    CopyText(entry.Relays, relays);
    return entry;
}

void AddEmergencyHistory(std::string_view relays, std::string_view initiator, int initiatorType, bool local) {
    const bool named = initiatorType == kManualRequest && !initiator.empty();
    GetDoorHistoryControl()->Add(
        local ? AnonymousHistory(OPEN_DOOR_TYPE_E::Input, true, "Emergency Action", relays)
              : AnonymousHistory(OPEN_DOOR_TYPE_E::Server, true, named ? initiator : kNobody, relays));
}

void AcknowledgeLockDownEnd(std::string_view relays, std::string_view initiator, std::string_view messageId) {
    DCLIENT_REQUEST_LOCKDOWN_DOOR_T answer{};
    CopyText(answer.Mode, kLockdownOff);
    CopyText(answer.Relay, relays);
    CopyText(answer.Initiator, initiator);
    CopyText(answer.MsgUUID, messageId);
    ipc_send(peer::kManagement, MSG_P2D_LOCKDOWN_ACK, 0, 0, answer);
}

void ClearLockDownItem(int relay) {
    item::kRelayLockDown[relay].Set(0);
    GetLedControl()->UpdataDoorRGBState(relay + 1, false, DoorLightEvent::LockdownOff);
}

}  // namespace

struct CRelayControl::ApiOrder {
    ApiOrder(int orderWord, int timingWord) : order(orderWord), timing(timingWord) {}

    static int High(int word) { return static_cast<int>(static_cast<uint32_t>(word) >> 16); }
    static int Low(int word) { return word & 0xffff; }

    int order;
    int timing;
    int mode = High(order);
    int relay = Low(order);
    int seconds = High(timing);
    int state = Low(timing);
};

void CRelayControl::TrigByAPI(int orderWord, int timingWord, ApiOrderSource source) {
    const ApiOrder order(orderWord, timingWord);
    if (!IsRelayIndex(order.relay))
        return;
    const DoorLock guard(m_mutex);
    const ApiVerdict verdict = JudgeApiOrder(order, source);
    if (verdict == ApiVerdict::AskedServer)
        return;
    // A pulse that shuts a bistable door lets nobody in, and is not recorded.
    const bool shut = verdict == ApiVerdict::Allowed && CarryOutApiOrder(order);
    if (order.state == 1 && !shut) {
        DOOR_HISTORY_DATA_T entry = AnonymousHistory(OPEN_DOOR_TYPE_E::Api, verdict == ApiVerdict::Allowed, kNobody,
                                                     std::to_string(order.relay + 1));
        entry.AntiPassback = verdict == ApiVerdict::ServerInterlock ? kRefusedByServerInterlock : 0;
        GetDoorHistoryControl()->Add(entry);
    }
}

CRelayControl::ApiVerdict CRelayControl::JudgeApiOrder(const ApiOrder& order, ApiOrderSource source) const {
    const CRelayData& relay = m_relays[order.relay];
    ApiVerdict verdict = source == ApiOrderSource::Refused ? ApiVerdict::ServerInterlock : ApiVerdict::Allowed;
    const bool closes = order.mode == kApiHold ? order.state == 0 : order.mode == kApiPulse && relay.IsLatched();
    if (closes)
        return verdict;

    if (source == ApiOrderSource::New &&
        CInterlockControl::GetInstance()->CheckAPIRelayTrigInterlock(order.relay, order.order, order.timing) == 0)
        return ApiVerdict::AskedServer;
    // The platform's consent comes later, by which time another door may have opened.
    if (source != ApiOrderSource::Refused && CheckRelayInterlock(order.relay))
        verdict = ApiVerdict::LocalInterlock;
    if (!relay.IsRelayLockDown())
        return verdict;

    GetMediaControl()->PlayLockDownAlarm(true);
    kt_log_info("%s-%s-%d, OPENDOOR_LOG:type: API, relay:%d is lockdown\n", KT_HERE, order.relay);
    return verdict == ApiVerdict::Allowed ? ApiVerdict::LockedDown : verdict;
}

bool CRelayControl::CarryOutApiOrder(const ApiOrder& order) {
    CRelayData& relay = m_relays[order.relay];
    if (relay.IsDisabled())
        return false;
    if (order.mode == kApiPulse && relay.GetType() == RelayType::Timed) {
        // A pulse ends: one of no length lasts the relay's own hold time.
        const RelayOutcome outcome =
            relay.Trigger({.holdSeconds = order.seconds > 0 ? order.seconds : relay.settings.holdSeconds.load(),
                           .contactType = relay.settings.contactType,
                           .linkedOutput = relay.settings.linkedOutput});
        return outcome.change == RelayOutcome::Change::Shut;
    }
    if (order.mode == kApiHold && order.state <= 1 && MayEnd(DoorShutting::ApiRelease, relay.GetType())) {
        const bool open = order.state == 1;
        CDoorOperationEventControl::GetInstance()->OnAPIOperation(open, relay.DoorId());
        open ? relay.Hold(RelayType::Api, CRelayData::Logging::Always) : relay.Release(CRelayData::Logging::Always);
        ReportRelayStatus();
        if (open && relay.IsDoor())
            relay.OpenLinkedOutput();
    }
    return false;
}

std::optional<std::string> CRelayControl::TrigByEmergency(
    bool open, std::string_view relays, std::string_view /*securityRelays*/, std::string_view initiator,
    int initiatorType, bool local, int holdMinutes, bool holdOpenTimeout, std::optional<std::string_view> messageId,
    std::string_view eventId, const std::function<void(std::string_view)>& beforeSwitching) {
    if (open && !IsHoldOpenTime(holdMinutes))
        return std::nullopt;
    std::string doors;
    EmergencyOutcome outcome;
    bool endsLocalEmergency = false;
    {
        const DoorLock guard(m_mutex);
        if (local && IsInCloudEmergency()) {
            kt_log_info("%s: %d - %s, in cloud emergency, current status is local. \n", __FILE_NAME__, __LINE__,
                        __func__);
            if (!open && m_localEmergencyOn)
                m_localEndPending = true;
            return std::nullopt;
        }
        const bool cloud = !local && !holdOpenTimeout;
        if (cloud && !open)
            endsLocalEmergency = NoteCloudEmergency(false, eventId, relays, 0);
        doors = EmergencyTargets(open, cloud && !open ? m_cloudEmergencies.Unheld(relays) : std::string(relays), local);
        if (beforeSwitching)
            beforeSwitching(doors);
        outcome = ApplyEmergency(open, doors, holdMinutes, holdOpenTimeout);
        if (cloud && open && !doors.empty())
            endsLocalEmergency = NoteCloudEmergency(true, eventId, doors, holdMinutes);
        if (local)
            NoteLocalEmergency(open);
        if (cloud)
            SetCloudHoldOpenEnds();
        ReportRelayStatus();
    }
    if (endsLocalEmergency)
        EndPendingLocalEmergency();
    if (open)
        RecordEmergencyOpening(outcome, initiator, initiatorType, local, messageId);
    return doors;
}

void CRelayControl::RecordEmergencyOpening(const EmergencyOutcome& outcome, std::string_view initiator,
                                           int initiatorType, bool local, std::optional<std::string_view> messageId) {
    AddEmergencyHistory(outcome.switched, initiator, initiatorType, local);
    // The emergency frees the doors at once; the end of their lockdown is acknowledged only once it is stored.
    if (!outcome.releasedFromLockDown.empty()) {
        SaveDoorSettingsInBackground([released = outcome.releasedFromLockDown, who = std::string(initiator),
                                      id = messageId ? std::optional<std::string>(*messageId) : std::nullopt] {
            if (id)
                AcknowledgeLockDownEnd(released, who, *id);
        });
    }
    PostToLoop(MSG_CTRL_DOORPHONE_RELOAD_ACCESS_CFG);
}

std::string CRelayControl::EmergencyTargets(bool open, std::string_view relays, bool local) const {
    std::string doors;
    for (const CRelayData& relay : m_relays) {
        if (ListsRelay(relays, relay.GetID()) && IsOpenToEmergency(relay, open, local))
            doors += RelayDigit(relay.GetID());
    }
    return doors;
}

CRelayControl::EmergencyOutcome CRelayControl::ApplyEmergency(bool open, std::string_view doors, int holdMinutes,
                                                              bool holdOpenTimeout) {
    EmergencyOutcome outcome;
    for (CRelayData& relay : m_relays) {
        const int index = relay.GetID();
        if (!ListsRelay(doors, index))
            continue;
        if (open && relay.GetRelayLockDown()) {
            outcome.releasedFromLockDown += RelayDigit(index);
            relay.SetRelayLockDown(false);
            ClearLockDownItem(index);
        }
        if (SwitchForEmergency(relay, open, holdOpenTimeout))
            outcome.switched += RelayDigit(index);
        SetHoldOpenEndTime(index, open ? holdMinutes : 0);
        relay.GetDoorScheduleStatus().SetEmergencyTrig(open);
    }
    return outcome;
}

bool CRelayControl::IsOpenToEmergency(const CRelayData& relay, bool open, bool local) const {
    if ((!relay.IsDoor() && !local) || !MayEnd(DoorShutting::EmergencyClose, relay.GetType()))
        return false;
    if (!(local && open && CheckRelayInterlock(relay.GetID())))
        return true;
    kt_log_info("%s-%s-%d: local emergency relay:%d blocked by interlock", KT_HERE, relay.DoorId());
    return false;
}

/// False when the schedule takes the open door over instead.
bool CRelayControl::SwitchForEmergency(CRelayData& relay, bool open, bool holdOpenTimeout) {
    if (!open && holdOpenTimeout && relay.GetDoorScheduleStatus().GetDoorStatusMode() == DoorMode::HoldOpen) {
        relay.SetType(relay.GetStatus() ? RelayType::Schedule : RelayType::Timed);
        return false;
    }
    open ? relay.Hold(RelayType::Emergency) : relay.Release();
    kt_log_info("OPENDOOR_LOG:Type:%s Relay:%d Status:Successful", open ? "PM Unlock" : "PM Lock", relay.GetID());
    if (open)
        relay.OpenLinkedOutput();
    return true;
}

int CRelayControl::TrigByLocalEmergency(bool open) {
    const std::string relays = item::kLocalEmergencyRelays.Get().substr(0, kRelayCount);
    if (relays.empty()) {
        kt_log_info("%s: %d - %s, m_szLocalActionTriggerRelay is empty. \n", __FILE_NAME__, __LINE__, __func__);
        return -1;
    }
    return TrigByEmergency(open, relays, {}, kNobody, 0, true, 0, false, {}) ? 0 : -1;
}

std::string CRelayControl::HeldByEmergency(std::string_view relays) const {
    std::string held;
    for (const CRelayData& relay : m_relays) {
        if (ListsRelay(relays, relay.GetID()) && relay.GetType() == RelayType::Emergency)
            held += RelayDigit(relay.GetID());
    }
    return held;
}

void CRelayControl::OnEmergencyOFF(std::string_view relays) {
    if (relays.empty())
        kt_log_err("%s-%s-%d: pTriggerRelay is empty\n", KT_HERE);
    const DoorLock guard(m_mutex);
    for (CRelayData& relay : m_relays) {
        if (relay.IsDoor() && ListsRelay(relays, relay.GetID()))
            relay.OnEmergencyOff();
    }
}

void CRelayControl::OnLockDownOFF(std::string_view relays) {
    for (const CRelayData& relay : m_relays) {
        if (relay.IsDoor() && ListsRelay(relays, relay.GetID()))
            relay.GetDoorScheduleStatus().SetLockdownDisable(true);
    }
}

void CRelayControl::RemoveAllRelayLockDown() {
    for (int relay = 0; relay < kRelayCount; ++relay)
        ClearLockDownItem(relay);
    PostToLoop(MSG_CTRL_DOORPHONE_RELOAD_ACCESS_CFG);
}

RelayOutcome CRelayControl::KeepActiveControl(int index, bool on, bool lockdownBypass) {
    using Change = RelayOutcome::Change;
    const DoorLock guard(m_mutex);
    if (!IsRelayIndex(index))
        return {};
    CRelayData& relay = m_relays[index];
    if (!on && MayEnd(DoorShutting::KeepActiveEnd, relay.GetType())) {
        relay.Release();
        kt_log_info("[%s-%s-%d] KeepActive relay %d close\n", KT_HERE, index);
        ReportRelayStatus();
    }
    if (!on || relay.IsDisabled())
        return {};
    if (relay.GetType() != RelayType::Timed)
        return {relay.GetStatus() ? Change::Opened : Change::Refused};
    if (!lockdownBypass && relay.IsRelayLockDown()) {
        kt_log_info("%s-%s-%d: KeepActive relay %d blocked by lockdown\n", KT_HERE, index);
        return {.reason = AccessFailure::LockDown};
    }
    if (CheckRelayInterlock(index)) {
        kt_log_info("%s-%s-%d: KeepActive relay %d blocked by interlock\n", KT_HERE, index);
        return {.reason = AccessFailure::RelayInterlock};
    }
    kt_log_info("[%s-%s-%d] KeepActive relay %d open\n", KT_HERE, index);
    relay.Hold(RelayType::KeepActive);
    ReportRelayStatus();
    OnActionEvent(index);
    return {Change::Opened};
}
