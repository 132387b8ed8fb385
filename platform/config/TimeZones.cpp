#include "platform/config/TimeZones.h"

namespace {

constexpr TimeZone kZones[] = {
    {"Pago_Pago", "GMT-11:00", 0},   {"Honolulu", "GMT-10:00", 0},   {"Anchorage", "GMT-9:00", 60},
    {"Los_Angeles", "GMT-8:00", 60}, {"Denver", "GMT-7:00", 60},     {"Phoenix", "GMT-7:00", 0},
    {"Chicago", "GMT-6:00", 60},     {"Mexico_City", "GMT-6:00", 0}, {"New_York", "GMT-5:00", 60},
    {"Bogota", "GMT-5:00", 0},       {"Halifax", "GMT-4:00", 60},    {"Santiago", "GMT-4:00", 60},
    {"Caracas", "GMT-4:00", 0},      {"St_Johns", "GMT-3:30", 60},   {"Sao_Paulo", "GMT-3:00", 0},
    {"Noronha", "GMT-2:00", 0},      {"Azores", "GMT-1:00", 60},     {"UTC", "GMT+0:00", 0},
    {"London", "GMT+0:00", 60},      {"Berlin", "GMT+1:00", 60},     {"Paris", "GMT+1:00", 60},
    {"Lagos", "GMT+1:00", 0},        {"Athens", "GMT+2:00", 60},     {"Johannesburg", "GMT+2:00", 0},
    {"Istanbul", "GMT+3:00", 0},     {"Moscow", "GMT+3:00", 0},      {"Tehran", "GMT+3:30", 0},
    {"Dubai", "GMT+4:00", 0},        {"Kabul", "GMT+4:30", 0},       {"Karachi", "GMT+5:00", 0},
    {"Kolkata", "GMT+5:30", 0},      {"Kathmandu", "GMT+5:45", 0},   {"Dhaka", "GMT+6:00", 0},
    {"Yangon", "GMT+6:30", 0},       {"Bangkok", "GMT+7:00", 0},     {"Shanghai", "GMT+8:00", 0},
    {"Singapore", "GMT+8:00", 0},    {"Tokyo", "GMT+9:00", 0},       {"Adelaide", "GMT+9:30", 60},
    {"Darwin", "GMT+9:30", 0},       {"Sydney", "GMT+10:00", 60},    {"Brisbane", "GMT+10:00", 0},
    {"Lord_Howe", "GMT+10:30", 30},  {"Noumea", "GMT+11:00", 0},     {"Auckland", "GMT+12:00", 60},
    {"Tongatapu", "GMT+13:00", 0},   {"Kiritimati", "GMT+14:00", 0},
};

}  // namespace

std::span<const TimeZone> cfg_get_timezone_list() {
    return kZones;
}
