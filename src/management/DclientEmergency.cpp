#include <functional>
#include <map>
#include <string>

#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/records/EmergencyRequests.h"
#include "doors/LedControl.h"
#include "doors/RelayControl.h"
#include "events/ActivityControl.h"
#include "events/DoorOperationEventControl.h"
#include "events/EventReportControl.h"
#include "management/ClientRequests.h"
#include "management/DclientControl.h"
#include "management/Lockdowns.h"
#include "platform/util/Log.h"
#include "schedules/EmergencyRuleConfigControl.h"

namespace {

using Command = EmergencyCommand;

/// One character for each relay up to the one that ends the list: "0" for one that is no door, else "1" where the
/// request is in force and "-" where it is not or was not asked.
std::string GetRelayAck(std::string_view relays, std::string_view inForce) {
    const int count = relays.empty() ? 0 : ToInt(relays.substr(relays.size() - 1));
    std::string ack;
    for (int relay = 0; relay < count; ++relay) {
        if (!IsRelayIndex(relay) || !GetRelayControl()->IsDoor(relay))
            ack += '0';
        else
            ack += ListsRelay(inForce, relay) ? '1' : '-';
    }
    return ack;
}

/// The listed relays that are doors, in the list's order.
std::string GetReportRelay(std::string_view relays) {
    const std::string doors = AllDoorRelays();
    std::string reported(relays);
    std::erase_if(reported, [&](char digit) { return !Contains(doors, digit); });
    return reported;
}

/// The listed doors where the command is in force now, whoever carried it out: an acknowledgement tells the platform
/// how its doors are, and not what it asked. A lockdown is not in force on a door that an emergency holds open. A
/// keep-open is in force where it holds the door and a restart finds it again; a close where neither is so. One that
/// the keep-opens file refused still opens or shuts its doors, but is acknowledged as not in force there.
std::string InForce(Command command, std::string_view relays) {
    const std::string held = GetRelayControl()->HeldByEmergency(relays);
    const std::string kept = GetRelayControl()->KeptOpenOnFile(relays);
    std::string inForce;
    for (const char digit : AllDoorRelays()) {
        if (!Contains(relays, digit))
            continue;
        const bool lockedDown = item::kRelayLockDown[digit - RelayDigit(0)].IsOn();
        const bool holds = command == Command::KeepOpen     ? Contains(held, digit) && Contains(kept, digit)
                           : command == Command::Close      ? !Contains(held, digit) && !Contains(kept, digit)
                           : command == Command::LockdownOn ? lockedDown && !Contains(held, digit)
                                                            : !lockedDown;
        if (holds)
            inForce += digit;
    }
    return inForce;
}

void Acknowledge(uint32_t id, Command command, std::string_view msgUuid, std::string_view relays) {
    // A repeat of a command whose keep-opens the file refused stores them now, and is acknowledged as it finds them.
    GetRelayControl()->SaveRefusedKeepOpens();
    DCLIENT_EMERGENCY_DOOR_ACK_T ack{};
    CopyText(ack.MsgUUID, msgUuid);
    CopyText(ack.RelayAck, GetRelayAck(relays, InForce(command, relays)));
    CEventReportControl::GetInstance()->SendInTurn([id, ack] { PostMsgToDclient(id, ack); });
}

/// The listed relays that are doors, in the order of the relays.
std::string ListedDoors(std::string_view relays) {
    std::string doors = AllDoorRelays();
    std::erase_if(doors, [&](char digit) { return !Contains(relays, digit); });
    return doors;
}

/// The lockdown's answer is its request, with a character for each of its doors up to the last: "1" where it is in
/// force, "-" where an emergency holds the door open or the door was not listed. A lockdown that the store refused is
/// in force on no door, even where the doors stay locked down in memory because the store could not be read back.
void AcknowledgeLockdown(DCLIENT_REQUEST_LOCKDOWN_DOOR_T answer, bool refused = false) {
    const std::string inForce =
        refused ? std::string()
                : InForce(std::string_view(answer.Mode) == kLockdownOn ? Command::LockdownOn : Command::LockdownOff,
                          answer.Relay);
    CopyText(answer.Relay, GetRelayAck(ListedDoors(answer.Relay), inForce));
    CopyText(answer.SecurityRelay, "");
    CEventReportControl::GetInstance()->SendInTurn([answer] { PostMsgToDclient(MSG_P2D_LOCKDOWN_ACK, answer); });
}

void ReportActivity(ACTIVITY_EVENT_TYPE_E type, std::string_view initiator, std::string_view doors) {
    if (!doors.empty())
        GetActivityControlInstance()->OnActivityEvent({.type = type, .initiator = initiator, .relays = doors});
}

/// Shows on the doors' lights whether they are locked down.
void ShowLockdown(std::string_view doors) {
    for (const char digit : doors) {
        const int relay = digit - RelayDigit(0);
        GetLedControl()->UpdataDoorRGBState(
            relay + 1, false,
            item::kRelayLockDown[relay].IsOn() ? DoorLightEvent::LockdownOn : DoorLightEvent::LockdownOff);
    }
}

/// Locks the doors down at once, before the lockdown is stored: the doors need not wait for the disk to be shut.
void LockDownInMemory(std::string_view doors) {
    for (const char digit : doors)
        item::kRelayLockDown[digit - RelayDigit(0)].Set(1);
    ShowLockdown(doors);
    PostToLoop(MSG_CTRL_DOORPHONE_RELOAD_ACCESS_CFG);
}

/// Stores the lockdown of the doors by the event, with the record of the events that hold them, all or none, and gives
/// the doors whose lockdown it began or ended: an end frees only the doors that no other event holds. One that the
/// store refuses is undone, as the store holds the doors, and gives nothing; an end of a lockdown frees the doors only
/// once it is stored.
std::optional<std::string> StoreLockdown(std::string_view eventId, std::string_view doors, bool on) {
    LockdownRecord record = LockdownRecord::Stored();
    record.ForgetDoorsNotLockedDown(LockdownRecord::Flags::AlsoStored);
    std::string changed(doors);
    if (on)
        record.Add(eventId, doors);
    else
        changed = record.End(eventId, doors);
    // Whatever the event, an end frees a listed door whose "0" the web server has stored: its notice will.
    for (const char digit : record.LiftedOutside()) {
        if (!on && Contains(doors, digit) && !Contains(changed, digit))
            changed += digit;
    }
    std::map<char, bool> flags;
    for (const char digit : changed)
        flags[digit] = on;
    if (record.Store(flags))
        return changed;
    kt_log_err("[%s-%s-%d] the lockdown %s of doors %.*s is refused: it could not be stored", KT_HERE,
               on ? kLockdownOn : kLockdownOff, static_cast<int>(doors.size()), doors.data());
    if (on) {
        std::map<int, std::string> values;  // As the lockdown in memory set them.
        for (const char digit : doors)
            values[item::kRelayLockDown[digit - RelayDigit(0)].key] = "1";
        if (cfg_revert(section::kDoor, values) != 0)
            kt_log_err("[%s-%s-%d] the store cannot be read: the doors stay locked down", KT_HERE);
        ShowLockdown(doors);
        PostToLoop(MSG_CTRL_DOORPHONE_RELOAD_ACCESS_CFG);
    }
    return std::nullopt;
}

void ReportLockdown(bool on, std::string_view initiatorUuid, std::string_view msgUuid, std::string_view applied,
                    std::string_view securityRelays, bool local) {
    CDoorOperationEventControl* events = CDoorOperationEventControl::GetInstance();
    if (on) {
        events->OnLockDownOn(initiatorUuid, msgUuid, applied, securityRelays, local);
    } else if (!applied.empty()) {  // Else another event still holds every door.
        events->OnLockDownOff(initiatorUuid, msgUuid, applied, securityRelays, local);
        GetRelayControl()->OnLockDownOFF(applied);
    }
    PostToLoop(MSG_CTRL_DOORPHONE_RELOAD_ACCESS_CFG);
    GetRelayControl()->ReportRelayStatus();
}

/// The fields that all three requests have.
struct CommonFields {
    std::string_view relays;
    std::string_view securityRelays;
    std::string_view eventId;
    int isLocalDevTrigger;
    std::string_view initiator;
    std::string_view initiatorUuid;
    std::string_view msgUuid;
};

template <class Request>
Request NewRequest(const CommonFields& fields) {
    Request request{};
    CopyText(request.Relay, fields.relays);
    CopyText(request.SecurityRelay, fields.securityRelays);
    CopyText(request.EventID, fields.eventId);
    CopyText(request.Initiator, fields.initiator);
    CopyText(request.InitiatorUUID, fields.initiatorUuid);
    CopyText(request.MsgUUID, fields.msgUuid);
    request.IsLocalDevTrigger = fields.isLocalDevTrigger;
    return request;
}

template <class Request>
int SendToDevice(uint32_t id, Request request, std::string_view targetIp, std::string_view targetMac) {
    if (targetIp.empty())
        return -1;
    item::kCurrentIpAddress.CopyTo(request.SourceIP);
    CopyText(request.TargetIP, targetIp);
    CopyText(request.TargetMac, targetMac);
    return PostMsgToDclient(id, request);
}

/// Carries the request out unless it repeats one that was and still lasts; a repeat is only acknowledged.
bool CarryOutUnlessRepeated(std::string_view eventId, Command command, const std::function<int()>& handle,
                            std::optional<Duration> lasts = std::nullopt) {
    return GetEmergencyRuleConfigControl()->CarryOutUnlessRepeated(
        eventId, command, [&] { return handle() == 0; }, lasts);
}

/// A keep-open's time limit, after which it holds no door and its retry is carried out again.
std::optional<Duration> TimeLimitOf(const DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T& request) {
    if (request.HoldOpenMinutes <= 0)
        return std::nullopt;
    return std::chrono::minutes(request.HoldOpenMinutes);
}

}  // namespace

