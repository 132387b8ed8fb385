#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pages that a server offers to the XML browser (see docs/formats.md). The store keeps the object of the page that
// was parsed last. Any thread may call these.

inline constexpr const char* kRemoteXmlFile = "/tmp/remote_xml_file.xml";

enum class XmlObjectType { None = -1, TextScreen, TextMenu, Directory, InputScreen, Event, Execute };

struct CFG_TEXT_SCREEN_OBJECT {
    std::string title;
    std::string text;
};

struct CFG_TEXT_MENU_OBJECT {
    struct Item {
        std::string prompt;
        std::string uri;
    };
    std::string title;
    std::vector<Item> items;
};

struct CFG_XML_BROWSER_DIRECTORY_STR {
    struct Entry {
        std::string name;
        std::string number;
    };
    std::string title;
    std::vector<Entry> entries;
};

struct CFG_XML_BROWSER_INPUT_SCREEN_STR {
    struct Input {
        std::string prompt;
        std::string parameter;  ///< Under which the value is sent to `url`.
        std::string value;
        bool secret = false;
    };
    std::string title;
    std::string url;
    std::vector<Input> inputs;
};

/// An event that another device reports.
struct CFG_XML_BROWSER_EVENT_STR {
    char szApp[64];
    char szEvent[64];
    char szEventUrl[64];
    char szAddress[64];  ///< "sip:user@host".
    char szText[512];
};
static_assert(sizeof(CFG_XML_BROWSER_EVENT_STR) == 768 && offsetof(CFG_XML_BROWSER_EVENT_STR, szAddress) == 192);

struct CFG_XML_BROWSER_EXECUTE_STR {
    std::vector<std::string> uris;
};

/// Parses `kRemoteXmlFile`. Returns 0; or -1, with the previous object kept, when it is missing, malformed or no page.
int cfg_parse_remote_xml();
/// The same for a text, which must be an event.
int cfg_parse_event_xml(std::string_view text);
XmlObjectType cfg_get_remote_xml_type();

// Each hands over the parsed object if it is of that kind; the store then has none.
std::optional<CFG_TEXT_SCREEN_OBJECT> cfg_get_text_screen_object();
std::optional<CFG_TEXT_MENU_OBJECT> cfg_get_text_menu_object();
std::optional<CFG_XML_BROWSER_DIRECTORY_STR> cfg_get_xml_browser_directory_object();
std::optional<CFG_XML_BROWSER_INPUT_SCREEN_STR> cfg_get_xml_browser_input_screen_object();
std::optional<CFG_XML_BROWSER_EVENT_STR> cfg_get_xml_browser_event_object();
std::optional<CFG_XML_BROWSER_EXECUTE_STR> cfg_get_xml_browser_execute_object();
