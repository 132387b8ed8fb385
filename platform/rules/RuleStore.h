#pragma once

#include <string>
#include <vector>

#include "platform/config/Store.h"
#include "platform/rules/EventTriggerRule.h"

/// Asks for a report of the events with one code. A condition that is empty or 0 always holds.
struct TriggerRule {
    std::string uuid;
    TriggerCode code{};
    int index = 0;
    std::string credentialDigest;  ///< The credential itself, which may be a PIN, is not kept.
    std::string perId;
    bool wantsPicture = false;
    bool fromCloud = false;
};

/// The rules in force, kept across restarts.
class RuleStore {
public:
    /// Returns the empty text, or what is wrong.
    [[nodiscard]] std::string Open(const std::string& path);
    bool Load(std::vector<TriggerRule>& rules);
    /// All of them or none.
    bool Replace(const std::vector<TriggerRule>& rules);
    /// No rule is left, nor a trace of one in the file.
    bool Erase();

private:
    Store m_store;
};
