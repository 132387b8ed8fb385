#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "common/Lock.h"
#include "platform/config/XmlPages.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// Fetches XML browser pages in the background and hands their objects to the screens. Any thread may call it.
/// Operations return 0 or -1.
class CXmlBrowser : public Singleton<CXmlBrowser> {
public:
    /// Deletes the page file, and fetches the page into it unless that URL is being fetched already. Nothing is posted
    /// when it arrives: the screen tries `ParseXmlFile`.
    int DownloadXmlFile(const char* url);
    int ParseXmlFile() { return cfg_parse_remote_xml(); }
    int ParseEventAck(std::string_view text) { return cfg_parse_event_xml(text); }
    XmlObjectType GetXmlObjectType() { return cfg_get_remote_xml_type(); }

    // A parsed object can be taken once.
    int GetTextScreenObject(CFG_TEXT_SCREEN_OBJECT* object);
    int GetTextMenuObject(CFG_TEXT_MENU_OBJECT* object);
    int GetDirectoryObject(CFG_XML_BROWSER_DIRECTORY_STR* object);
    int GetInputScreenObject(CFG_XML_BROWSER_INPUT_SCREEN_STR* object);
    int GetEventObject(CFG_XML_BROWSER_EVENT_STR* object);
    int GetExecuteObject(CFG_XML_BROWSER_EXECUTE_STR* object);

    /// Whether the page is being fetched.
    bool CheckUrlExist(std::string_view url);

    int OnCtrlMessage(uint32_t, uint32_t, uint32_t, void*) { return 0; }

private:
    struct Fetch {
        std::string url;
        Worker thread;
    };

    // These need the lock.
    bool IsBeingFetched(std::string_view url);
    int CreatXmlBrowserThread(const std::string& url);

    CLock m_fetchLock;
    std::list<Fetch> m_fetches;
};
