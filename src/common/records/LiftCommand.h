#pragma once

#include <cstddef>
#include <cstdint>

enum class LiftAction : int32_t { ReleaseForPerson = 0, EmergencyOpen = 1, EmergencyClose = 2 };

/// Has the management client release or close floors of a lift.
struct DCLIENT_ELEVATOR_CONTROL_T {
    LiftAction Action;
    int32_t HoldDelay;  ///< Seconds; 0 in an emergency.
    char Mac[20];
    char UserID[64];
    char FloorIndexes[512];  ///< Floor ids less 1, between semicolons; 129 is all floors.
    char TraceID[36];
    char IP[48];       ///< In an emergency only.
    char EventID[65];  ///< In an emergency only.
    char Reserved[3];
};
static_assert(sizeof(DCLIENT_ELEVATOR_CONTROL_T) == 756);
static_assert(offsetof(DCLIENT_ELEVATOR_CONTROL_T, FloorIndexes) == 92);
static_assert(offsetof(DCLIENT_ELEVATOR_CONTROL_T, IP) == 640 && offsetof(DCLIENT_ELEVATOR_CONTROL_T, EventID) == 688);
