#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/util/Clock.h"

/// The emergencies that the management platform has under way, each by its event id. One ends by its own close, or
/// by itself when its time limit has run out; the others stand.
///
/// It has no lock: the relay mutex guards it.
class CloudEmergencies {
public:
    /// `end` is the uptime at which it ends by itself; none lasts until its close. A second one of an id replaces it.
    void Begin(std::string_view eventId, std::optional<Duration> end);
    void End(std::string_view eventId);
    /// True when one has run out.
    bool EndExpired(Duration now);
    bool Any() const { return !m_ends.empty(); }
    void Clear() { m_ends.clear(); }

private:
    std::map<std::string, std::optional<Duration>, std::less<>> m_ends;
};