// A request can reach the device twice, from the platform and over the LAN. The second is only acknowledged.

void OnEmergencyKeepOpenRequest(const ClientMessage& message) {
    const auto request = message.Read<DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T>();
    if (!request)
        return;
    kt_log_info("MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR");
    const auto keepOpen = [&] {
        return CDclientControl::GetInstance()->HandleEmergencyKeepOpenDoor(
            request->RequestType, request->Initiator, request->InitiatorUUID, request->MsgUUID, request->Relay,
            request->SecurityRelay, request->HoldOpenMinutes, request->EventID, request->IsLocalDevTrigger);
    };
    const bool handled = CarryOutUnlessRepeated(request->EventID, Command::KeepOpen, keepOpen, TimeLimitOf(*request));
    if (!handled && request->MsgUUID[0] != '\0')
        Acknowledge(MSG_P2D_EMERGENCY_KEEP_OPEN_ACK, Command::KeepOpen, request->MsgUUID, request->Relay);
}

void OnEmergencyCloseRequest(const ClientMessage& message) {
    const auto request = message.Read<DCLIENT_REQUEST_EMERGENCY_CLOSE_DOOR_T>();
    if (!request)
        return;
    kt_log_info("MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR");
    const bool handled = CarryOutUnlessRepeated(request->EventID, Command::Close, [&] {
        return CDclientControl::GetInstance()->HandleEmergencyCloseDoor(
            request->RequestType, request->Initiator, request->InitiatorUUID, request->MsgUUID, request->Relay,
            request->SecurityRelay, request->EventID, request->IsLocalDevTrigger);
    });
    if (!handled && request->MsgUUID[0] != '\0')
        Acknowledge(MSG_P2D_EMERGENCY_CLOSE_ACK, Command::Close, request->MsgUUID, request->Relay);
}

