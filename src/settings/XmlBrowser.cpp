#include "settings/XmlBrowser.h"

#include <algorithm>

#include "platform/download/Download.h"
#include "platform/download/Transfer.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr size_t kMaxPageSize = 102400;

void GetXmlBrowserData_Thread(const std::string& url) {
    kt_log_debug("GetXmlBrowserData_Thread: Url is %s. FilePath is %s", UrlWithoutLogin(url).c_str(), kRemoteXmlFile);
    if (rfo_download_to_file(url, kRemoteXmlFile, {.maxBytes = kMaxPageSize}) != 0)
        kt_log_err("GetXmlBrowserData_Thread: Download Remote Data failed!");
    kt_log_debug("GetXmlBrowserData_Thread: Exit thread");
}

template <class Object>
int TakeObject(Object* object, std::optional<Object> (*take)(), const char* nameInLog,
               const char* operation = __builtin_FUNCTION()) {
    std::optional<Object> parsed = object ? take() : std::nullopt;
    if (!parsed) {
        kt_log_err("%s failed, %s is NULL!", operation, object ? nameInLog : "input");
        return -1;
    }
    *object = std::move(*parsed);
    return 0;
}

}  // namespace

int CXmlBrowser::DownloadXmlFile(const char* url) {
    if (!url)
        return -1;
    const AutoLock lock(m_fetchLock);
    RemoveFile(kRemoteXmlFile);
    if (IsBeingFetched(url) || CreatXmlBrowserThread(url) == 0)
        return 0;
    kt_log_err("%s: Create thread failed!", __func__);
    return -1;
}

bool CXmlBrowser::CheckUrlExist(std::string_view url) {
    const AutoLock lock(m_fetchLock);
    return IsBeingFetched(url);
}

bool CXmlBrowser::IsBeingFetched(std::string_view url) {
    m_fetches.remove_if([](const Fetch& fetch) { return !fetch.thread.IsRunning(); });
    if (std::ranges::count(m_fetches, url, &Fetch::url) == 0)
        return false;
    kt_log_debug("%s, find <%s>.", "CheckUrlExist", UrlWithoutLogin(url).c_str());
    return true;
}

int CXmlBrowser::CreatXmlBrowserThread(const std::string& url) {
    Fetch& fetch = m_fetches.emplace_back();
    fetch.url = url;
    return fetch.thread.Start("XmlBrowser", [url] { GetXmlBrowserData_Thread(url); }) ? 0 : -1;
}

int CXmlBrowser::GetTextScreenObject(CFG_TEXT_SCREEN_OBJECT* object) {
    return TakeObject(object, cfg_get_text_screen_object, "tmpTextScreenObject");
}

int CXmlBrowser::GetTextMenuObject(CFG_TEXT_MENU_OBJECT* object) {
    return TakeObject(object, cfg_get_text_menu_object, "tmpTextMenuObject");
}

int CXmlBrowser::GetDirectoryObject(CFG_XML_BROWSER_DIRECTORY_STR* object) {
    return TakeObject(object, cfg_get_xml_browser_directory_object, "tmpObject");
}

int CXmlBrowser::GetInputScreenObject(CFG_XML_BROWSER_INPUT_SCREEN_STR* object) {
    return TakeObject(object, cfg_get_xml_browser_input_screen_object, "tmpObject");
}

int CXmlBrowser::GetEventObject(CFG_XML_BROWSER_EVENT_STR* object) {
    return TakeObject(object, cfg_get_xml_browser_event_object, "tmpEventObject");
}

int CXmlBrowser::GetExecuteObject(CFG_XML_BROWSER_EXECUTE_STR* object) {
    return TakeObject(object, cfg_get_xml_browser_execute_object, "tmpExecuteObject");
}
