/*
 * Shortens a floor list only at a separator, so that no label is cut.
 */
#include "common/records/FloorRequest.h"

std::string WholeFloors(std::string_view floors, size_t length) {
    if (floors.size() <= length)
        return std::string(floors);
    if (floors[length] == ';')
        return std::string(floors.substr(0, length));
    // With `length` 4, "12;34" becomes "12"; a first label that is itself too long leaves an empty
    // text.
    const size_t lastSeparator = floors.rfind(';', length);
    return lastSeparator == std::string_view::npos ? std::string() : std::string(floors.substr(0, lastSeparator));
}
