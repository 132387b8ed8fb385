#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The site's emergency rules, and which of their scenarios are under way. Inputs are named by their bind input index,
// 1 to 12. Any thread may call these; each change is one transaction and returns 0 or -1.

enum class EmergencyType { Egress = 1, Lockdown = 2 };

/// A device on which a rule acts.
struct EMERGENCY_RULE_TARGET_INFO_T {
    std::string mac;  ///< As the rule document wrote it.
    std::string ip;
    std::string relays;  ///< Relay digits: "13".
    std::string securityRelays;

    bool operator==(const EMERGENCY_RULE_TARGET_INFO_T&) const = default;
};

struct EMERGENCY_RULE_INFO_T {
    int bindInputIndex = 0;
    EmergencyType type = EmergencyType::Egress;
    bool autoLinkDoor = false;    ///< The input itself starts the scenario.
    bool enableAllFloor = false;  ///< An egress opens the lifts' floors too.
    bool autoRecover = false;     ///< Releasing the input ends the scenario.
    std::string action;           ///< The input's name in the rule document. It is not stored.
    std::vector<EMERGENCY_RULE_TARGET_INFO_T> targets;
};

/// A lift controller whose floors an egress opens.
struct EMERGENCY_ELEVATOR_CONTROL_INFO_T {
    std::string mac;
    std::string ip;
    std::string floors;  ///< Floor labels between semicolons.

    bool operator==(const EMERGENCY_ELEVATOR_CONTROL_INFO_T&) const = default;
};

struct EmergencyScenarioState {
    bool active = false;
    std::string source;  ///< Of the last change.
};

/// A rule file whose trigger rules go to the rule engine's own database, and which is kept in this one with its
/// emergency rules until they are there.
struct PendingTriggerRules {
    std::string file;
    std::string version;
};

/// Called at start-up. It forgets the scenario states: the doors that they held open did not stay so over the restart.
int cfg_init_emrule_db();

int cfg_get_emrule_count();
/// Given the store's count of erasures, it replaces nothing and gives -1 when an erasure has come since. `along` is
/// kept in the same transaction.
int cfg_replace_emrule_all(const std::vector<EMERGENCY_RULE_INFO_T>& rules,
                           const std::vector<EMERGENCY_ELEVATOR_CONTROL_INFO_T>& lifts,
                           std::optional<uint64_t> erasures = std::nullopt,
                           const std::optional<PendingTriggerRules>& along = std::nullopt);
std::optional<PendingTriggerRules> cfg_get_pending_trigger_rules();
/// Once the trigger rules are in their own database.
int cfg_forget_pending_trigger_rules();
std::optional<EMERGENCY_RULE_INFO_T> cfg_get_emrule_by_input(int bindInputIndex);  ///< With its targets.
std::vector<EMERGENCY_RULE_TARGET_INFO_T> cfg_get_emrule_targets_by_input(int bindInputIndex);
std::vector<EMERGENCY_ELEVATOR_CONTROL_INFO_T> cfg_get_emrule_elevators();

// The states are kept in memory, so that a busy or full disk never keeps an escape door shut. They outlast a change
// of the rules, so that a scenario under way can still be ended.
std::optional<EmergencyScenarioState> cfg_get_emrule_state(int bindInputIndex);
int cfg_set_emrule_state(int bindInputIndex, bool active, std::string_view source);
