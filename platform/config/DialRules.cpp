#include "platform/config/DialRules.h"

#include <functional>
#include <mutex>
#include <sstream>

#include "platform/config/XmlFields.h"
#include "platform/util/Files.h"
#include "platform/util/Linked.h"
#include "platform/util/Text.h"

namespace {

constexpr const char* kRoot = "DialRules";
constexpr const char* kRule = "Rule";

/// The element that holds the rules; a missing file has none yet. Null for a damaged file.
pugi::xml_node LoadRules(std::string_view file, pugi::xml_document& document) {
    return FileExists(file) ? LoadXmlRoot(file, kRoot, document) : document.append_child(kRoot);
}

/// Writes the file back if `change` returns true.
int ChangeRules(std::string_view file, const std::function<bool(pugi::xml_node rules)>& change) {
    static std::mutex oneWriter;
    const std::lock_guard lock(oneWriter);
    pugi::xml_document document;
    const pugi::xml_node rules = LoadRules(file, document);
    if (!rules || !change(rules))
        return -1;
    std::ostringstream text;
    document.save(text, "  ");
    return WriteFile(file, text.str()) ? 0 : -1;
}

/// A rule's slot is its place in the file.
pugi::xml_node RuleAt(pugi::xml_node rules, int slot) {
    int place = 0;
    for (const pugi::xml_node rule : rules.children(kRule)) {
        if (++place == slot)
            return rule;
    }
    return {};
}

template <class Rule>
concept Replacing = requires(Rule rule) {
    rule.szReplacement;
};

template <class Rule>
bool Fill(pugi::xml_node element, const Rule& rule) {
    element.remove_attributes();
    element.append_attribute("Line") = rule.nLine;
    element.append_attribute("Pattern") = std::string(TextOf(rule.szPattern)).c_str();
    if constexpr (Replacing<Rule>)
        element.append_attribute("Replacement") = std::string(TextOf(rule.szReplacement)).c_str();
    return !element.empty();
}

template <class Rule>
Rule* List(std::string_view file) {
    pugi::xml_document document;
    Rule* head = nullptr;
    ChainBuilder chain(head);
    int slot = 0;
    for (const pugi::xml_node element : LoadRules(file, document).children(kRule)) {
        Rule& rule = chain.Add({.nSlot = ++slot, .nLine = element.attribute("Line").as_int()});
        CopyText(rule.szPattern, element.attribute("Pattern").value());
        if constexpr (Replacing<Rule>)
            CopyText(rule.szReplacement, element.attribute("Replacement").value());
    }
    return head;
}

template <class Rule>
int Add(std::string_view file, const Rule& rule) {
    return ChangeRules(file, [&](pugi::xml_node rules) {
        return !RuleAt(rules, kMaxDialRules) && Fill(rules.append_child(kRule), rule);
    });
}

template <class Rule>
int Replace(std::string_view file, int slot, const Rule& rule) {
    return ChangeRules(file, [&](pugi::xml_node rules) { return Fill(RuleAt(rules, slot), rule); });
}

int Remove(std::string_view file, int slot) {
    return ChangeRules(file, [&](pugi::xml_node rules) {
        rules.remove_child(RuleAt(rules, slot));
        return true;
    });
}

}  // namespace

DIALNOW_DATA_T* cfg_get_dialnow_list(std::string_view file) {
    return List<DIALNOW_DATA_T>(file);
}

int cfg_add_dialnow_data(std::string_view file, const DIALNOW_DATA_T& rule) {
    return Add(file, rule);
}

int cfg_set_dialnow_data(std::string_view file, int slot, const DIALNOW_DATA_T& rule) {
    return Replace(file, slot, rule);
}

int cfg_remove_dialnow_data(std::string_view file, int slot) {
    return Remove(file, slot);
}

DIALREPLACE_DATA_T* cfg_get_dialreplace_list() {
    return List<DIALREPLACE_DATA_T>(kDialReplaceFile);
}

int cfg_add_dialreplace_data(const DIALREPLACE_DATA_T& rule) {
    return Add(kDialReplaceFile, rule);
}

int cfg_set_dialreplace_data(int slot, const DIALREPLACE_DATA_T& rule) {
    return Replace(kDialReplaceFile, slot, rule);
}

int cfg_remove_dialreplace_data(int slot) {
    return Remove(kDialReplaceFile, slot);
}
