#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Limits.h"
#include "common/records/Access.h"
#include "common/records/Activity.h"

/// Who holds a relay. It is also a rank: an opening of a lower type than the relay's present one is refused.
enum class RelayType { Timed = 0, Schedule = 1, Api = 2, Emergency = 3, KeepActive = 4 };

/// The ways in which a door is shut before its countdown ends. Each ends only the holds that `MayEnd` gives it: a
/// hold (the schedule's hold-open, an API hold, an emergency, a card kept at the reader) ends by its own end, and
/// nothing that ends ordinary openings can end one.
enum class DoorShutting {
    SensorClosedAtRestore,  ///< The door sensor's close ends a door-held-open alarm.
    RelockWhenDoorClosed,
    InputClose,      ///< An input set to close its relay.
    ApiRelease,      ///< The same rule gives what an API hold may take over.
    EmergencyClose,  ///< The same rule gives what an emergency may hold.
    KeepActiveEnd,   ///< The card has left the reader.
};

constexpr bool MayEnd(DoorShutting way, RelayType hold) {
    switch (way) {
    case DoorShutting::SensorClosedAtRestore:
    case DoorShutting::RelockWhenDoorClosed:
    case DoorShutting::InputClose:
        return hold == RelayType::Timed;
    case DoorShutting::ApiRelease:
        return hold < RelayType::Emergency;
    case DoorShutting::EmergencyClose:
        return hold != RelayType::KeepActive;
    case DoorShutting::KeepActiveEnd:
        return hold == RelayType::KeepActive;
    }
    return false;
}

/// What a relay is for. Relays A to D are always doors; other values count as plain outputs.
enum RelayUsage : int { kRelayDisabled = 0, kRelayPlainOutput = 1, kRelayDoor = 2 };

enum RelayMode : int { kRelayMonostable = 0, kRelayBistable = 1 };

/// What a trigger did to a relay: opened it, shut it (the next trigger of an open bistable relay), or left it as it
/// was. A refusal's reason is `AccessFailure::None` when a holder of higher type, a disabled output or the web relays
/// alone kept the relay as it was.
struct RelayOutcome {
    enum class Change { Opened, Shut, Refused };
    Change change = Change::Refused;
    AccessFailure reason = AccessFailure::None;

    constexpr bool Opened() const { return change == Change::Opened; }
    constexpr bool Refused() const { return change == Change::Refused; }
};

/// What the relays of a pass did, as texts of door digits.
struct DoorsTried {
    std::string opened;
    std::string shut;  ///< Bistable doors that were open: shutting one lets nobody in.
    std::string refused;
    AccessFailure reason = AccessFailure::None;  ///< The first refusal's.

    /// Adds what one door did.
    void Note(char digit, const RelayOutcome& outcome) {
        if (outcome.Opened()) {
            opened += digit;
        } else if (outcome.change == RelayOutcome::Change::Shut) {
            shut += digit;
        } else {
            if (refused.empty())
                reason = outcome.reason;
            refused += digit;
        }
    }
    bool NoneOpened() const { return opened.empty(); }
    /// Nothing opened, and nothing was refused either: there is nothing to record.
    bool OnlyShut() const { return opened.empty() && refused.empty() && !shut.empty(); }
};

/// What the platform is told of an opening or a refusal.
constexpr ActivityResult ActivityResultOf(const RelayOutcome& outcome) {
    if (outcome.Opened())
        return ActivityResult::Success;
    return outcome.reason == AccessFailure::LockDown ? ActivityResult::LockedDown : ActivityResult::Refused;
}

/// What set off an opening. It selects the open-door warning; an input gets none.
enum class OpenDoorMode { Inside = 0, Outside = 1, Input = 14 };

/// An API order travels as two words: `mode << 16 | relay` and `seconds << 16 | state`.
enum ApiOrderMode : int { kApiPulse = 0, kApiHold = 1 };

constexpr int ApiOrderWord(ApiOrderMode mode, int relay) {
    return mode << 16 | relay;
}

constexpr int ApiTimingWord(int seconds, int state) {
    return seconds << 16 | state;
}

/// What the server interlock has said about an API order.
enum class ApiOrderSource { New = -1, Approved = 0, Refused = 1 };

/// Relay lists are texts of door digits: "13" names relays A and C.
constexpr bool ListsRelay(std::string_view doorDigits, int relay) {
    return doorDigits.find(RelayDigit(relay)) != std::string_view::npos;
}

constexpr char RelayLetter(int relay) {
    return static_cast<char>('A' + relay);
}

/// "RelayA" to "RelayH"; empty for another index.
inline std::string RelayName(int relay) {
    return IsRelayIndex(relay) ? std::string("Relay") + RelayLetter(relay) : std::string();
}

enum DoorRelayStatus : int32_t {
    kDoorUnused = 0,
    kDoorClosed = 1,
    kDoorOpen = 2,
    kDoorHeldOpen = 3,
    kDoorLockedDown = 4
};

/// The state of all doors, for the management client.
struct DCLIENT_REPORT_DOOR_RELAY_STATUS_T {
    DoorRelayStatus status[kRelayCount];
    int64_t holdOpenStopTime[kRelayCount];  ///< Seconds since 1970 in UTC; 0 when no end is known.
    char reserved[24];
};
static_assert(sizeof(DCLIENT_REPORT_DOOR_RELAY_STATUS_T) == 120);
static_assert(offsetof(DCLIENT_REPORT_DOOR_RELAY_STATUS_T, holdOpenStopTime) == 32);

/// While these files exist an emergency unlock is in force: the local emergency, and a keep-open.
inline constexpr const char* kLocalEmergencyMarker = "/tmp/local_emergency";
inline constexpr const char* kCloudEmergencyMarker = "/tmp/cloud_emergency";
/// The keep-opens that stand, which a restart finds again: one line each, a door digit, the end in seconds since 1970
/// in UTC or 0 for none, and the event id.
inline constexpr const char* kStandingKeepOpensFile = "/data/keep_opens";
