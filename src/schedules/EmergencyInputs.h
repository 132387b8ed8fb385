#pragma once

#include <optional>
#include <string>
#include <string_view>

// How emergency rules and reports name inputs and devices.

/// "DPS 1", "REX 1" to "AUX IN 4" for the input indices 0 to 11; empty for any other.
const char* GetInputName(int inputIndex);

/// What the bit mask "EmergencyAction" stands for.
struct EmergencyInputInfo {
    std::optional<int> bindInputIndex;  ///< 1 to 12, when exactly one bit is set and it names an input of this model.
    std::string names;                  ///< Of all the bits that are set: "DPS1,DPS2".
};
EmergencyInputInfo ConvertEmergencyActionToInputInfo(int action);

/// In upper case, without colons, hyphens and blanks.
std::string NormalizeMac(std::string_view mac);
