#include "events/DoorOperationEventControl.h"

#include <optional>

#include "common/messages/Management.h"
#include "doors/RelayControl.h"
#include "events/EventReportControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "platform/util/Text.h"

namespace {

using Record = DCLIENT_REPORT_DOOR_OPERATION_EVENT_T;
using Trigger = DoorOperationTrigger;
using enum DoorOperationEvent;

constexpr size_t kMaxRelayDigits = 11;
constexpr size_t kTraceIdLength = 10;

struct RelayClasses {
    std::string passed;
    std::string others;
};

/// Sorts the digits of a relay list by a question to the relays.
RelayClasses Classify(std::string_view relays, bool (CRelayControl::*test)(int) const) {
    RelayClasses classes;
    for (const char digit : relays) {
        if (digit < '1' || digit > '9')
            continue;
        std::string& list = (GetRelayControl()->*test)(digit - '1') ? classes.passed : classes.others;
        if (list.size() < kMaxRelayDigits)
            list += digit;
    }
    return classes;
}

std::string HeldOpen(std::string_view relays) {
    return Classify(relays, &CRelayControl::IsRelayHoldOpen).passed;
}

Record RequestRecord(Trigger trigger, std::string_view initiatorUuid, std::string_view msgUuid, bool isLocal) {
    Record record{.TriggerType = trigger, .IsLocalDevTrigger = isLocal};
    CopyText(record.InitiatorUUID, initiatorUuid);
    CopyText(record.MsgUUID, msgUuid);
    return record;
}

/// Nothing for a change that leaves the door as it is.
std::optional<Record> ScheduleRecord(DoorMode from, DoorMode to, bool heldOpen) {
    using enum DoorMode;
    const bool endsFirstCredential = from == FirstCredentialIn && to == Normal;
    if ((endsFirstCredential && !heldOpen) || (from == Normal && to == FirstCredentialIn)) {
        kt_log_info("[%s-%s-%d],not neet report first credential in.\n", KT_HERE);
        return std::nullopt;
    }
    if (from != to) {
        if (to == HoldOpen)
            return Record{from == Lockdown ? LockdownToHoldOpen : NormalToHoldOpen, Trigger::ScheduleHoldOpen};
        if (from == HoldOpen || endsFirstCredential)
            return Record{to == Lockdown ? HoldOpenToLockdown : HoldOpenToNormal, Trigger::HoldOpenEnded};
        if (to == Lockdown)
            return Record{from == FirstCredentialIn && heldOpen ? HoldOpenToLockdown : NormalToLockdown,
                          Trigger::ScheduleLockdown};
        if (from == Lockdown)
            return Record{LockdownToNormal, Trigger::ScheduleLockdownEnded};
    }
    kt_log_err("[%s-%s-%d], Schedule Update is error.\n", KT_HERE);
    return std::nullopt;
}

ReportFields BuildDoorOperationEventLogMap(const Record& event) {
    return {{"Time", std::to_string(Clock::WallSeconds())},
            {"Event", std::to_string(static_cast<uint32_t>(event.Event))},
            {"TriggerType", std::to_string(static_cast<uint32_t>(event.TriggerType))},
            {"IsLocalDevTrigger", std::to_string(event.IsLocalDevTrigger)},
            {"InitiatorUUID", event.InitiatorUUID},
            {"UserAccount", event.UserAccount},
            {"MsgUUID", event.MsgUUID},
            {"Relay", event.Relay},
            {"SecurityRelay", event.SecurityRelay}};
}

}  // namespace

void CDoorOperationEventControl::Init() {
    kt_srand(static_cast<uint32_t>(Clock::WallSeconds()));
}

void CDoorOperationEventControl::OnEmergencyKeepOpenDoor(int requestType, std::string_view initiatorUuid,
                                                         std::string_view msgUuid, std::string_view relays,
                                                         std::string_view /*securityRelays*/, bool isLocalDevTrigger) {
    const Trigger trigger = requestType != 0 ? Trigger::ManualKeepOpen : Trigger::AutomaticKeepOpen;
    const Record request = RequestRecord(trigger, initiatorUuid, msgUuid, isLocalDevTrigger);
    const auto [lockedDown, others] = Classify(relays, &CRelayControl::IsRelayLockDown);
    ReportForRelays(request, LockdownToHoldOpen, lockedDown);
    ReportForRelays(request, NormalToHoldOpen, others);
}

