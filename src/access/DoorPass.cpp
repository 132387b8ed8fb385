#include "access/DoorPass.h"

#include "doors/RelayControl.h"
#include "doors/UserOpening.h"
#include "doors/WebRelayControl.h"
#include "platform/util/Text.h"

RelayOutcome TryDoor(int relay, const USER_DATA_T& user, bool webRelaysOpen) {
    const RelayOutcome outcome = OpenDoorFor(relay, false, user);
    const bool byWebRelays = webRelaysOpen && outcome.Refused() && outcome.reason == AccessFailure::None &&
                             GetRelayControl()->LeavesToWebRelays(relay);
    return byWebRelays ? RelayOutcome{RelayOutcome::Change::Opened} : outcome;
}

DoorsTried TryDoors(const USER_DATA_T& user) {
    DoorsTried tried;
    // A web relay that the user's number names no action of opens nothing.
    const bool webRelayOpens = GetWebRelayControl()->Fires(user.WebRelay);
    for (const char digit : TextOf(user.ScheduleRelay))
        tried.Note(digit, TryDoor(digit - RelayDigit(0), user, webRelayOpens));
    return tried;
}
