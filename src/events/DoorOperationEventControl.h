#pragma once

#include <string>
#include <string_view>

#include "common/records/DoorMode.h"
#include "common/records/DoorOperation.h"
#include "platform/util/Singleton.h"

/// Reports each hold-open and lockdown, and its end, to the management client. Call it before the relays change: the
/// report depends on the state that they leave. It has no state of its own, and any thread may call it.
///
/// Relay lists are digits such as "13". Lists of security relays are accepted and never reported.
class CDoorOperationEventControl : public Singleton<CDoorOperationEventControl> {
public:
    void Init();
    void DeInit() {}

    void OnEmergencyKeepOpenDoor(int requestType, std::string_view initiatorUuid, std::string_view msgUuid,
                                 std::string_view relays, std::string_view securityRelays, bool isLocalDevTrigger);
    void OnEmergencyCloseDoor(std::string_view initiatorUuid, std::string_view msgUuid, std::string_view relays,
                              std::string_view securityRelays, bool isLocalDevTrigger);
    void OnEmergencyHoldOpenTimeout(std::string_view relays, std::string_view securityRelays = {});
    void OnLockDownOn(std::string_view initiatorUuid, std::string_view msgUuid, std::string_view relays,
                      std::string_view securityRelays, bool isLocalDevTrigger);
    void OnLockDownOff(std::string_view initiatorUuid, std::string_view msgUuid, std::string_view relays,
                       std::string_view securityRelays, bool isLocalDevTrigger);

    /// `relayId` runs from 1. `userAccount` names the user whose credential changed the mode, if one did.
    void OnDoorScheduleUpdate(DoorMode oldMode, DoorMode newMode, int relayId, std::string_view userAccount = {});
    void OnAPIOperation(bool isOpen, int relayId);

    /// Returns the result of the send. An event with a message id is kept until it is acknowledged.
    int ReportDoorOperationEvent(const DCLIENT_REPORT_DOOR_OPERATION_EVENT_T& event);

    /// Ten random capitals and digits.
    static std::string GetTraceID();

private:
    void ReportForRelays(DCLIENT_REPORT_DOOR_OPERATION_EVENT_T event, DoorOperationEvent change,
                         std::string_view relays);
    void ReportForDoor(DCLIENT_REPORT_DOOR_OPERATION_EVENT_T event, int relayId);
};
