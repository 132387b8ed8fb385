#include "settings/ContactControl.h"

#include "calls/CallLogic.h"
#include "common/DataIds.h"
#include "common/DialogIds.h"
#include "settings/Blacklist.h"
#include "settings/DownloadTask.h"
#include "settings/Fields.h"

namespace {

bool IsDirectory(int directory) {
    return directory >= 0 && directory < kBroadsoftDirectoryCount;
}

}  // namespace

int CContactControl::GetData(int /*dialog*/, int id, void* buffer) {
    if (!buffer)
        return RefuseNull();
    switch (id) {
    case DATA_ID_BLACKLIST:
        // TODO(callfeatures): store CContact::GetBlacklist() in the buffer and return 0.
        return -1;
    case DATA_ID_GROUP_LIST:
        // TODO(callfeatures): return CContact::GetGrouplist(buffer).
        return -1;
    case DATA_ID_CONTACT_LIST:
    case DATA_ID_CONTACT_SEARCH:
        // TODO(callfeatures): return CContact::GetContactList(buffer).
        return -1;
    case DATA_ID_RINGTONE_LIST:
        // TODO(callfeatures): return CContact::GetRingtoneList(buffer).
        return -1;
    case DATA_ID_CONTACT:
        // TODO(callfeatures): return CContact::GetContact(buffer).
        return -1;
    case DATA_ID_BLACKLIST_ENTRY:
        // TODO(callfeatures): return CContact::GetBlackData(buffer).
        return -1;
    case DATA_ID_GROUP:
        // TODO(callfeatures): return CContact::GetGroupInfo(buffer).
        return -1;
    case DATA_ID_BLACKLIST_SEARCH:
        // TODO(callfeatures): return CContact::SearchBlacklist(buffer).
        return -1;
    case DATA_ID_REMOTE_GROUP_LIST:
        // TODO(callfeatures): return CContact::GetRemoteGroupList(buffer).
        return -1;
    case DATA_ID_REMOTE_BOOK_LOAD:
    case DATA_ID_REMOTE_BOOK_SEARCH:
    case DATA_ID_REMOTE_BOOK_DOWNLOAD:
    case DATA_ID_REMOTE_BOOK_DESTROY:
        // TODO(callfeatures): return CContact::GetRemoteContactList(buffer).
        return -1;
    case DATA_ID_REMOTE_CONTACT:
        // TODO(callfeatures): return 0 when CContact::GetRemoteContact(buffer) succeeds.
        return -1;
    case DATA_ID_LDAP_SEARCH:
        // TODO(callfeatures): return CContact::GetLdapSearchData(buffer).
        return -1;
    case DATA_ID_LDAP_STATE:
        // TODO(callfeatures): return CContact::GetLdapThrdState(buffer).
        return -1;
    case DATA_ID_REMOTE_BOOK_URL:
        // TODO(callfeatures): return CContact::GetRemoteUrlById(buffer).
        return -1;
    case DATA_ID_CONTACT_ACCOUNT:
        *static_cast<int*>(buffer) = GetCallLogicInstance()->GetCurAccountID();
        return 0;
    case DATA_ID_BROADSOFT_GROUP_LIST:
        // TODO(callfeatures): return CContact::GetBroadSoftGroupList(buffer).
        return -1;
    case DATA_ID_BROADSOFT_URL:
        // TODO(callfeatures): return CContact::GetBroadSoftUrlById(buffer, nullptr).
        return -1;
    case DATA_ID_BROADSOFT_LOAD:
    case DATA_ID_BROADSOFT_DOWNLOAD:
    case DATA_ID_BROADSOFT_SEARCH:
    case DATA_ID_BROADSOFT_POSITION:
    case DATA_ID_BROADSOFT_DESTROY:
        // TODO(callfeatures): return CContact::GetBroadSoftContactList(buffer).
        return -1;
    case DATA_ID_BROADSOFT_CONTACT:
        // TODO(callfeatures): when CContact::GetBroadSoftContact(buffer) succeeds, set the record's account (its
        // second word) to CCallLogic::GetCurAccountID() and return 0.
        return -1;
    default:
        return -1;
    }
}

int CContactControl::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    switch (lParam) {
    case DLG_ID_BLACKLIST:
        CBlacklist::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case DLG_ID_BLACKLIST_SETTING:
        CBlacklistSetting::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case DLG_ID_CONTACT_LIST:
    case DLG_ID_CONTACT_EDITOR:
    case DLG_ID_GROUP_LIST:
    case DLG_ID_GROUP_EDITOR:
    case DLG_ID_REMOTE_BOOK:
    case DLG_ID_BROADSOFT_BOOK:
        // TODO(callfeatures): CContact::OnCtrlMessage(msg, wParam, lParam, data, len).
        break;
    }
    return 0;
}

int CContactControl::NotifyContactConfigChanged(int /*section*/, int /*key*/) {
    // TODO(callfeatures): CContact::NotifyContactConfigChanged().
    return 0;
}

int CContactControl::GetContactCount() {
    // TODO(callfeatures): return CContact::GetContactCount().
    return 0;
}

int CContactControl::GetContactInfo([[maybe_unused]] void* contact) {
    // TODO(callfeatures): CContact::GetContact(contact).
    return 0;
}

int CContactControl::AddContactInfo([[maybe_unused]] void* contact) {
    // TODO(callfeatures): return CContact::AddContact(contact).
    return -1;
}

int CContactControl::DelContactInfo([[maybe_unused]] int id) {
    // TODO(callfeatures): return CContact::DelContact(id).
    return -1;
}

int CContactControl::GetContactList(void* search) {
    return GetData(DLG_ID_NONE, DATA_ID_CONTACT_LIST, search);
}

int CContactControl::ResetUpdateBSFTContact(int directory) {
    if (!IsDirectory(directory))
        return -1;
    m_directories[directory].position = {};
    m_directories[directory].pending = false;
    // TODO(callfeatures): return CContact::DestroyBSFTSimpleList(directory).
    return 0;
}

bool CContactControl::BSFTContactUpdateGoing(int directory) const {
    return IsDirectory(directory) &&
           m_directories[directory].position.nPage < BROADSOFT_CONTACT_PARSE_POSITION_T::kLastPage;
}

int CContactControl::UpdateBSFTContact(int directory) {
    if (!IsDirectory(directory))
        return -1;
    if (m_directories[directory].pending)
        TakePage(directory);
    else
        RequestPage(directory);
    return 0;
}

void CContactControl::TakePage(int directory) {
    Directory& state = m_directories[directory];
    const std::string file = BroadsoftPageFile(directory);
    if (CDownloadTaskManager::GetInstance()->QueryDownloadStatus(state.url, file) != DownloadStatus::Done)
        return;
    // TODO(callfeatures): clear state.pending when CContact::AppendBSFTSimpleList(directory, file, &state.position)
    // is not 0.
}

void CContactControl::RequestPage(int directory) {
    Directory& state = m_directories[directory];
    // TODO(callfeatures): take the URL from CContact::GetBroadSoftUrlById for this directory and &state.position, and
    // put the login that goes with it into request.szUser and request.szPassword.
    const DOWNLOAD_TASK_T request = BookDownload(DownloadType::Broadsoft, "", BroadsoftPageFile(directory));
    CDownloadTaskManager& downloads = *CDownloadTaskManager::GetInstance();
    downloads.SetDownloadTaskExpired(state.url, request.szPath);
    state.url = request.szUrl;
    downloads.AddDownloadTask(&request);
    state.pending = true;
}
