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

/// The offset text of a zone; empty for an unknown name.
std::string_view cfg_get_timezone_info_by_name(std::string_view name);

/// The minutes by which daylight saving puts a zone's clocks forward; 0 for an unknown name.
int cfg_get_dst_info_by_timezone(std::string_view name);
