#include "doors/FloorLabels.h"

#include <algorithm>
#include <array>

#include "platform/config/Lifts.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr std::array<std::string_view, 3> kGroundFloors = {"G0", "G1", "G2"};
constexpr std::string_view kAllFloorsLabel = "129";

}  // namespace

FloorLabels::FloorLabels(std::string_view startLabel, int groundFloorCount) {
    kt_log_debug("[%s-%s-%d] start load m_vectorFloor\n", KT_HERE);
    if (groundFloorCount < 0)
        return;
    const int start = ToInt(startLabel);
    for (int number = start; number < 0 && HasRoom(); ++number)
        Add(std::to_string(number));

    const auto firstGroundFloor = start < 0 ? 0 : std::ranges::find(kGroundFloors, startLabel) - kGroundFloors.begin();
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
