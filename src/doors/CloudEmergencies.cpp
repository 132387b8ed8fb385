#include "doors/CloudEmergencies.h"

void CloudEmergencies::Begin(std::string_view eventId, std::optional<Duration> end) {
    m_ends.insert_or_assign(std::string(eventId), end);
}

void CloudEmergencies::End(std::string_view eventId) {
    if (const auto found = m_ends.find(eventId); found != m_ends.end())
        m_ends.erase(found);
}

bool CloudEmergencies::EndExpired(Duration now) {
    return std::erase_if(m_ends, [now](const auto& emergency) { return emergency.second.value_or(kForever) <= now; }) >
           0;
}
