#include "doors/UserOpening.h"

#include <string_view>

#include "doors/RelayControl.h"
#include "platform/util/Text.h"

RelayOutcome OpenDoorFor(int relay, bool withWebRelays, const USER_DATA_T& user) {
    const std::string_view cloudUser = user.SourceType == source::kCloud ? TextOf(user.PerID) : "";
    return GetRelayControl()->Trig(relay, OpenDoorMode::Inside, withWebRelays, RelayType::Timed,
                                   TextOf(user.DoorScheduleActivation), user.ID, user.LockDownByPass == 1, cloudUser);
}
