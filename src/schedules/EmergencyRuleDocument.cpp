/*
 * Turns the JSON text of a rule file into plain structs, working down from the root to lifts,
 * rules, targets and single fields. The small readers hand back views into the parsed tree, and
 * the builders copy them into strings before ParseRoot frees it. Failure travels upwards as an
 * empty optional, or for a rule as the `unreadable` flag, until ParseRoot returns nothing. No
 * state is kept between calls, and nothing is put into force here.
 */
#include "schedules/EmergencyRuleDocument.h"

#include <cJSON.h>

#include <algorithm>
#include <array>
#include <limits>

#include "platform/util/Linked.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "schedules/EmergencyInputs.h"

namespace {

// In bytes. AsText cuts a longer text to this length and does not refuse it.
constexpr size_t kMaxText = 63;
/// A relay list has one digit for each relay; "10" would be read as relay 1.
constexpr int kHighestRelayDigit = 9;

using Rule = EMERGENCY_RULE_INFO_T;
using Target = EMERGENCY_RULE_TARGET_INFO_T;
using Lift = EMERGENCY_ELEVATOR_CONTROL_INFO_T;

// Callers make sure of an array first: the members of an object hang on the same pointer and would
// be walked as elements.
Linked<const cJSON> Elements(const cJSON* array) {
    return Linked<const cJSON>(array->child);
}

// The view points into the cJSON tree and must be copied before the tree goes. A null item counts
// as no text, so a failed lookup can be passed straight in.
std::optional<std::string_view> AsText(const cJSON* item) {
    return cJSON_IsString(item) ? std::optional(OrEmpty(item->valuestring).substr(0, kMaxText)) : std::nullopt;
}

// A missing member and one of another type give the same empty result. ParseRelayMask has to tell
// them apart and so looks its member up itself.
std::optional<std::string_view> TextMember(const cJSON& object, const char* key) {
    return AsText(cJSON_GetObjectItem(&object, key));
}

// Bit 0 stands for relay 1, so mask 5 (binary 101) becomes "13", and mask 0 an empty list.
std::string ConvertDecimalRelayToString(int mask) {
    std::string digits;
    for (int relay = 1; relay <= kHighestRelayDigit; ++relay) {
        if (mask >> (relay - 1) & 1)
            digits += std::to_string(relay);
    }
    return digits;
}

/// A whole number, with blanks around it; nothing for a text that is none, such as "1x", which names no relay or type.
std::optional<int> ParseNumber(std::string_view text) {
    const std::optional<int64_t> number = ParseInteger(kt_strtrim(text));
    // Checked while still 64 bits wide: cast first, 4294967297 would become 1 and pass for a real
    // relay or type.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

/// No mask, or an empty one, holds no relay. A mask that is there but no text, such as 1 or null, cannot be read:
/// taken as no relay it would leave its doors out of a lockdown.
std::optional<std::string> ParseRelayMask(const cJSON& target, const char* key) {
    const cJSON* member = cJSON_GetObjectItem(&target, key);
    if (member && !cJSON_IsString(member)) {
        kt_log_err("[%s-%s-%d] invalid %s: not a text", KT_HERE, key);
        return std::nullopt;
    }
    const std::string_view text = AsText(member).value_or("");
    // Blank text counts as mask 0 and does not reach ParseNumber. A negative mask is refused,
    // since its sign bits would read as relays: -1 would name all nine.
    const std::optional<int> mask = kt_strtrim(text).empty() ? 0 : ParseNumber(text);
    if (mask && *mask >= 0)
        return ConvertDecimalRelayToString(*mask);
    kt_log_err("[%s-%s-%d] invalid %s:%s", KT_HERE, key, std::string(text).c_str());
    return std::nullopt;
}

/// Nothing when a target cannot be read: a door left out of a lockdown would stay free to open.
std::optional<std::vector<Target>> ParseTargets(const cJSON& array) {
    std::vector<Target> targets;
    for (const cJSON& item : Elements(&array)) {
        if (!cJSON_IsObject(&item)) {
            kt_log_err("[%s-%s-%d] a target is no object", KT_HERE);
            return std::nullopt;
        }
        const std::optional<std::string> relays = ParseRelayMask(item, "Relay");
        const std::optional<std::string> securityRelays = ParseRelayMask(item, "SRelay");
        if (!relays || !securityRelays)
            return std::nullopt;
        // A missing Mac or IP is stored as empty and, unlike a bad relay mask, does not refuse the
        // file.
        targets.push_back({std::string(TextMember(item, "Mac").value_or("")),
                           std::string(TextMember(item, "IP").value_or("")), *relays, *securityRelays});
    }
    return targets;
}

/// The numbers that every rule has, each written as a string.
using BasicFields = std::array<int, 5>;

std::optional<BasicFields> ParseBasicFields(const cJSON& rule) {
    // MakeRule unpacks the numbers by position, so this order and the one there must change
    // together. The values must be JSON texts: "1" is taken, a bare 1 is refused. An element that
    // is no object has none of these members and fails here as well.
    const std::array fields = {TextMember(rule, "EmergencyType"), TextMember(rule, "EmergencyAction"),
                               TextMember(rule, "AutoLinkDoor"), TextMember(rule, "EnableAllFloor"),
                               TextMember(rule, "AutoRecover")};
    if (std::ranges::any_of(fields, [](const auto& field) { return !field; })) {
        kt_log_err("[%s-%s-%d] invalid rule basic fields", KT_HERE);
        return std::nullopt;
    }
    if (std::ranges::any_of(fields, [](const auto& field) { return kt_strtrim(*field).empty(); })) {
        kt_log_err("[%s-%s-%d] rule basic fields empty", KT_HERE);
        return std::nullopt;
    }
    BasicFields numbers{};
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::optional<int> number = ParseNumber(*fields[i]);
        if (!number) {
            kt_log_err("[%s-%s-%d] rule basic field is no number: %s", KT_HERE, std::string(*fields[i]).c_str());
            return std::nullopt;
        }
        numbers[i] = *number;
    }
    return numbers;
}

/// A rule that could not be read refuses the whole file; one that names an input this device does not have is
/// left out, as it is meant for another model.
struct RuleReading {
    std::optional<Rule> rule;
    bool unreadable = false;
};

RuleReading MakeRule(const BasicFields& fields) {
    const auto [typeNumber, action, autoLinkDoor, enableAllFloor, autoRecover] = fields;
    const auto type = static_cast<EmergencyType>(typeNumber);
    const auto [input, names] = ConvertEmergencyActionToInputInfo(action);
    // The type and AutoLinkDoor are checked before the input, so a bad value refuses the file even
    // in a rule meant for another model.
    if (type != EmergencyType::Egress && type != EmergencyType::Lockdown) {
        kt_log_err("[%s-%s-%d] invalid EmergencyType:%d", KT_HERE, typeNumber);
        return {.unreadable = true};
    }
    if (autoLinkDoor != 0 && autoLinkDoor != 1) {
        kt_log_err("[%s-%s-%d] invalid AutoLinkDoor:%d", KT_HERE, autoLinkDoor);
        return {.unreadable = true};
    }
    if (!input) {
        kt_log_err("[%s-%s-%d] invalid EmergencyAction for T602 local input:%d, action=%s", KT_HERE, action,
                   names.c_str());
        return {};
    }
    kt_log_info("[%s-%s-%d] EmergencyAction=%d parsed as %s, bind_input_index=%d", KT_HERE, action, names.c_str(),
                *input);
    // Any number but 0 switches EnableAllFloor and AutoRecover on, while AutoLinkDoor was held to
    // 0 or 1 above.
    return {Rule{*input, type, autoLinkDoor == 1, enableAllFloor != 0, autoRecover != 0, names}};
}

RuleReading ParseSingleRule(const cJSON& item) {
    const std::optional<BasicFields> fields = ParseBasicFields(item);
    if (!fields)
        return {.unreadable = true};
    RuleReading reading = MakeRule(*fields);
    const cJSON* targets = cJSON_GetObjectItem(&item, "Targets");
    // A rule that was left out returns before its targets are read, so a bad target in it does not
    // refuse the file. A rule without "Targets" is accepted and has none.
    if (!reading.rule || !targets)
        return reading;
    if (!cJSON_IsArray(targets)) {
        kt_log_err("[%s-%s-%d] parse targets failed", KT_HERE);
        return {.unreadable = true};
    }
    std::optional<std::vector<Target>> parsed = ParseTargets(*targets);
    if (!parsed)
        return {.unreadable = true};
    reading.rule->targets = std::move(*parsed);
    return reading;
}

/// The first rule for an input wins. Nothing when a rule cannot be read.
std::optional<std::vector<Rule>> ParseRules(const cJSON& array) {
    std::vector<Rule> rules;
    for (const cJSON& item : Elements(&array)) {
        RuleReading reading = ParseSingleRule(item);
        if (reading.unreadable)
            return std::nullopt;
        // A second rule for an input is dropped, but it has been read in full by now, so an
        // unreadable one still refuses the file.
        if (reading.rule && std::ranges::count(rules, reading.rule->bindInputIndex, &Rule::bindInputIndex) != 0)
            kt_log_err("[%s-%s-%d] duplicated bind_input_index:%d", KT_HERE, reading.rule->bindInputIndex);
        else if (reading.rule)
            rules.push_back(std::move(*reading.rule));
    }
    return rules;
}

// Joins the floors with semicolons and skips blank ones: ["1", " ", "3"] becomes "1;3". A missing
// array or an element that is no text gives nothing, which is not the same as an empty list.
std::optional<std::string> ParseFloors(const cJSON* array) {
    if (!cJSON_IsArray(array))
        return std::nullopt;
    std::string floors;
    for (const cJSON& item : Elements(array)) {
        const std::optional<std::string_view> text = AsText(&item);
        if (!text)
            return std::nullopt;
        if (const std::string_view floor = kt_strtrim(*text); !floor.empty())
            floors.append(floors.empty() ? "" : ";").append(floor);
    }
    return floors;
}

std::optional<std::vector<Lift>> ParseElevatorControls(const cJSON& array) {
    if (!cJSON_IsArray(&array))
        return std::nullopt;
    std::vector<Lift> lifts;
    for (const cJSON& item : Elements(&array)) {
        const std::string mac = NormalizeMac(TextMember(item, "MAC").value_or(""));
        const std::optional<std::string_view> ip = TextMember(item, "IP");
        const std::optional<std::string> floors = ParseFloors(cJSON_GetObjectItem(&item, "Floor"));
        // The IP has to be a text but may be empty. Having no floors is no error: such a lift is
        // just left out below.
        if (mac.empty() || !ip || !floors)
            return std::nullopt;
        if (!floors->empty())
            lifts.push_back({mac, std::string(kt_strtrim(*ip)), *floors});
    }
    return lifts;
}

}  // namespace

