#include <optional>

#include "callfeatures/Contact.h"
#include "callfeatures/ContactRefusals.h"
#include "callfeatures/RemoteBookQueries.h"
#include "common/DataIds.h"
#include "common/items/RemoteBooks.h"
#include "platform/download/Download.h"
#include "platform/download/Transfer.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "settings/DownloadTask.h"

namespace {

ContactList LoadBook(std::string_view file) {
    ContactList contacts = cfg_get_remote_contact_summary(file);
    if (CContact::IsRemoteSearchEnable())
        CfgTrieReloadRemoteBookInfo(cfg_get_remote_book_id(file));
    return contacts;
}

void DownloadBook(std::string_view url, std::string_view file) {
    const DOWNLOAD_TASK_T request = BookDownload(DownloadType::RemoteBook, url, file);
    CDownloadTaskManager::GetInstance()->SetDownloadTaskExpired(url, file);
    cfg_destory_remote_conatct_list(file);
    CDownloadTaskManager::GetInstance()->AddDownloadTask(&request);
}

/// Nothing when the suffix would lead to another folder.
std::optional<DOWNLOAD_TASK_T> ParseDirectDownload(std::string_view request) {
    const size_t blank = request.find(' ');
    const std::string suffix(blank == std::string_view::npos ? "" : request.substr(blank + 1));
    if (Contains(suffix, '/') || Contains(suffix, "..")) {
        kt_log_err("[%s-%s-%d] the suffix of a remote book's file must not be a path", KT_HERE);
        return std::nullopt;
    }
    return BookDownload(DownloadType::RemoteBook, request.substr(0, blank), kRemoteBookFile + suffix);
}

}  // namespace

int CContact::GetRemoteGroupList(REMOTE_BOOK_GROUP_DATA_T** books) {
    if (!books)
        return RefuseMissing(__func__, "pGroupList");
    *books = ListConfiguredBooks(item::kRemoteBookNames, item::kRemoteBookUrls);
    return 0;
}

int CContact::DestroyRemoteGroupList(REMOTE_BOOK_GROUP_DATA_T* books) {
    if (!books)
        return RefuseMissing(__func__, "pGroupList");
    DeleteChain(books);
    return 0;
}

int CContact::GetRemoteUrlById(REMOTE_BOOK_GROUP_DATA_T* book) {
    if (!book) {
        kt_log_err("GetRemoteUrlById failed, the buffer is NULL.");
        return -1;
    }
    if (book->nID < item::kRemoteBookUrls.size())
        item::kRemoteBookUrls[book->nID].CopyTo(book->szUrl);
    return 0;
}

int CContact::GetRemoteContactList(SEARCH_REMOTE_CONTACT_DATA_T* query) {
    if (!query)
        return RefuseMissing(__func__, "pSearchContact");
    const std::string_view text = TextOf(query->szText);
    switch (query->nOperation) {
    case DATA_ID_REMOTE_BOOK_LOAD:
        query->result = LoadBook(text);
        break;
    case DATA_ID_REMOTE_BOOK_SEARCH:
        query->result = cfg_search_remote_contact_info(text);
        break;
    case DATA_ID_REMOTE_BOOK_DOWNLOAD:
        DownloadBook(text, TextOf(query->szLocalFile));
        break;
    case DATA_ID_REMOTE_BOOK_DESTROY:
        CfgTrieRemoveRemoteBookInfo(cfg_get_remote_book_id(text));
        return CheckContactsDeleted(cfg_destory_remote_conatct_list(text), __func__);
    }
    return 0;
}

int CContact::GetRemoteContact(CONTACT_DATA_T* contact) {
    return contact ? cfg_get_remote_contact_data(contact->nID, *contact) : -1;
}

bool CContact::IsRemoteSearchEnable() {
    return item::kRemoteSearchEnable.IsOn();
}

int CContact::GetRemoteFlashInterval() {
    return item::kRemoteRefreshSeconds.Get();
}

int CContact::CreatThread(const char* request) {
    if (!request || !ParseDirectDownload(request))
        return -1;
    if (Worker::Spawn("RemoteBook", [request = std::string(request)] { GetRemoteData_Thread(request); }))
        return 0;
    kt_log_err("%s the download thread did not start", __func__);
    return -1;
}

void CContact::GetRemoteData_Thread(std::string_view request) {
    const std::optional<DOWNLOAD_TASK_T> download = ParseDirectDownload(request);
    if (!download)
        return;
    if (rfo_download_to_file(download->szUrl, download->szPath,
                             {.maxBytes = static_cast<size_t>(download->nMaxSize)}) != 0)
        kt_log_err("GetRemoteData_Thread: Download Remote Data failed!");
    kt_log_debug("%s, del <%s>.", "DelDownloadUrl", UrlWithoutLogin(download->szUrl).c_str());
    kt_log_debug("GetRemoteData_Thread: Exit thread");
}
