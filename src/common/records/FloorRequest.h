#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/util/Text.h"

/// What asked for the floors.
enum class LIFT_TRIGGER_TYPE : int32_t {
    None = 0,
    LocalCard = 2,
    LocalPin = 3,
    PlatformCard = 5,
    PlatformPin = 6,
    TempKey = 7,
    LicensePlate = 8,
    Wallet = 9,
};

/// The floors between ";" that fit in `length` characters: a floor cut short would be another floor, so the floors
/// that do not fit whole are left out.
std::string WholeFloors(std::string_view floors, size_t length);

/// A request to release a person's lift floors.
struct FLOOR_CTRL_DATA_T {
    char Floors[128];  ///< Floor labels between ";", or a floor number.
    LIFT_TRIGGER_TYPE Kind;
    char Code[64];
    char UnitApt[64];
    char PerID[64];
    char ElevatorAccess[241];  ///< The lifts that the person may use, between ";".

    /// As many of the floors as fit whole.
    void SetFloors(std::string_view floors) { CopyText(Floors, WholeFloors(floors, sizeof Floors - 1)); }

    void TerminateTexts() { Terminate(Floors, Code, UnitApt, PerID, ElevatorAccess); }
};
static_assert(sizeof(FLOOR_CTRL_DATA_T) == 568);
static_assert(offsetof(FLOOR_CTRL_DATA_T, Kind) == 128 && offsetof(FLOOR_CTRL_DATA_T, ElevatorAccess) == 324);
