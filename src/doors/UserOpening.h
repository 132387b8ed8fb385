#pragma once

#include "common/records/Relay.h"
#include "platform/config/Users.h"

/// Opens a relay, or toggles a bistable one, for a user: their schedules, their bypass of a lockdown and, for a user of
/// the cloud, their name go with it. The user is empty for an opening that nobody asked for by name.
RelayOutcome OpenDoorFor(int relay, bool withWebRelays, const USER_DATA_T& user);
