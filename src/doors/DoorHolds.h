#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Clock.h"

/// Who holds a door by an order of its own, rather than by an opening. Later ones rank lower.
enum class HoldSource {
    LocalEmergency,  ///< This device's emergency input.
    KeepOpen,        ///< An emergency keep-open, by its event id.
    Lockdown,        ///< The lockdown ordered by command.
    Api,             ///< An API hold.
};

/// An emergency opens a door whatever else stands on it; a lockdown keeps it shut against all but an emergency.
constexpr int RankOf(HoldSource source) {
    switch (source) {
    case HoldSource::LocalEmergency:
    case HoldSource::KeepOpen:
        return 3;
    case HoldSource::Lockdown:
        return 2;
    case HoldSource::Api:
        return 1;
    }
    return 0;
}

constexpr bool IsEmergency(HoldSource source) {
    return RankOf(source) == RankOf(HoldSource::KeepOpen);
}

/// The holds that stand on one door, each with its source and its end. The one of highest rank is in force; when it
/// ends, the next one below is in force again. Each order adds or ends its own hold and no other.
///
/// It has no lock: the relay mutex guards it.
class DoorHolds {
public:
    struct Hold {
        HoldSource source;
        std::string id;               ///< The event id of a keep-open; empty for the others.
        std::optional<Duration> end;  ///< Of the uptime; none lasts until its own end.
        bool operator==(const Hold&) const = default;
    };

    /// A second hold of the same source and id takes the new end.
    void Add(HoldSource source, std::string_view id = {}, std::optional<Duration> end = std::nullopt);
    /// True when it stood.
    bool End(HoldSource source, std::string_view id = {});
    /// Ends every hold of the source; true when one stood.
    bool EndAll(HoldSource source);
    /// Ends the keep-opens whose time has come, and says whether one did.
    bool EndExpired(Duration now);
    bool Has(HoldSource source, std::string_view id = {}) const;
    bool HasAny(HoldSource source) const;

    /// The source of the hold in force, none when nothing stands.
    std::optional<HoldSource> InForce() const;
    /// An emergency holds the door open.
    bool HoldsOpen() const { return InForce() && IsEmergency(*InForce()); }
    bool LocksDown() const { return InForce() == HoldSource::Lockdown; }
    /// The last end of the emergencies that hold the door open; none when one of them has no end.
    std::optional<Duration> OpenEnd() const;

    const std::vector<Hold>& All() const { return m_holds; }
    void Clear() { m_holds.clear(); }

private:
    std::vector<Hold> m_holds;
};