void OnLockdownRequest(const ClientMessage& message) {
    kt_log_info("MSG_D2P_REQUEST_LOCKDOWN_DOOR\n");
    const auto request = message.Read<DCLIENT_REQUEST_LOCKDOWN_DOOR_T>();
    if (!request)
        return;
    const std::string_view mode = request->Mode;
    if (mode != kLockdownOn && mode != kLockdownOff) {
        kt_log_err("[%s-%s-%d] invalid emergency lockdown mode:%s", KT_HERE, request->Mode);
        return;
    }
    CDclientControl& link = *CDclientControl::GetInstance();
    bool carriedOut = false;
    const auto lockdown = [&] {
        carriedOut = link.HandleLockdownDoor(mode, request->Relay) == 0;
        return carriedOut ? 0 : -1;
    };
    if (CarryOutUnlessRepeated(request->EventID, mode == kLockdownOn ? Command::LockdownOn : Command::LockdownOff,
                               lockdown))
        link.AcknowledgeLockdownDoor(mode, request->Initiator, request->InitiatorUUID, request->MsgUUID,
                                     request->EventID, request->Relay, request->SecurityRelay,
                                     request->IsLocalDevTrigger, carriedOut);
    else if (request->MsgUUID[0] != '\0')
        AcknowledgeLockdown(*request);
}

