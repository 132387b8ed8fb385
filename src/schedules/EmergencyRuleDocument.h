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

/// Nothing, after logging why, for a document that is refused as a whole. Single rules and targets that are invalid
/// are logged and left out.
std::optional<EmergencyRuleDocument> ParseRoot(const std::string& json);
