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
    if (order.mode != kApiHold || order.state > 1)
        return false;
    // The hold stands beneath an emergency or a card kept at the reader, and takes the door once they end.
    const bool stood = m_holds[order.relay].Has(HoldSource::Api);
    // A release ends the API hold and nothing else: with none standing, the schedule's hold keeps its door.
    if (order.state == 0 && !stood && relay.GetType() == RelayType::Schedule) {
        kt_log_info("%s-%s-%d: relay:%d has no API hold to release; its schedule holds it", KT_HERE, order.relay);
        return false;
    }
    order.state == 1 ? m_holds[order.relay].Add(HoldSource::Api) : void(m_holds[order.relay].End(HoldSource::Api));
    if (MayEnd(DoorShutting::ApiRelease, relay.GetType())) {
        const bool open = order.state == 1;
        CDoorOperationEventControl::GetInstance()->OnAPIOperation(open, relay.DoorId());
        if (open) {
            relay.Hold(RelayType::Api, CRelayData::Logging::Always);
        } else {
            // What stands beneath the hold, as the schedule's, takes the door over at once, without shutting it
            // between. A release with no hold of its own shuts an ordinary opening.
            relay.SetType(RelayType::Timed);
            if (stood)
                ApplyHolds(relay, true);
            if (relay.GetType() == RelayType::Timed)
                relay.Release(CRelayData::Logging::Always);
        }
        ReportRelayStatus();
        if (open && relay.IsDoor())
            relay.OpenLinkedOutput();
    }
    return false;
}

std::optional<std::string> CRelayControl::TrigByEmergency(
    bool open, std::string_view relays, std::string_view /*securityRelays*/, std::string_view initiator,
    int initiatorType, bool local, int holdMinutes, bool /*holdOpenTimeout*/,
    std::optional<std::string_view> /*messageId*/, std::string_view eventId,
    const std::function<void(std::string_view)>& beforeSwitching) {
    return ChangeEmergencyHold({.source = HoldSource::KeepOpen,
                                .open = open,
                                .relays = relays,
                                .initiator = initiator,
                                .initiatorType = initiatorType,
                                .local = local,
                                .holdMinutes = holdMinutes,
                                .eventId = eventId},
                               beforeSwitching);
}

std::optional<std::string> CRelayControl::ChangeEmergencyHold(
    const EmergencyOrder& order, const std::function<void(std::string_view)>& beforeSwitching) {
    const auto [source, open, relays, initiator, initiatorType, local, holdMinutes, eventId] = order;
    if (open && !IsHoldOpenTime(holdMinutes))
        return std::nullopt;
    std::string doors;
    EmergencyOutcome outcome;
    bool changed = false;
    {
        const DoorLock guard(m_mutex);
        // There is one local emergency: its end lets go of every door that it holds, whatever the relays are now.
        const std::string listed =
            !open && source == HoldSource::LocalEmergency ? RelaysHeldBy(source) : std::string(relays);
        if (open) {
            doors = EmergencyTargets(true, listed, local);
            const std::optional<Duration> end = source == HoldSource::KeepOpen && holdMinutes
                                                    ? std::optional(Clock::Uptime() + std::chrono::minutes(holdMinutes))
                                                    : std::nullopt;
            for (const char digit : doors)
                m_holds[digit - RelayDigit(0)].Add(source, eventId, end);
            // A keep-open that took no door is an event seen all the same: its close ends no other event's.
            if (source == HoldSource::KeepOpen && doors.empty() &&
                std::ranges::none_of(m_holds, [&](const DoorHolds& holds) { return holds.Has(source, eventId); }))
                NoteKeepOpenEnded(eventId);
            outcome.switched = doors;
        } else {
            doors = EndEmergencyHolds(source, eventId, listed);
        }
        if (beforeSwitching)
            beforeSwitching(doors);
        for (CRelayData& relay : m_relays) {
            if (!ListsRelay(listed, relay.GetID()))
                continue;
            // The end of an emergency shuts an ordinary opening, and the schedule's, but no other hold.
            const RelayType type = relay.GetType();
            ApplyHolds(relay, source == HoldSource::LocalEmergency);
            if (!open && ListsRelay(doors, relay.GetID()) && (type == RelayType::Timed || type == RelayType::Schedule))
                SwitchForEmergency(relay, false, false);
        }
        changed = NoteHolds();
        changed |= KeepOpensUnsaved();
        ReportRelayStatus();
    }
    // Before the platform is told, so that a keep-open that it knows of stands after a restart; what the file refused
    // before is stored with it.
    if (changed)
        SaveKeepOpens();
    if (open)
        RecordEmergencyOpening(outcome, initiator, initiatorType, local);
    return doors;
}

