#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/EmergencyRules.h"

/// The emergency part of the site's rule file (see docs/formats.md).
struct EmergencyRuleDocument {
    std::vector<EMERGENCY_RULE_INFO_T> rules;
    std::vector<EMERGENCY_ELEVATOR_CONTROL_INFO_T> lifts;
};

/// Nothing, after logging why, for a document that is refused as a whole: one that cannot be parsed, or that holds a
/// rule or a target that cannot be read. A rule for an input this device lacks is logged and left out.
std::optional<EmergencyRuleDocument> ParseRoot(const std::string& json);
