#include "schedules/EmergencyInputs.h"

#include <array>
#include <bit>

#include "common/Limits.h"
#include "platform/util/Text.h"

namespace {

constexpr std::array<const char*, kInputCount> kReportNames = {"DPS 1",    "REX 1",    "DPS 2",    "REX 2",
                                                               "DPS 3",    "REX 3",    "DPS 4",    "REX 4",
                                                               "AUX IN 1", "AUX IN 2", "AUX IN 3", "AUX IN 4"};

struct ActionBit {
    const char* name;
    std::optional<int> bindInputIndex;
};

/// From bit 0 up. The first four are inputs of other models.
constexpr auto kActionBits = std::to_array<ActionBit>({
    {"INPUTA"},
    {"INPUTB"},
    {"INPUTC"},
    {"INPUTD"},
    {"DPS1", 1},
    {"DPS2", 3},
    {"DPS3", 5},
    {"DPS4", 7},
    {"REX1", 2},
    {"REX2", 4},
    {"REX3", 6},
    {"REX4", 8},
    {"AUX1", 9},
    {"AUX2", 10},
    {"AUX3", 11},
    {"AUX4", 12},
});

}  // namespace

const char* GetInputName(int inputIndex) {
    return IsInputIndex(inputIndex) ? kReportNames[inputIndex] : "";
}

EmergencyInputInfo ConvertEmergencyActionToInputInfo(int action) {
    const auto mask = static_cast<unsigned>(action);
    EmergencyInputInfo info;
    for (size_t bit = 0; bit < kActionBits.size(); ++bit) {
        if (!(mask >> bit & 1))
            continue;
        info.names.append(info.names.empty() ? "" : ",").append(kActionBits[bit].name);
        if (std::has_single_bit(mask))
            info.bindInputIndex = kActionBits[bit].bindInputIndex;
    }
    return info;
}

std::string NormalizeMac(std::string_view mac) {
    std::string text = ToUpper(mac);
    std::erase_if(text, [](char c) { return Contains(":- ", c); });
    return text;
}
