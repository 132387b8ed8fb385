#include <utility>

#include "callfeatures/Contact.h"
#include "common/DataIds.h"
#include "common/DialogIds.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "platform/download/Download.h"
#include "platform/util/Time.h"
#include "settings/ContactControl.h"
#include "settings/DownloadTask.h"
#include "settings/SettingControl.h"

namespace {

constexpr uint32_t kTicksPerMinute = kSecondsPerMinute * kTicksPerSecond;
constexpr uint32_t kTicksPerLook = 3;
/// After so many looks at downloads that gave no contacts, the book is downloaded again.
constexpr int kEmptyLooksBeforeDownload = 5;

CContactControl& Contacts() {
    return *CContactControl::GetInstance();
}

CDownloadTaskManager& Downloads() {
    return *CDownloadTaskManager::GetInstance();
}

bool IsBook(int book) {
    return book >= 0 && book < kRemoteBookCount;
}

/// Starts the count afresh when it is.
bool IsDue(uint32_t& ticks, int seconds) {
    if (std::cmp_less(ticks / kTicksPerSecond, seconds))
        return false;
    ticks = 0;
    return true;
}

void AskPhoneBook(SEARCH_REMOTE_CONTACT_DATA_T& action, DataId operation, int book) {
    action.nOperation = operation;
    CopyText(action.szText, RemoteBookFile(book));
    Contacts().GetData(DLG_ID_NONE, operation, &action);
}

void RestartDirectory(int directory, bool mayDownload) {
    Contacts().ResetUpdateBSFTContact(directory);
    if (mayDownload)
        PostToLoop(MSG_CTRL_UPDATE_BSFT_CONTACT, directory);
}

}  // namespace

bool CSettingControl::CheckIsIpValid() {
    return CNetworkControl::GetInstance()->CheckIsIpValid();
}

bool CSettingControl::CheckIsPhoneBusy() {
    return item::kPhoneState.Get() != kPhoneIdle;
}

size_t CSettingControl::LoadedContacts(int book) const {
    return IsBook(book) ? m_RemoteBook[book].nLoadedContacts : 0;
}

void CSettingControl::OnNotifyRemoteConfigChanged() {
    const int search = item::kRemoteSearchEnable.Get();
    const bool switched = std::exchange(m_nRemoteSearchEnable, search) != search;
    for (int book = 0; book < kRemoteBookCount; ++book) {
        if (switched && search == 0)
            CfgTrieRemoveRemoteBookInfo(book);
        const std::string url = item::kRemoteBookUrls[book].Get().substr(0, sizeof DOWNLOAD_TASK_T::szUrl - 1);
        if (url != m_RemoteBook[book].szUrl || (switched && search == 1))
            ReloadBook(book, url);
    }
}

void CSettingControl::ReloadBook(int book, const std::string& url) {
    // Left in the list, the task of the former URL would take the file with it when it expires.
    Downloads().SetDownloadTaskExpired(std::exchange(m_RemoteBook[book].szUrl, url), RemoteBookFile(book));
    if (CheckIsUrlValid(url))
        PostToLoop(MSG_CTRL_DOWNLOAD_REMOTE_BOOK, book);
    else
        DeleteBookContents(book);
}

void CSettingControl::DeleteBookContents(int book) {
    m_RemoteBook[book].stAction = {};
    m_RemoteBook[book].nLoadedContacts = 0;
    AskPhoneBook(m_RemoteBook[book].stAction, DATA_ID_REMOTE_BOOK_DESTROY, book);
}

void CSettingControl::DownLoadRemoteBook(int book) {
    if (!IsBook(book))
        return;
    REMOTE_BOOK_SLOT_T& slot = m_RemoteBook[book];
    slot.bPending = !MayDownload();
    if (slot.bPending)
        return;
    const DOWNLOAD_TASK_T request = BookDownload(DownloadType::RemoteBook, slot.szUrl, RemoteBookFile(book));
    Downloads().SetDownloadTaskExpired(request.szUrl, request.szPath);
    Downloads().AddDownloadTask(&request);
    DeleteBookContents(book);
}

