/*
 * Turns an XML page into one of six record types and holds the latest in a store that threads
 * share. The text passes through `Parse`, which picks a reader by the name of the root element,
 * and then `Keep`, which replaces the held object. A consumer asks for the type and then calls the
 * matching getter, which empties the store through `Take`. Another thread may take or replace the
 * object between those two calls, so a getter can return none even right after its type was
 * reported.
 */
#include "platform/config/XmlPages.h"

#include <mutex>
#include <pugixml.hpp>
#include <utility>
#include <variant>

#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Singleton.h"
#include "platform/util/Text.h"

namespace {

/// In the order of `XmlObjectType`.
using Object = std::variant<std::monostate, CFG_TEXT_SCREEN_OBJECT, CFG_TEXT_MENU_OBJECT, CFG_XML_BROWSER_DIRECTORY_STR,
                            CFG_XML_BROWSER_INPUT_SCREEN_STR, CFG_XML_BROWSER_EVENT_STR, CFG_XML_BROWSER_EXECUTE_STR>;

struct ParsedPage : Singleton<ParsedPage> {
    std::mutex mutex;
    // Starts as `std::monostate`, which stands for no page. It is touched only with the mutex
    // held.
    Object object;
};

Object ReadTextScreen(pugi::xml_node root) {
    // `child_value` gives an empty string for a missing child, so a page without a title or text
    // is still accepted.
    return CFG_TEXT_SCREEN_OBJECT{root.child_value("Title"), root.child_value("Text")};
}

Object ReadTextMenu(pugi::xml_node root) {
    CFG_TEXT_MENU_OBJECT menu{root.child_value("Title")};
    for (const pugi::xml_node item : root.children("Item"))
        menu.items.push_back({item.child_value("Prompt"), item.child_value("URI")});
    return menu;
}

Object ReadDirectory(pugi::xml_node root) {
    CFG_XML_BROWSER_DIRECTORY_STR directory{root.child_value("Title")};
    for (const pugi::xml_node entry : root.children("Entry"))
        directory.entries.push_back({entry.child_value("Name"), entry.child_value("Number")});
    return directory;
}

Object ReadInputScreen(pugi::xml_node root) {
    CFG_XML_BROWSER_INPUT_SCREEN_STR screen{root.child_value("Title"), root.child_value("URL")};
    for (const pugi::xml_node input : root.children("Input")) {
        // The braces fill the members in their declared order, so `Default` lands in `value`.
        // Without a `Secret` attribute `as_bool` gives false.
        screen.inputs.push_back({input.child_value("Prompt"), input.child_value("Parameter"),
                                 input.child_value("Default"), input.attribute("Secret").as_bool()});
    }
    return screen;
}

Object ReadEvent(pugi::xml_node root) {
    CFG_XML_BROWSER_EVENT_STR event{};
    CopyText(event.szApp, root.child_value("app"));
    CopyText(event.szEvent, root.child_value("event"));
    CopyText(event.szEventUrl, root.child_value("event_url"));
    CopyText(event.szAddress, root.child_value("address"));
    CopyText(event.szText, root.child_value("text"));
    return event;
}

Object ReadExecute(pugi::xml_node root) {
    CFG_XML_BROWSER_EXECUTE_STR execute;
    for (const pugi::xml_node uri : root.children("URI"))
        execute.uris.emplace_back(uri.child_value());
    return execute;
}

// The names are compared exactly, case included. A new kind needs a reader here, an alternative in
// `Object` and an entry in `XmlObjectType` at the same position.
constexpr std::pair<std::string_view, Object (*)(pugi::xml_node)> kReaders[] = {
    {"TextScreen", ReadTextScreen},   {"TextMenu", ReadTextMenu}, {"Directory", ReadDirectory},
    {"InputScreen", ReadInputScreen}, {"params", ReadEvent},      {"Execute", ReadExecute},
};

Object Parse(std::string_view text) {
    pugi::xml_document document;
    // Trimming removes the white space around text, so `<Title> Home </Title>` reads as `Home`.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_trim_pcdata);
    const pugi::xml_node root = document.document_element();
    for (const auto& [name, read] : kReaders) {
        // `parsed` is part of the test because a malformed page can leave a partial tree whose
        // root has a known name.
        if (parsed && name == root.name())
            return read(root);
    }
    kt_log_err("XML page refused: %s", parsed ? "unknown kind of page" : parsed.description());
    // An empty object is how `Keep` learns that there is no page.
    return {};
}

int Keep(Object object) {
    // Returns before the store is touched, so a refused page leaves the earlier one in place.
    if (std::holds_alternative<std::monostate>(object))
        return -1;
    ParsedPage& page = *ParsedPage::GetInstance();
    const std::lock_guard lock(page.mutex);
    page.object = std::move(object);
    return 0;
}

template <class Kind>
std::optional<Kind> Take() {
    ParsedPage& page = *ParsedPage::GetInstance();
    const std::lock_guard lock(page.mutex);
    // An object of another kind stays in the store for the getter that matches it.
    if (!std::holds_alternative<Kind>(page.object))
        return std::nullopt;
    // The exchange leaves `std::monostate` behind in the same locked step, so two threads cannot
    // both receive one page.
    return std::get<Kind>(std::exchange(page.object, {}));
}

}  // namespace

int cfg_parse_remote_xml() {
    const auto text = ReadFile(kRemoteXmlFile);
    // Reading and parsing finish before `Keep` takes the lock, so a slow file does not hold up the
    // getters.
    return text ? Keep(Parse(*text)) : -1;
}

int cfg_parse_event_xml(std::string_view text) {
    Object object = Parse(text);
    // The kind is tested before `Keep`, which would store any page: a well-formed `TextMenu` gives
    // -1 here and changes nothing.
    return std::holds_alternative<CFG_XML_BROWSER_EVENT_STR>(object) ? Keep(std::move(object)) : -1;
}

XmlObjectType cfg_get_remote_xml_type() {
    ParsedPage& page = *ParsedPage::GetInstance();
    const std::lock_guard lock(page.mutex);
    // The variant's index runs one ahead of the enumeration: `std::monostate` at 0 becomes `None`,
    // -1, and a menu at 2 becomes `TextMenu`, 1.
    return static_cast<XmlObjectType>(static_cast<int>(page.object.index()) - 1);
}

std::optional<CFG_TEXT_SCREEN_OBJECT> cfg_get_text_screen_object() {
    return Take<CFG_TEXT_SCREEN_OBJECT>();
}

std::optional<CFG_TEXT_MENU_OBJECT> cfg_get_text_menu_object() {
    return Take<CFG_TEXT_MENU_OBJECT>();
}

std::optional<CFG_XML_BROWSER_DIRECTORY_STR> cfg_get_xml_browser_directory_object() {
    return Take<CFG_XML_BROWSER_DIRECTORY_STR>();
}

std::optional<CFG_XML_BROWSER_INPUT_SCREEN_STR> cfg_get_xml_browser_input_screen_object() {
    return Take<CFG_XML_BROWSER_INPUT_SCREEN_STR>();
}

std::optional<CFG_XML_BROWSER_EVENT_STR> cfg_get_xml_browser_event_object() {
    return Take<CFG_XML_BROWSER_EVENT_STR>();
}

std::optional<CFG_XML_BROWSER_EXECUTE_STR> cfg_get_xml_browser_execute_object() {
    return Take<CFG_XML_BROWSER_EXECUTE_STR>();
}