void CRelayControl::RecordEmergencyOpening(const EmergencyOutcome& outcome, std::string_view initiator,
                                           int initiatorType, bool local) {
    AddEmergencyHistory(outcome.switched, initiator, initiatorType, local);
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

bool CRelayControl::ApplyHolds(CRelayData& relay, bool toSchedule) {
    DoorHolds& holds = m_holds[relay.GetID()];
    const std::optional<HoldSource> inForce = holds.InForce();
    // A hold whose output stands shut, as after a change of the contact type, is driven open again.
    const auto isHeldBy = [&](RelayType type) { return relay.GetType() == type && relay.IsOutputOpen(); };
    bool switched = false;
    if (holds.HoldsOpen()) {
        if (!isHeldBy(RelayType::Emergency) && MayEnd(DoorShutting::EmergencyClose, relay.GetType()))
            switched = SwitchForEmergency(relay, true, false);
    } else if (inForce == HoldSource::Api && MayEnd(DoorShutting::EmergencyClose, relay.GetType()) &&
               !isHeldBy(RelayType::Api) &&
               !(relay.IsDoor() && relay.GetDoorScheduleStatus().GetDoorStatusMode() == DoorMode::Lockdown)) {
        if (RefuseReturningApiHold(relay)) {
            holds.End(HoldSource::Api);
        } else {
            switched = relay.Hold(RelayType::Api, CRelayData::Logging::Always);
            if (switched && relay.IsDoor())
                relay.OpenLinkedOutput();
        }
    }
    // An emergency that no longer holds the door lets go of it, as does one whose API hold beneath was refused.
    if (!holds.HoldsOpen() && relay.GetType() == RelayType::Emergency)
        switched = SwitchForEmergency(relay, false, toSchedule);
    relay.GetDoorScheduleStatus().SetEmergencyTrig(holds.HoldsOpen());
    if (relay.IsDoor())
        switched |= relay.ApplyLockDown(inForce == HoldSource::Lockdown);
    // A card that rests still takes its door again once nothing above it keeps the door shut.
    if (relay.CardRests() && relay.GetType() == RelayType::Timed && !relay.IsRelayLockDown() &&
        !IsBlockedByInterlock(relay))
        switched |= relay.Hold(RelayType::KeepActive);
    // The schedule's hold and the first credential's stand beneath the others, and take the door once they end.
    if (toSchedule && relay.IsDoor())
        switched |= relay.ResumeSchedule();
    return switched;
}

/// An API hold that takes its door again, once what stood above it has ended, meets the local interlock as a new one
/// would, whatever held the door above it: another door that opened meanwhile refuses it, and it is recorded so.
bool CRelayControl::RefuseReturningApiHold(const CRelayData& relay) const {
    if (!IsBlockedByInterlock(relay))
        return false;
    kt_log_info("%s-%s-%d: relay:%d blocked by interlock, type:%d", KT_HERE, relay.GetID(),
                static_cast<int>(RelayType::Api));
    GetDoorHistoryControl()->Add(
        AnonymousHistory(OPEN_DOOR_TYPE_E::Api, false, kNobody, std::to_string(relay.GetID() + 1)));
    return true;
}

/// A card kept at the reader keeps the door for its time; the emergency's hold stands meanwhile, and takes the door
/// once the card has left.
bool CRelayControl::IsOpenToEmergency(const CRelayData& relay, bool open, bool local) const {
    if (!relay.IsDoor() && !local)
        return false;
    if (!(local && open && CheckRelayInterlock(relay.GetID())))
        return true;
    kt_log_info("%s-%s-%d: local emergency relay:%d blocked by interlock", KT_HERE, relay.DoorId());
    return false;
}

/// False when the schedule takes the open door over instead.
bool CRelayControl::SwitchForEmergency(CRelayData& relay, bool open, bool toSchedule) const {
    if (!open && toSchedule && relay.ScheduleHolds()) {
        relay.SetType(relay.GetStatus() ? RelayType::Schedule : RelayType::Timed);
        return false;
    }
    // A card that rests at the reader keeps the door, without shutting it between, unless another interlocked door
    // is open: then it shuts, as a card shown now would be refused.
    if (!open && relay.CardRests() && relay.GetStatus() && !relay.IsRelayLockDown() && !IsBlockedByInterlock(relay))
        return relay.Hold(RelayType::KeepActive);
    const bool switched = open ? relay.Hold(RelayType::Emergency) : relay.Release();
    kt_log_info("OPENDOOR_LOG:Type:%s Relay:%d Status:Successful", open ? "PM Unlock" : "PM Lock", relay.GetID());
    if (open)
        relay.OpenLinkedOutput();
    return switched;
}

std::string CRelayControl::RelaysHeldBy(HoldSource source) const {
    std::string held;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (m_holds[relay].HasAny(source))
            held += RelayDigit(relay);
    }
    return held;
}

