#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The lifts that the management platform knows, taken from its device information. Any thread may call these.

/// Tells the device's other processes the names of each lift's floors.
inline constexpr const char* kFloorNamesFile = "/tmp/download/floorNames.json";

/// Floor ids run from 1.
inline constexpr int kLiftFloorCount = 128;

enum class LiftFloorMode { EveryFloor = 0, SingleFloor = 1 };

struct ElevatorInfo {
    std::string mac;
    std::string ip;        ///< Empty: the lift is reached through the management client.
    uint64_t maskLow = 0;  ///< The floors that it may release: bit 0 is floor 1, and bit 0 of `maskHigh` floor 65.
    uint64_t maskHigh = 0;
    int holdDelay = 0;  ///< Seconds.
    LiftFloorMode floorMode = LiftFloorMode::EveryFloor;
};

int cfg_get_elevator_count();
std::optional<ElevatorInfo> cfg_get_elevator_info(int index);
bool cfg_has_floor_permission(int floor, uint64_t maskLow, uint64_t maskHigh);

/// Whether the item occurs in the text of a list. The empty item never does.
bool contains_substring(std::string_view list, std::string_view item);

void cfg_init_relay_floor_data();    ///< Forgets the floor names.
void cfg_init_elevator_data();       ///< Forgets the lifts.
int cfg_reload_elevator_info();      ///< Reads both from the device information. Returns 0 or -1.
int cfg_save_relay_floor_to_json();  ///< Writes `kFloorNamesFile`. Returns 0 or -1.

/// The four steps above as one, so that a lift request in between does not find the tables empty.
void cfg_rebuild_lift_data();
/// The first three of them as one; gives what `cfg_save_relay_floor_to_json` would write from the tables so rebuilt,
/// or nothing when it cannot be made. The caller writes it where it will.
std::optional<std::string> cfg_rebuild_lift_tables();