void CSettingControl::OnNotifyBSFTConfigChanged() {
    const int refresh = item::kBroadsoftRefreshEnable.Get();
    const bool switched = std::exchange(m_nBSFTUpdateEnable, refresh) != refresh;
    for (int directory = 0; directory < kBroadsoftDirectoryCount; ++directory) {
        if (switched && refresh == 0) {
            RestartDirectory(directory, false);
            continue;
        }
        const bool changed = GetContactInstance()->CmpBSFTContactConfig(directory);
        if (changed || (switched && refresh == 1))
            RestartDirectory(directory, refresh == 1 && MayDownload());
    }
}

void CSettingControl::OnDownloadCheckTimer(int timerId) {
    if (timerId != kBaseTick)
        return;
    if (++m_nDownloadCheckElapsed >= kTicksPerMinute) {
        m_nDownloadCheckElapsed = 0;
        Downloads().TryDelDownloadTasks();
    }
    CheckDownloadRemoteBookTimer();
}

void CSettingControl::CheckDownloadRemoteBookTimer() {
    ++m_nRemoteBookTicks;
    ++m_nBSFTTicks;
    if (++m_nCheckTicks % kTicksPerLook == 0) {
        m_nRemoteBookIndex = (m_nRemoteBookIndex + 1) % kRemoteBookCount;
        LoadBookIfDownloaded(m_nRemoteBookIndex);
        ContinueDirectoryUpdates();
    }
    if (m_nCheckTicks >= kTicksPerMinute) {
        m_nCheckTicks = 0;
        RefreshBooksWhenDue();
        RefreshDirectoriesWhenDue();
    }
}

void CSettingControl::LoadBookIfDownloaded(int book) {
    REMOTE_BOOK_SLOT_T& slot = m_RemoteBook[book];
    if (slot.nLoadedContacts > 0 ||
        Downloads().QueryDownloadStatus(slot.szUrl, RemoteBookFile(book)) != DownloadStatus::Done)
        return;
    if (++m_nDownloadDoneCount >= kEmptyLooksBeforeDownload) {
        m_nDownloadDoneCount = 0;
        PostToLoop(MSG_CTRL_DOWNLOAD_REMOTE_BOOK, book);
    }
    // Loading indexes the book, and selects it in place of the one that a screen may be showing.
    const int shown = cfg_get_remote_contact_summary_clone_id();
    AskPhoneBook(slot.stAction, DATA_ID_REMOTE_BOOK_LOAD, book);
    slot.nLoadedContacts = std::exchange(slot.stAction.result, {}).size();
    cfg_set_remote_contact_summary_clone_id(shown);
}

void CSettingControl::ContinueDirectoryUpdates() {
    if (!CContact::IsBSFTUpdateContactEnable() || !MayDownload())
        return;
    for (int directory = 0; directory < kBroadsoftDirectoryCount; ++directory) {
        if (Contacts().BSFTContactUpdateGoing(directory))
            PostToLoop(MSG_CTRL_UPDATE_BSFT_CONTACT, directory);
    }
}

void CSettingControl::RefreshBooksWhenDue() {
    const bool allDue = IsDue(m_nRemoteBookTicks, CContact::GetRemoteFlashInterval());
    for (int book = 0; book < kRemoteBookCount; ++book) {
        if (allDue || m_RemoteBook[book].bPending)
            PostToLoop(MSG_CTRL_DOWNLOAD_REMOTE_BOOK, book);
    }
}

void CSettingControl::RefreshDirectoriesWhenDue() {
    if (!IsDue(m_nBSFTTicks, CContact::GetBSFTUpdateContactInterval()) || !CContact::IsBSFTUpdateContactEnable())
        return;
    for (int directory = 0; directory < kBroadsoftDirectoryCount; ++directory)
        RestartDirectory(directory, MayDownload());
}
