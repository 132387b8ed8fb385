#pragma once

#include <string_view>

#include "platform/util/Clock.h"

/// From `utc` ("YYYY-MM-DD HH:MM:SS" in UTC) on, local time is `offset` ahead of UTC.
struct ZoneOffset {
    std::string_view utc;
    Duration offset;
};

/// A zone's change into or out of summer time, with the change before it, as the zone database has them.
struct ZoneChange {
    const char* place;
    ZoneOffset before;
    ZoneOffset after;
};

namespace zone {
inline constexpr ZoneChange kBerlinForward{"Berlin", {"2025-10-26 01:00:00", 1h}, {"2026-03-29 01:00:00", 2h}};
inline constexpr ZoneChange kBerlinBack{"Berlin", {"2026-03-29 01:00:00", 2h}, {"2026-10-25 01:00:00", 1h}};
inline constexpr ZoneChange kNewYorkForward{"New York", {"2025-11-02 06:00:00", -5h}, {"2026-03-08 07:00:00", -4h}};
inline constexpr ZoneChange kNewYorkBack{"New York", {"2026-03-08 07:00:00", -4h}, {"2026-11-01 06:00:00", -5h}};
inline constexpr ZoneChange kLordHoweBack{
    "Lord Howe", {"2025-10-04 15:30:00", 11h}, {"2026-04-04 15:00:00", 10h + 30min}};
inline constexpr ZoneChange kLordHoweForward{
    "Lord Howe", {"2026-04-04 15:00:00", 10h + 30min}, {"2026-10-03 15:30:00", 11h}};
inline constexpr ZoneChange kSantiagoBack{"Santiago", {"2025-09-07 04:00:00", -3h}, {"2026-04-05 03:00:00", -4h}};
inline constexpr ZoneChange kChathamForward{
    "Chatham", {"2026-04-04 14:00:00", 12h + 45min}, {"2026-09-26 14:00:00", 13h + 45min}};
}  // namespace zone
