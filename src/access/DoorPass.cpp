#include "access/DoorPass.h"

#include "doors/RelayControl.h"
#include "doors/UserOpening.h"
#include "platform/util/Text.h"

DoorsTried TryDoors(const USER_DATA_T& user) {
    DoorsTried tried;
    for (const char digit : TextOf(user.ScheduleRelay)) {
        const int relay = digit - RelayDigit(0);
        const RelayOutcome outcome = OpenDoorFor(relay, false, user);
        // Where the web relays stand for the door, the user's own web relay opens it.
        const bool byWebRelay = outcome.Refused() && outcome.reason == AccessFailure::None &&
                                GetRelayControl()->LeavesToWebRelays(relay) && user.WebRelay != 0;
        tried.Note(digit, byWebRelay ? RelayOutcome{RelayOutcome::Change::Opened} : outcome);
    }
    return tried;
}
