#pragma once

#include <span>
#include <string_view>

struct TimeZone {
    std::string_view name;    ///< A city, such as "Berlin".
    std::string_view offset;  ///< Of standard time, such as "GMT+1:00".
    int daylightSavingMinutes = 0;
};

/// From west to east.
std::span<const TimeZone> cfg_get_timezone_list();
