#include "doors/FloorLabels.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "platform/config/Lifts.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr std::array<std::string_view, 3> kGroundFloors = {"G0", "G1", "G2"};
constexpr std::string_view kAllFloorsLabel = "129";

/// The lowest floor's label, read without the blanks around it and a ground floor without regard to case: its number,
/// or 0 for a ground floor, whose index is `groundFloor`. Nothing for a label that names no floor, which is logged.
std::optional<int> StartOf(std::string_view label, ptrdiff_t& groundFloor) {
    label = kt_strtrim(label);
    const auto ground =
        std::ranges::find_if(kGroundFloors, [&](std::string_view each) { return EqualsIgnoringCase(each, label); });
    groundFloor = ground - kGroundFloors.begin();
    if (ground != kGroundFloors.end())
        return 0;
    if (const std::optional<int64_t> number = ParseInteger(label);
        number && *number >= -kLiftFloorCount && *number <= std::numeric_limits<int>::max())
        return static_cast<int>(*number);
    kt_log_warn("%s-%s-%d: the lowest floor \"%s\" names no floor: the lift releases none", KT_HERE,
                std::string(label).c_str());
    return std::nullopt;
}

}  // namespace

FloorLabels::FloorLabels(std::string_view startLabel, int groundFloorCount) {
    kt_log_debug("[%s-%s-%d] start load m_vectorFloor\n", KT_HERE);
    ptrdiff_t groundFloor = 0;
    const std::optional<int> lowest = StartOf(startLabel, groundFloor);
    if (groundFloorCount < 0 || !lowest)
        return;
    const int start = *lowest;
    for (int number = start; number < 0 && HasRoom(); ++number)
        Add(std::to_string(number));

    const auto firstGroundFloor = start < 0 ? 0 : groundFloor;
    for (auto i = firstGroundFloor; i < groundFloorCount && i < std::ssize(kGroundFloors) && HasRoom(); ++i)
        Add(kGroundFloors[i]);

    for (int number = std::max(1, start); number <= kLiftFloorCount && HasRoom(); ++number)
        Add(std::to_string(number));
    kt_log_debug("[%s-%s-%d] m_vectorFloor size=%zu\n", KT_HERE, m_labels.size());
}

bool FloorLabels::HasRoom() const {
    return m_labels.size() < kLiftFloorCount;
}

int FloorLabels::GetIDFromFloorLabel(std::string_view label) const {
    if (label.empty()) {
        kt_log_err("[%s-%s-%d] pFloor is NULL\n", KT_HERE);
        return -1;
    }
    if (label == kAllFloorsLabel)
        return kAllFloors;
    if (const auto found = std::ranges::find(m_labels, label); found != m_labels.end())
        return static_cast<int>(found - m_labels.begin()) + 1;
    kt_log_debug("[%s-%s-%d] m_vectorFloo=%zu pFloor=%s\n", KT_HERE, m_labels.size(), std::string(label).c_str());
    return -1;
}
