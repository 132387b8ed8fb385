#pragma once

#include "platform/config/DoorMode.h"

/// Whether a door in this mode is held open, at once or after its first credential.
constexpr bool IsHoldingMode(DoorMode mode) {
    return mode == DoorMode::HoldOpen || mode == DoorMode::FirstCredentialIn;
}
