#include "settings/ContactControl.h"

#include "callfeatures/Contact.h"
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

CContact& PhoneBook() {
    return *GetContactInstance();
}

/// The buffer of a query, which is of the type that the phone book's operation for its id takes.
struct QueryBuffer {
    void* address;

    template <class Record>
    operator Record*() const {
        return static_cast<Record*>(address);
    }
};

int GetDirectoryContact(CONTACT_DATA_T* contact) {
    if (PhoneBook().GetBroadSoftContact(contact) != 0)
        return -1;
    contact->nAccount = GetCallLogicInstance()->GetCurAccountID();
    return 0;
}

}  // namespace

int CContactControl::GetData(int /*dialog*/, int id, void* buffer) {
    if (!buffer)
        return RefuseNull();
    const QueryBuffer record{buffer};
    switch (id) {
    case DATA_ID_BLACKLIST:
        *static_cast<ContactList*>(buffer) = PhoneBook().GetBlacklist();
        return 0;
    case DATA_ID_GROUP_LIST:
        return PhoneBook().GetGrouplist(record);
    case DATA_ID_CONTACT_LIST:
    case DATA_ID_CONTACT_SEARCH:
        return PhoneBook().GetContactList(record);
    case DATA_ID_RINGTONE_LIST:
        return PhoneBook().GetRingtoneList(record);
    case DATA_ID_CONTACT:
        return PhoneBook().GetContact(record);
    case DATA_ID_BLACKLIST_ENTRY:
        return PhoneBook().GetBlackData(record);
    case DATA_ID_GROUP:
        return PhoneBook().GetGroupInfo(record);
    case DATA_ID_BLACKLIST_SEARCH:
        return PhoneBook().SearchBlacklist(record);
    case DATA_ID_REMOTE_GROUP_LIST:
        return PhoneBook().GetRemoteGroupList(record);
    case DATA_ID_REMOTE_BOOK_LOAD:
    case DATA_ID_REMOTE_BOOK_SEARCH:
    case DATA_ID_REMOTE_BOOK_DOWNLOAD:
    case DATA_ID_REMOTE_BOOK_DESTROY:
        return PhoneBook().GetRemoteContactList(record);
    case DATA_ID_REMOTE_CONTACT:
        return PhoneBook().GetRemoteContact(record);
    case DATA_ID_LDAP_SEARCH:
        return PhoneBook().GetLdapSearchData(record);
    case DATA_ID_LDAP_STATE:
        return PhoneBook().GetLdapThrdState(record);
    case DATA_ID_REMOTE_BOOK_URL:
        return PhoneBook().GetRemoteUrlById(record);
    case DATA_ID_CONTACT_ACCOUNT:
        *static_cast<int*>(buffer) = GetCallLogicInstance()->GetCurAccountID();
        return 0;
    case DATA_ID_BROADSOFT_GROUP_LIST:
        return PhoneBook().GetBroadSoftGroupList(record);
    case DATA_ID_BROADSOFT_URL:
        return PhoneBook().GetBroadSoftUrlById(record, nullptr);
    case DATA_ID_BROADSOFT_LOAD:
    case DATA_ID_BROADSOFT_DOWNLOAD:
    case DATA_ID_BROADSOFT_SEARCH:
    case DATA_ID_BROADSOFT_POSITION:
    case DATA_ID_BROADSOFT_DESTROY:
        return PhoneBook().GetBroadSoftContactList(record);
    case DATA_ID_BROADSOFT_CONTACT:
        return GetDirectoryContact(record);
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
        PhoneBook().OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    }
    return 0;
}

int CContactControl::NotifyContactConfigChanged(int /*section*/, int /*key*/) {
    return PhoneBook().NotifyContactConfigChanged();
}

int CContactControl::GetContactCount() {
    return PhoneBook().GetContactCount();
}

int CContactControl::GetContactInfo(CONTACT_DATA_T* contact) {
    PhoneBook().GetContact(contact);
    return 0;
}

int CContactControl::AddContactInfo(CONTACT_DATA_T* contact) {
    return PhoneBook().AddContact(contact);
}

int CContactControl::DelContactInfo(int id) {
    return PhoneBook().DelContact(id);
}

int CContactControl::GetContactList(SEARCH_CONTACT_DATA_T* search) {
    return PhoneBook().GetContactList(search);
}

int CContactControl::ResetUpdateBSFTContact(int directory) {
    if (!IsDirectory(directory))
        return -1;
    m_directories[directory].position = {};
    m_directories[directory].pending = false;
    return PhoneBook().DestroyBSFTSimpleList(directory);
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
    if (CDownloadTaskManager::GetInstance()->QueryDownloadStatus(state.url, file) == DownloadStatus::Done)
        state.pending = PhoneBook().AppendBSFTSimpleList(directory, file, state.position) == 0;
}

void CContactControl::RequestPage(int directory) {
    Directory& state = m_directories[directory];
    REMOTE_BOOK_GROUP_DATA_T page{.nID = static_cast<uint32_t>(directory)};
    PhoneBook().GetBroadSoftUrlById(&page, &state.position);
    DOWNLOAD_TASK_T request = BookDownload(DownloadType::Broadsoft, page.szUrl, BroadsoftPageFile(directory));
    CContact::AddBroadSoftLogin(directory, request);
    CDownloadTaskManager& downloads = *CDownloadTaskManager::GetInstance();
    downloads.SetDownloadTaskExpired(state.url, request.szPath);
    state.url = request.szUrl;
    downloads.AddDownloadTask(&request);
    state.pending = true;
}