// The door-operation events are reported as the relays are taken, because they tell which state the doors leave.
// Each handler returns 0 when it has carried the request out, and -1 when it was refused or took no door.

int CDclientControl::HandleEmergencyKeepOpenDoor(int requestType, std::string_view initiator,
                                                 std::string_view initiatorUuid, std::string_view msgUuid,
                                                 std::string_view relays, std::string_view securityRelays,
                                                 int holdOpenMinutes, std::string_view eventId, int isLocalDevTrigger) {
    if (!CRelayControl::IsHoldOpenTime(holdOpenMinutes))
        return -1;
    const bool local = isLocalDevTrigger != 0;
    const auto report = [&](std::string_view doors) {
        CDoorOperationEventControl::GetInstance()->OnEmergencyKeepOpenDoor(requestType, initiatorUuid, msgUuid, doors,
                                                                           securityRelays, local);
    };
    const std::string taken = GetRelayControl()
                                  ->TrigByEmergency(true, relays, securityRelays, initiator, requestType, local,
                                                    holdOpenMinutes, false, msgUuid, eventId, report)
                                  .value_or("");
    Acknowledge(MSG_P2D_EMERGENCY_KEEP_OPEN_ACK, Command::KeepOpen, msgUuid, relays);
    ReportActivity(requestType != 0 ? ACTIVITY_EVENT_TYPE_E::PmUnlock : ACTIVITY_EVENT_TYPE_E::AutoUnlock, initiator,
                   taken);
    return taken.empty() ? -1 : 0;
}

/// A close is carried out when it names a door: the event lets go of it, though another may still hold it.
int CDclientControl::HandleEmergencyCloseDoor(int requestType, std::string_view initiator,
                                              std::string_view initiatorUuid, std::string_view msgUuid,
                                              std::string_view relays, std::string_view securityRelays,
                                              std::string_view eventId, int isLocalDevTrigger) {
    const auto report = [&](std::string_view doors) {
        CDoorOperationEventControl::GetInstance()->OnEmergencyCloseDoor(initiatorUuid, msgUuid, doors, securityRelays,
                                                                        isLocalDevTrigger != 0);
    };
    const std::string taken = GetRelayControl()
                                  ->TrigByEmergency(false, relays, securityRelays, initiator, requestType, false, 0,
                                                    false, {}, eventId, report)
                                  .value_or("");
    GetRelayControl()->OnEmergencyOFF(taken);
    Acknowledge(MSG_P2D_EMERGENCY_CLOSE_ACK, Command::Close, msgUuid, relays);
    ReportActivity(requestType != 0 ? ACTIVITY_EVENT_TYPE_E::PmLock : ACTIVITY_EVENT_TYPE_E::AutoLock, initiator,
                   taken);
    return GetReportRelay(relays).empty() ? -1 : 0;
}

