#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Limits.h"
#include "common/records/Access.h"
#include "common/records/Reader.h"
#include "common/records/Relay.h"
#include "platform/config/Users.h"

/// Who records a pass once its doors have been tried: each kind of check keeps its own history and reports.
enum class PassRecorder : int32_t {
    Authentication,  ///< The user's own cards, PINs, plates and wallet passes.
    CardKeys,        ///< A card or plate whose verdict the platform gave.
    PinKeys,         ///< A temporary key, or a PIN whose verdict the platform gave.
    PublicPin,
};

/// A credential that the checks let through, on its way to the loop, which alone opens doors. There the relays are
/// tried, and the history entry and the report are written from what they did; only a door that opened moves the web
/// relays, the lift, the anti-passback area and the alarm. It holds pointers once unpacked, so it stays in the process.
struct DoorPass {
    PassRecorder recorder;
    /// Without its lists, which `User` rebuilds from the first key of each kind. `ScheduleRelay` holds the relays to
    /// try; `Area` the anti-passback area that the decision read.
    USER_DATA_T user;
    NEW_DOOR_KEY_T keys[std::size(kCredentialLists)];
    bool hasKey[std::size(kCredentialLists)];
    OPEN_DOOR_TYPE_E type;
    // The channel on which the code came; the one that does not apply is `kNoChannel`.
    int32_t wiegand;
    int32_t osdp;
    READER_TYPE_T reader;
    int32_t antiPassbackMode;
    bool tempKey;
    bool plate;
    char code[sizeof(NEW_DOOR_KEY_T::Code)];

    /// A copy that outlives the user's lists.
    static DoorPass Of(PassRecorder recorder, const USER_DATA_T& user) {
        DoorPass pass{};
        pass.recorder = recorder;
        pass.wiegand = pass.osdp = kNoChannel;
        pass.user = user;
        pass.user.next = nullptr;
        for (size_t kind = 0; kind < std::size(kCredentialLists); ++kind) {
            pass.user.*kCredentialLists[kind] = nullptr;
            if (const NEW_DOOR_KEY_T* key = user.*kCredentialLists[kind]) {
                pass.keys[kind] = *key;
                pass.keys[kind].next = nullptr;
                pass.hasKey[kind] = true;
            }
        }
        return pass;
    }

    /// The user, pointing into this pass.
    USER_DATA_T User() {
        USER_DATA_T copy = user;
        for (size_t kind = 0; kind < std::size(kCredentialLists); ++kind)
            copy.*kCredentialLists[kind] = hasKey[kind] ? &keys[kind] : nullptr;
        return copy;
    }
};

/// On the loop: opens the relay as the user. Where the web relays stand for the door, the local relay is left alone,
/// and the door opens when `webRelaysOpen` says that the pass opens the web relays.
RelayOutcome TryDoor(int relay, const USER_DATA_T& user, bool webRelaysOpen);
/// On the loop: tries each relay in the user's `ScheduleRelay`, as the user, whose own web relay may stand for a door.
DoorsTried TryDoors(const USER_DATA_T& user);