int CRelayControl::TrigByLocalEmergency(bool open) {
    const std::string relays = item::kLocalEmergencyRelays.Get().substr(0, kRelayCount);
    if (open && relays.empty()) {
        kt_log_info("%s: %d - %s, m_szLocalActionTriggerRelay is empty. \n", __FILE_NAME__, __LINE__, __func__);
        return -1;
    }
    return ChangeEmergencyHold({.source = HoldSource::LocalEmergency,
                                .open = open,
                                .relays = relays,
                                .initiator = kNobody,
                                .initiatorType = 0,
                                .local = true})
               ? 0
               : -1;
}

std::string CRelayControl::HeldByEmergency(std::string_view relays) const {
    std::string held;
    for (const CRelayData& relay : m_relays) {
        if (ListsRelay(relays, relay.GetID()) && IsHeldOpenByEmergency(relay))
            held += RelayDigit(relay.GetID());
    }
    return held;
}

void CRelayControl::OnEmergencyOFF(std::string_view relays) {
    if (relays.empty())
        kt_log_err("%s-%s-%d: pTriggerRelay is empty\n", KT_HERE);
    bool changed = false;
    {
        const DoorLock guard(m_mutex);
        for (CRelayData& relay : m_relays) {
            if (relay.IsDoor() && ListsRelay(relays, relay.GetID()))
                relay.OnEmergencyOff();
        }
        changed = NoteHolds();
        changed |= KeepOpensUnsaved();
    }
    // Before the close is acknowledged: the switch-off of the schedule's hold outlives a restart.
    if (changed)
        SaveKeepOpens();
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
    if (!on)
        relay.SetCardRests(false);
    if (!on && MayEnd(DoorShutting::KeepActiveEnd, relay.GetType())) {
        // What stands on the door takes it over at once, without shutting it between.
        relay.SetType(RelayType::Timed);
        ApplyHolds(relay, true);
        if (relay.GetType() == RelayType::Timed)
            relay.Release();
        kt_log_info("[%s-%s-%d] KeepActive relay %d close\n", KT_HERE, index);
        ReportRelayStatus();
    }
    if (!on || relay.IsDisabled())
        return {};
    // A card that comes while another hold has the door open stands beneath it, and keeps the door once that ends.
    if (relay.GetType() != RelayType::Timed) {
        relay.SetCardRests(relay.GetStatus());
        return {relay.GetStatus() ? Change::Opened : Change::Refused};
    }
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
    relay.SetCardRests(true);
    ReportRelayStatus();
    OnActionEvent(index);
    return {Change::Opened};
}