void CDoorOperationEventControl::OnEmergencyCloseDoor(std::string_view initiatorUuid, std::string_view msgUuid,
                                                      std::string_view relays, std::string_view /*securityRelays*/,
                                                      bool isLocalDevTrigger) {
    const Record request = RequestRecord(Trigger::EmergencyClose, initiatorUuid, msgUuid, isLocalDevTrigger);
    const auto [scheduledLockdown, others] = Classify(HeldOpen(relays), &CRelayControl::IsRelayScheduleLockDown);
    ReportForRelays(request, HoldOpenToLockdown, scheduledLockdown);
    ReportForRelays(request, HoldOpenToNormal, others);
}

void CDoorOperationEventControl::OnEmergencyHoldOpenTimeout(std::string_view relays,
                                                            std::string_view /*securityRelays*/) {
    ReportForRelays({.TriggerType = Trigger::HoldOpenEnded}, HoldOpenToNormal, HeldOpen(relays));
}

void CDoorOperationEventControl::OnLockDownOn(std::string_view initiatorUuid, std::string_view msgUuid,
                                              std::string_view relays, std::string_view /*securityRelays*/,
                                              bool isLocalDevTrigger) {
    const Record request = RequestRecord(Trigger::LockdownOn, initiatorUuid, msgUuid, isLocalDevTrigger);
    const auto [heldOpen, others] = Classify(relays, &CRelayControl::IsRelayHoldOpen);
    ReportForRelays(request, HoldOpenToLockdown, heldOpen);
    ReportForRelays(request, NormalToLockdown, others);
}

void CDoorOperationEventControl::OnLockDownOff(std::string_view initiatorUuid, std::string_view msgUuid,
                                               std::string_view relays, std::string_view /*securityRelays*/,
                                               bool isLocalDevTrigger) {
    Record event = RequestRecord(Trigger::LockdownOff, initiatorUuid, msgUuid, isLocalDevTrigger);
    event.Event = LockdownToNormal;
    CopyText(event.Relay, relays);
    ReportDoorOperationEvent(event);
}

void CDoorOperationEventControl::OnDoorScheduleUpdate(DoorMode oldMode, DoorMode newMode, int relayId,
                                                      std::string_view userAccount) {
    std::optional<Record> event = ScheduleRecord(oldMode, newMode, GetRelayControl()->IsRelayHoldOpen(relayId - 1));
    if (!event)
        return;
    if (!userAccount.empty()) {
        CopyText(event->UserAccount, userAccount);
        event->TriggerType = newMode == DoorMode::HoldOpen ? Trigger::CredentialHoldOpen : Trigger::CredentialRelease;
    }
    ReportForDoor(*event, relayId);
}

void CDoorOperationEventControl::OnAPIOperation(bool isOpen, int relayId) {
    kt_log_info("CDoorOperationEventControl::OnAPIOperation called, isOpen=%d, relayId=%d", isOpen, relayId);
    ReportForDoor({.Event = isOpen ? NormalToHoldOpen : HoldOpenToNormal, .TriggerType = Trigger::Api}, relayId);
}

void CDoorOperationEventControl::ReportForRelays(Record event, DoorOperationEvent change, std::string_view relays) {
    if (relays.empty())
        return;
    event.Event = change;
    CopyText(event.Relay, relays);
    ReportDoorOperationEvent(event);
}

void CDoorOperationEventControl::ReportForDoor(Record event, int relayId) {
    if (!IsRelayIndex(relayId - 1)) {
        kt_log_err("[%s-%s-%d], Invalid RelayId %d.\n", KT_HERE, relayId);
        return;
    }
    CopyText(event.MsgUUID, GetTraceID());
    CopyText(event.Relay, std::to_string(relayId));
    ReportDoorOperationEvent(event);
}

int CDoorOperationEventControl::ReportDoorOperationEvent(const Record& event) {
    kt_log_info("[%s-%s-%d],Event=%d, TriggerType=%d, Initiator=%s, Msg=%s, Relay=%s, SecurityRelay=%s\n", KT_HERE,
                static_cast<int>(event.Event), static_cast<int>(event.TriggerType), event.InitiatorUUID, event.MsgUUID,
                event.Relay, event.SecurityRelay);
    // One with a message id is sent once it is in the offline store; either keeps its turn among the door's events.
    const auto send = [event] { ipc_send(peer::kManagement, MSG_P2D_DOOR_OPERATION_EVENT, 0, 0, event); };
    if (event.MsgUUID[0] == '\0')
        CEventReportControl::GetInstance()->SendInTurn(send);
    else
        CEventReportControl::GetInstance()->AddReportLogNode(event.MsgUUID, OFFLINE_DATA_TYPE::DoorOperation,
                                                             BuildDoorOperationEventLogMap(event), send);
    return 0;
}

std::string CDoorOperationEventControl::GetTraceID() {
    return RandomText("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", kTraceIdLength);
}
