#pragma once

#include <array>
#include <string_view>

#include "common/Limits.h"

// How the twelve inputs are laid out. Door sensors and exit buttons alternate; the auxiliary inputs follow.

inline constexpr int kNoInput = -1;
inline constexpr int kFirstAuxInput = kInputCount - kAuxInputCount;

inline constexpr std::array<std::string_view, kInputCount> kInputNames = {
    "DPS1", "REX1", "DPS2", "REX2", "DPS3", "REX3", "DPS4", "REX4", "AUX IN1", "AUX IN2", "AUX IN3", "AUX IN4"};

/// The inputs that can watch a door: the door position sensors, then the auxiliary inputs.
inline constexpr std::array kSensorInputs = {0, 2, 4, 6, 8, 9, 10, 11};
/// What the relays' settings call them.
inline constexpr std::array<std::string_view, kSensorInputs.size()> kSensorNames = {
    "InputA", "InputB", "InputC", "InputD", "AUXIN1", "AUXIN2", "AUXIN3", "AUXIN4"};

inline constexpr std::array kExitButtonInputs = {1, 3, 5, 7};

constexpr bool IsAuxInput(int input) {
    return input >= kFirstAuxInput && input < kInputCount;
}

constexpr bool IsExitButton(int input) {
    return input >= 0 && input < kFirstAuxInput && input % 2 == 1;
}

constexpr bool IsSensor(int input) {
    return IsInputIndex(input) && !IsExitButton(input);
}

constexpr bool IsDoorPositionSensor(int input) {
    return IsSensor(input) && !IsAuxInput(input);
}

/// An input's place, 0 to 3, among the door position sensors, the exit buttons or the auxiliary inputs.
constexpr int IndexInKind(int input) {
    return IsAuxInput(input) ? input - kFirstAuxInput : input / 2;
}

/// A sensor's place in `kSensorInputs`.
constexpr int SensorIndex(int input) {
    return IsAuxInput(input) ? input - kDoorRelayCount : input / 2;
}

/// The input of one of `kSensorNames`, or `kNoInput`.
constexpr int SensorNamed(std::string_view name) {
    for (const int input : kSensorInputs) {
        if (kSensorNames[SensorIndex(input)] == name)
            return input;
    }
    return kNoInput;
}
