#include "doors/CloudEmergencies.h"

#include <algorithm>
#include <ranges>

void CloudEmergencies::Begin(std::string_view eventId, std::string_view doors, std::optional<Duration> end) {
    if (!std::ranges::any_of(std::views::iota(0, kRelayCount), [&](int relay) { return ListsRelay(doors, relay); }))
        return;
    Emergency& emergency = m_emergencies[std::string(eventId)];
    for (int relay = 0; relay < kRelayCount; ++relay)
        emergency.doors[relay] = emergency.doors[relay] || ListsRelay(doors, relay);
    emergency.end = end;
}

void CloudEmergencies::End(std::string_view eventId, std::string_view doors) {
    const bool known = m_emergencies.contains(eventId);
    for (auto& [id, emergency] : m_emergencies) {
        if (known && id != eventId)
            continue;
        for (int relay = 0; relay < kRelayCount; ++relay)
            emergency.doors[relay] = emergency.doors[relay] && !ListsRelay(doors, relay);
    }
    std::erase_if(m_emergencies, [](const auto& emergency) { return emergency.second.doors.none(); });
}

bool CloudEmergencies::EndExpired(Duration now) {
    return std::erase_if(m_emergencies,
                         [now](const auto& emergency) { return emergency.second.end.value_or(kForever) <= now; }) > 0;
}

bool CloudEmergencies::Holds(int relay) const {
    return std::ranges::any_of(m_emergencies, [relay](const auto& emergency) { return emergency.second.doors[relay]; });
}

std::optional<Duration> CloudEmergencies::HoldEnd(int relay) const {
    Duration latest{};
    for (const auto& [eventId, emergency] : m_emergencies) {
        if (emergency.doors[relay])
            latest = std::max(latest, emergency.end.value_or(kForever));
    }
    return latest == kForever ? std::nullopt : std::optional(latest);
}

std::string CloudEmergencies::Unheld(std::string_view doors) const {
    std::string unheld;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (ListsRelay(doors, relay) && !Holds(relay))
            unheld += RelayDigit(relay);
    }
    return unheld;
}
