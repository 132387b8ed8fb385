#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The floor id, and the label, that stands for every floor.
inline constexpr int kAllFloors = 129;

/// The building's floor labels from the lowest up, such as "-1", "G0", "1". A floor's id is its place, from 1.
class FloorLabels {
public:
    FloorLabels() = default;
    /// With a count of ground floors below 0 there are no labels: only the label of every floor names floors.
    FloorLabels(std::string_view startLabel, int groundFloorCount);

    /// -1 for a label that is no floor of the lift.
    int GetIDFromFloorLabel(std::string_view label) const;

    bool operator==(const FloorLabels&) const = default;

private:
    /// The list ends where the lift's floors do, or the next label would get the id that opens them all.
    bool HasRoom() const;
    void Add(std::string_view label) { m_labels.emplace_back(label); }

    std::vector<std::string> m_labels;
};
