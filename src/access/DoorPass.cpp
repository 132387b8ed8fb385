#include "access/DoorPass.h"

#include "doors/RelayControl.h"
#include "doors/UserOpening.h"
#include "platform/util/Text.h"

RelayOutcome TryDoor(int relay, const USER_DATA_T& user, bool webRelaysOpen) {
    const RelayOutcome outcome = OpenDoorFor(relay, false, user);
    const bool byWebRelays = webRelaysOpen && outcome.Refused() && outcome.reason == AccessFailure::None &&
                             GetRelayControl()->LeavesToWebRelays(relay);
    return byWebRelays ? RelayOutcome{RelayOutcome::Change::Opened} : outcome;
}

DoorsTried TryDoors(const USER_DATA_T& user) {
    DoorsTried tried;
    for (const char digit : TextOf(user.ScheduleRelay))
        tried.Note(digit, TryDoor(digit - RelayDigit(0), user, user.WebRelay != 0));
    return tried;
}
