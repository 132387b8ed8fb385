#include <utility>

#include "callfeatures/Contact.h"
#include "callfeatures/ContactRefusals.h"
#include "callfeatures/RemoteBookQueries.h"
#include "common/DataIds.h"
#include "common/items/RemoteBooks.h"
#include "platform/config/BookFiles.h"
#include "platform/download/Transfer.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "settings/DownloadTask.h"

namespace {

bool IsDirectory(int64_t directory) {
    return directory >= 0 && directory < kBroadsoftDirectoryCount;
}

/// The URL of the page that follows so many contacts.
std::string BuildBroadSoftUrl(int directory, int parsed) {
    const std::string configured = item::kDirectoryServers[directory].Get();
    if (configured.empty())
        return {};
    std::string url = UrlWithoutLogin(configured);
    const bool isBareHost = url == configured && !Contains(url, "://");
    if (!url.ends_with('/'))
        url += '/';
    if (isBareHost)
        return url;

    const std::string name = item::kDirectoryNames[directory].Get();
    const char* version = name == "GroupCommon" || name == "EnterpriseCommon" ? "v2.0" : "v1.0";
    url += Format("com.broadsoft.xsi-actions/%s/user/%s/directories/%s", version,
                  item::kDirectoryUsers[directory].Get().c_str(), name.c_str());
    return parsed > 0 ? url + Format("?start=%d&results=%d", parsed + 1, kDirectoryPageEntries) : url;
}

/// A login goes only with a URL that leads to its own directory.
int DownloadPage(std::string_view url) {
    DOWNLOAD_TASK_T request = BookDownload(DownloadType::Broadsoft, url, kRemoteBookFile);
    for (int directory = 0; directory < kBroadsoftDirectoryCount; ++directory) {
        if (url.substr(0, url.find('?')) == BuildBroadSoftUrl(directory, 0)) {
            CContact::AddBroadSoftLogin(directory, request);
            break;
        }
    }
    CDownloadTaskManager::GetInstance()->SetDownloadTaskExpired(request.szUrl, request.szPath);
    return CDownloadTaskManager::GetInstance()->AddDownloadTask(&request);
}

ContactList LoadPage(std::string_view file) {
    return cfg_get_broadsoft_conatct_pos().Parsed() > 0 ? cfg_add_broadsoft_contact_summary_to_tail(file)
                                                        : cfg_get_broadsoft_contact_summary(file);
}

}  // namespace

int CContact::GetBroadSoftGroupList(REMOTE_BOOK_GROUP_DATA_T** directories) {
    if (!directories)
        return RefuseMissing(__func__, "pGroupList");
    *directories = ListConfiguredBooks(item::kDirectoryNames, item::kDirectoryServers);
    for (REMOTE_BOOK_GROUP_DATA_T& directory : Linked(*directories))
        CopyText(directory.szUrl, UrlWithoutLogin(directory.szUrl));
    return 0;
}

int CContact::GetBroadSoftUrlById(REMOTE_BOOK_GROUP_DATA_T* directory,
                                  const BROADSOFT_CONTACT_PARSE_POSITION_T* position) {
    if (!directory) {
        kt_log_err("GetBroadSoftUrlById failed, the buffer is NULL.");
        return -1;
    }
    const int parsed = position ? position->Parsed() : cfg_get_broadsoft_conatct_pos().Parsed();
    CopyText(directory->szUrl,
             IsDirectory(directory->nID) ? BuildBroadSoftUrl(static_cast<int>(directory->nID), parsed) : "");
    return 0;
}

void CContact::AddBroadSoftLogin(int directory, DOWNLOAD_TASK_T& request) {
    const std::string server = item::kDirectoryServers[directory].Get();
    if (UrlWithoutLogin(server) != server) {
        CopyText(request.szUser, UrlPart(server, CURLUPART_USER).value_or(""));
        CopyText(request.szPassword, UrlPart(server, CURLUPART_PASSWORD).value_or(""));
    } else {
        item::kDirectoryUsers[directory].CopyTo(request.szUser);
        item::kDirectoryPasswords[directory].CopyTo(request.szPassword);
    }
}

int CContact::GetBroadSoftContactList(SEARCH_REMOTE_CONTACT_DATA_T* query) {
    if (!query)
        return RefuseMissing("GetRemoteContactList", "pSearchContact");
    const std::string_view text = TextOf(query->szText);
    switch (query->nOperation) {
    case DATA_ID_BROADSOFT_LOAD:
        query->result = LoadPage(text);
        break;
    case DATA_ID_BROADSOFT_DOWNLOAD:
        return DownloadPage(text);
    case DATA_ID_BROADSOFT_SEARCH:
        query->result = cfg_search_broadsoft_contact_info(text);
        break;
    case DATA_ID_BROADSOFT_POSITION:
        query->position = cfg_get_broadsoft_conatct_pos();
        break;
    case DATA_ID_BROADSOFT_DESTROY:
        return CheckContactsDeleted(cfg_destory_broadsoft_conatct_list(), __func__);
    }
    return 0;
}

int CContact::GetBroadSoftContact(CONTACT_DATA_T* contact) {
    return contact ? cfg_get_broadsoft_contact_data(contact->nIndex, *contact) : -1;
}

bool CContact::CmpBSFTContactConfig(int directory) {
    if (!IsDirectory(directory))
        return true;
    const std::array settings = {item::kDirectoryNames[directory].Get(), item::kDirectoryServers[directory].Get(),
                                 item::kDirectoryOptions[directory].Get(), item::kDirectoryUsers[directory].Get(),
                                 item::kDirectoryPasswords[directory].Get()};
    return std::exchange(m_directorySettings[directory], settings) != settings;
}

int CContact::AppendBSFTSimpleList(int directory, std::string_view file, BROADSOFT_CONTACT_PARSE_POSITION_T& position) {
    return cfg_append_broadsoft_simple_contact_summary(directory, file, position);
}

int CContact::DestroyBSFTSimpleList(int directory) {
    return cfg_destory_broadsoft_simple_conatct_list(directory);
}

bool CContact::IsBSFTUpdateContactEnable() {
    return item::kBroadsoftRefreshEnable.IsOn();
}

int CContact::GetBSFTUpdateContactInterval() {
    return item::kBroadsoftRefreshSeconds.Get();
}
