#include "doors/DoorHolds.h"

#include <algorithm>

void DoorHolds::Add(HoldSource source, std::string_view id, std::optional<Duration> end) {
    const auto same =
        std::ranges::find_if(m_holds, [&](const Hold& hold) { return hold.source == source && hold.id == id; });
    if (same != m_holds.end())
        same->end = end;
    else
        m_holds.push_back({source, std::string(id), end});
}

bool DoorHolds::End(HoldSource source, std::string_view id) {
    return std::erase_if(m_holds, [&](const Hold& hold) { return hold.source == source && hold.id == id; }) > 0;
}

bool DoorHolds::EndAll(HoldSource source) {
    return std::erase_if(m_holds, [&](const Hold& hold) { return hold.source == source; }) > 0;
}

bool DoorHolds::EndExpired(Duration now) {
    return std::erase_if(m_holds, [&](const Hold& hold) { return hold.end.value_or(kForever) <= now; }) > 0;
}

bool DoorHolds::Has(HoldSource source, std::string_view id) const {
    return std::ranges::any_of(m_holds, [&](const Hold& hold) { return hold.source == source && hold.id == id; });
}

bool DoorHolds::HasAny(HoldSource source) const {
    return std::ranges::any_of(m_holds, [&](const Hold& hold) { return hold.source == source; });
}

std::optional<HoldSource> DoorHolds::InForce() const {
    const auto top = std::ranges::max_element(
        m_holds, [](const Hold& a, const Hold& b) { return RankOf(a.source) < RankOf(b.source); });
    return top == m_holds.end() ? std::nullopt : std::optional(top->source);
}

std::optional<Duration> DoorHolds::OpenEnd() const {
    Duration latest{};
    for (const Hold& hold : m_holds) {
        if (IsEmergency(hold.source))
            latest = std::max(latest, hold.end.value_or(kForever));
    }
    return latest == kForever || latest == Duration{} ? std::nullopt : std::optional(latest);
}
