#pragma once

#include <bitset>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/records/Relay.h"
#include "platform/util/Clock.h"

/// The emergencies that the management platform has under way, each by its event id, with the doors that it holds.
/// A close lets go of the doors that it lists, and one ends when it holds no door any more, or by itself when its
/// time limit has run out; the others stand, and a door stays held while any of them holds it.
///
/// It has no lock: the relay mutex guards it.
class CloudEmergencies {
public:
    /// `end` is the uptime at which it ends by itself; none lasts until its close. A second one of an id adds its
    /// doors to the first's and sets the end of them all. One that holds no door is none.
    void Begin(std::string_view eventId, std::string_view doors, std::optional<Duration> end);
    /// Lets go of the listed doors in the one of this id, or in all of them when none has it, and ends those left
    /// holding none.
    void End(std::string_view eventId, std::string_view doors);
    /// True when one has run out.
    bool EndExpired(Duration now);
    bool Any() const { return !m_emergencies.empty(); }
    bool Holds(int relay) const;
    /// The latest end of those that hold the relay, none when one of them lasts until its close.
    std::optional<Duration> HoldEnd(int relay) const;
    /// The doors of `doors` that none holds.
    std::string Unheld(std::string_view doors) const;
    void Clear() { m_emergencies.clear(); }

private:
    struct Emergency {
        std::bitset<kRelayCount> doors;
        std::optional<Duration> end;
    };
    std::map<std::string, Emergency, std::less<>> m_emergencies;
};