std::optional<EmergencyRuleDocument> ParseRoot(const std::string& json) {
    const char* stoppedAt = "";
    // `false` lets text after the root value pass. On failure `stoppedAt` points into `json`, at
    // the place where parsing stopped.
    const std::unique_ptr<cJSON, FreeWith<cJSON_Delete>> root(cJSON_ParseWithOpts(json.c_str(), &stoppedAt, false));
    if (!root) {
        kt_log_err("[%s-%s-%d] cJSON_Parse error:%.40s", KT_HERE, stoppedAt);
        return std::nullopt;
    }
    const cJSON* liftArray = cJSON_GetObjectItem(root.get(), "EmergencyElevatorControl");
    // A missing lift list means no lifts, but one that is there and is no array, such as null,
    // refuses the file.
    std::optional<std::vector<Lift>> lifts = liftArray ? ParseElevatorControls(*liftArray) : std::vector<Lift>();
    if (!lifts) {
        kt_log_err("[%s-%s-%d] parse EmergencyElevatorControl failed", KT_HERE);
        return std::nullopt;
    }
    const cJSON* ruleArray = cJSON_GetObjectItem(root.get(), "EmergencyRule");
    // An empty array passes and gives a document without rules.
    if (!cJSON_IsArray(ruleArray)) {
        kt_log_err("[%s-%s-%d] EmergencyRule array not found", KT_HERE);
        return std::nullopt;
    }
    std::optional<std::vector<Rule>> rules = ParseRules(*ruleArray);
    if (!rules) {
        kt_log_err("[%s-%s-%d] a rule cannot be read: the file is refused and the rules in force stand", KT_HERE);
        return std::nullopt;
    }
    return EmergencyRuleDocument{std::move(*rules), std::move(*lifts)};
}
