#pragma once

#include <cstdint>

/// The side of a door that a reader is on: a door's first reader list is its entry side, the second its exit side.
/// Activity reports carry the value as their access mode.
enum RELAY_DIRECTION : int32_t { kDirectionExit = 0, kDirectionEntry = 1 };