int CDclientControl::HandleLockdownDoor(std::string_view mode, std::string_view relays) {
    const std::string doors = ListedDoors(relays);
    if (doors.empty())
        return -1;
    if (mode == kLockdownOn)
        LockDownInMemory(doors);
    return 0;
}

void CDclientControl::AcknowledgeLockdownDoor(std::string_view mode, std::string_view initiator,
                                              std::string_view initiatorUuid, std::string_view msgUuid,
                                              std::string_view eventId, std::string_view relays,
                                              std::string_view securityRelays, int isLocalDevTrigger, bool carriedOut) {
    const bool on = mode == kLockdownOn;
    bool refused = false;
    if (carriedOut) {
        const std::string doors = ListedDoors(relays);
        if (const std::optional<std::string> applied = StoreLockdown(eventId, doors, on)) {
            ShowLockdown(doors);
            ReportLockdown(on, initiatorUuid, msgUuid, *applied, securityRelays, isLocalDevTrigger != 0);
        } else {
            // Refused, it may be asked again under the same event.
            GetEmergencyRuleConfigControl()->ForgetCarriedOut(eventId, on ? Command::LockdownOn : Command::LockdownOff);
            refused = true;
        }
    }
    auto ack = NewRequest<DCLIENT_REQUEST_LOCKDOWN_DOOR_T>(
        {relays, "", eventId, isLocalDevTrigger, initiator, initiatorUuid, msgUuid});
    CopyText(ack.Mode, mode);
    AcknowledgeLockdown(ack, refused);
}

int CDclientControl::SendLanEmergencyKeepOpenDoor(std::string_view targetIp, std::string_view relays,
                                                  std::string_view securityRelays, std::string_view eventId,
                                                  int isLocalDevTrigger, std::string_view initiator,
                                                  std::string_view initiatorUuid, std::string_view msgUuid,
                                                  std::string_view targetMac, int requestType, int holdOpenMinutes) {
    auto request = NewRequest<DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T>(
        {relays, securityRelays, eventId, isLocalDevTrigger, initiator, initiatorUuid, msgUuid});
    request.RequestType = requestType;
    request.HoldOpenMinutes = holdOpenMinutes;
    return SendToDevice(MSG_P2D_LAN_EMERGENCY_KEEP_OPEN, request, targetIp, targetMac);
}

int CDclientControl::SendLanEmergencyCloseDoor(std::string_view targetIp, std::string_view relays,
                                               std::string_view securityRelays, std::string_view eventId,
                                               int isLocalDevTrigger, std::string_view initiator,
                                               std::string_view initiatorUuid, std::string_view msgUuid,
                                               std::string_view targetMac, int requestType) {
    auto request = NewRequest<DCLIENT_REQUEST_EMERGENCY_CLOSE_DOOR_T>(
        {relays, securityRelays, eventId, isLocalDevTrigger, initiator, initiatorUuid, msgUuid});
    request.RequestType = requestType;
    return SendToDevice(MSG_P2D_LAN_EMERGENCY_CLOSE, request, targetIp, targetMac);
}

int CDclientControl::SendLanLockdownDoor(std::string_view targetIp, std::string_view relays,
                                         std::string_view securityRelays, std::string_view eventId,
                                         int isLocalDevTrigger, std::string_view initiator,
                                         std::string_view initiatorUuid, std::string_view msgUuid,
                                         std::string_view targetMac, std::string_view mode) {
    auto request = NewRequest<DCLIENT_REQUEST_LOCKDOWN_DOOR_T>(
        {relays, securityRelays, eventId, isLocalDevTrigger, initiator, initiatorUuid, msgUuid});
    CopyText(request.Mode, mode);
    return SendToDevice(MSG_P2D_LAN_LOCKDOWN, request, targetIp, targetMac);
}
