#include "platform/config/EmergencyRules.h"

#include <map>
#include <mutex>

#include "platform/config/Store.h"
#include "platform/util/Singleton.h"

namespace {

constexpr int kHighestBindInputIndex = 12;

struct ScenarioStates : Singleton<ScenarioStates> {
    std::mutex mutex;
    std::map<int, EmergencyScenarioState> byInput;
};

/// What `load` makes of one view of the database; an empty value when the read failed.
template <class Load>
auto ReadValue(Load load) {
    std::invoke_result_t<Load, Database&> value{};
    ConfigStore().Read([&](Database& db) { value = load(db); });
    return value;
}

void InsertRule(Database& db, const EMERGENCY_RULE_INFO_T& rule) {
    db.Run("INSERT INTO emergency_rules VALUES (?, ?, ?, ?, ?)", rule.bindInputIndex, rule.type, rule.autoLinkDoor,
           rule.enableAllFloor, rule.autoRecover);
    for (const EMERGENCY_RULE_TARGET_INFO_T& target : rule.targets) {
        db.Run("INSERT INTO emergency_targets VALUES (NULL, ?, ?, ?, ?, ?)", rule.bindInputIndex, target.mac, target.ip,
               target.relays, target.securityRelays);
    }
}

std::vector<EMERGENCY_RULE_TARGET_INFO_T> LoadTargets(Database& db, int input) {
    std::vector<EMERGENCY_RULE_TARGET_INFO_T> targets;
    Rows rows =
        db.Query("SELECT mac, ip, relays, security_relays FROM emergency_targets WHERE input = ? ORDER BY id", input);
    while (rows.Next()) {
        EMERGENCY_RULE_TARGET_INFO_T& target = targets.emplace_back();
        rows.Into(target.mac, target.ip, target.relays, target.securityRelays);
    }
    return targets;
}

}  // namespace

int cfg_init_emrule_db() {
    ScenarioStates& states = *ScenarioStates::GetInstance();
    const std::lock_guard lock(states.mutex);
    states.byInput.clear();
    return 0;
}

int cfg_get_emrule_count() {
    return ReadValue(
        [](Database& db) { return static_cast<int>(db.Number("SELECT count(*) FROM emergency_rules").value_or(0)); });
}

int cfg_replace_emrule_all(const std::vector<EMERGENCY_RULE_INFO_T>& rules,
                           const std::vector<EMERGENCY_ELEVATOR_CONTROL_INFO_T>& lifts,
                           std::optional<uint64_t> erasures, const std::optional<PendingTriggerRules>& along) {
    return ConfigStore().Write([&](Database& db) {
        if (erasures && *erasures != ConfigStore().Erasures())
            throw DatabaseError("the rules came before the store was erased");
        db.Run("DELETE FROM emergency_rules");
        db.Run("DELETE FROM emergency_lifts");
        for (const EMERGENCY_RULE_INFO_T& rule : rules)
            InsertRule(db, rule);
        for (const EMERGENCY_ELEVATOR_CONTROL_INFO_T& lift : lifts)
            db.Run("INSERT INTO emergency_lifts VALUES (NULL, ?, ?, ?)", lift.mac, lift.ip, lift.floors);
        if (along)
            db.Run("INSERT OR REPLACE INTO pending_trigger_rules VALUES (1, ?, ?)", along->file, along->version);
    });
}

std::optional<PendingTriggerRules> cfg_get_pending_trigger_rules() {
    return ReadValue([](Database& db) -> std::optional<PendingTriggerRules> {
        Rows rows = db.Query("SELECT file, version FROM pending_trigger_rules");
        if (!rows.Next())
            return std::nullopt;
        PendingTriggerRules pending;
        rows.Into(pending.file, pending.version);
        return pending;
    });
}

int cfg_forget_pending_trigger_rules() {
    return ConfigStore().Write([](Database& db) { db.Run("DELETE FROM pending_trigger_rules"); });
}

std::optional<EMERGENCY_RULE_INFO_T> cfg_get_emrule_by_input(int bindInputIndex) {
    return ReadValue([&](Database& db) -> std::optional<EMERGENCY_RULE_INFO_T> {
        Rows rows = db.Query("SELECT * FROM emergency_rules WHERE input = ?", bindInputIndex);
        if (!rows.Next())
            return std::nullopt;
        EMERGENCY_RULE_INFO_T rule;
        rows.Into(rule.bindInputIndex, rule.type, rule.autoLinkDoor, rule.enableAllFloor, rule.autoRecover);
        rule.targets = LoadTargets(db, bindInputIndex);
        return rule;
    });
}

std::vector<EMERGENCY_RULE_TARGET_INFO_T> cfg_get_emrule_targets_by_input(int bindInputIndex) {
    return ReadValue([&](Database& db) { return LoadTargets(db, bindInputIndex); });
}

std::vector<EMERGENCY_ELEVATOR_CONTROL_INFO_T> cfg_get_emrule_elevators() {
    return ReadValue([](Database& db) {
        std::vector<EMERGENCY_ELEVATOR_CONTROL_INFO_T> lifts;
        Rows rows = db.Query("SELECT mac, ip, floors FROM emergency_lifts ORDER BY id");
        while (rows.Next()) {
            EMERGENCY_ELEVATOR_CONTROL_INFO_T& lift = lifts.emplace_back();
            rows.Into(lift.mac, lift.ip, lift.floors);
        }
        return lifts;
    });
}

std::optional<EmergencyScenarioState> cfg_get_emrule_state(int bindInputIndex) {
    ScenarioStates& states = *ScenarioStates::GetInstance();
    const std::lock_guard lock(states.mutex);
    const auto found = states.byInput.find(bindInputIndex);
    return found == states.byInput.end() ? std::nullopt : std::optional(found->second);
}

int cfg_set_emrule_state(int bindInputIndex, bool active, std::string_view source) {
    if (bindInputIndex < 1 || bindInputIndex > kHighestBindInputIndex)
        return -1;
    ScenarioStates& states = *ScenarioStates::GetInstance();
    const std::lock_guard lock(states.mutex);
    states.byInput[bindInputIndex] = {active, std::string(source)};
    return 0;
}
