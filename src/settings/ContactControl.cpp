#include "settings/ContactControl.h"

#include "callfeatures/Contact.h"
#include "calls/CallLogic.h"
#include "common/DataIds.h"
#include "common/DialogIds.h"
#include "settings/Blacklist.h"
#include "settings/DataQueries.h"
#include "settings/DownloadTask.h"
#include "settings/Fields.h"

namespace {

bool IsDirectory(int directory) {
    return directory >= 0 && directory < kBroadsoftDirectoryCount;
}

CContact& PhoneBook() {
    return *GetContactInstance();
}

template <class Record>
int CallWith(int (CContact::*operation)(Record*), void* buffer) {
    return (PhoneBook().*operation)(static_cast<Record*>(buffer));
}

/// Hands the buffer to the phone book's operation, as the record that the operation takes.
template <auto Operation>
int Ask(void* buffer) {
    return CallWith(Operation, buffer);
}

int StoreBlacklist(void* buffer) {
    *static_cast<ContactList*>(buffer) = PhoneBook().GetBlacklist();
    return 0;
}

int StoreCurrentAccount(void* buffer) {
    *static_cast<int32_t*>(buffer) = GetCallLogicInstance()->GetCurAccountID();
    return 0;
}

int GetDirectoryUrl(void* buffer) {
    return PhoneBook().GetBroadSoftUrlById(static_cast<REMOTE_BOOK_GROUP_DATA_T*>(buffer), nullptr);
}

int GetDirectoryContact(void* buffer) {
    auto* contact = static_cast<CONTACT_DATA_T*>(buffer);
    if (PhoneBook().GetBroadSoftContact(contact) != 0)
        return -1;
    contact->nAccount = GetCallLogicInstance()->GetCurAccountID();
    return 0;
}

constexpr DataQuery<int (*)(void* buffer)> kQueries[] = {
    {DATA_ID_BLACKLIST, StoreBlacklist},
    {DATA_ID_GROUP_LIST, Ask<&CContact::GetGrouplist>},
    {DATA_ID_CONTACT_LIST, Ask<&CContact::GetContactList>},
    {DATA_ID_CONTACT_SEARCH, Ask<&CContact::GetContactList>},
    {DATA_ID_RINGTONE_LIST, Ask<&CContact::GetRingtoneList>},
    {DATA_ID_CONTACT, Ask<&CContact::GetContact>},
    {DATA_ID_BLACKLIST_ENTRY, Ask<&CContact::GetBlackData>},
    {DATA_ID_GROUP, Ask<&CContact::GetGroupInfo>},
    {DATA_ID_BLACKLIST_SEARCH, Ask<&CContact::SearchBlacklist>},
    {DATA_ID_REMOTE_GROUP_LIST, Ask<&CContact::GetRemoteGroupList>},
    {DATA_ID_REMOTE_BOOK_LOAD, Ask<&CContact::GetRemoteContactList>},
    {DATA_ID_REMOTE_BOOK_SEARCH, Ask<&CContact::GetRemoteContactList>},
    {DATA_ID_REMOTE_BOOK_DOWNLOAD, Ask<&CContact::GetRemoteContactList>},
    {DATA_ID_REMOTE_BOOK_DESTROY, Ask<&CContact::GetRemoteContactList>},
    {DATA_ID_REMOTE_CONTACT, Ask<&CContact::GetRemoteContact>},
    {DATA_ID_LDAP_SEARCH, Ask<&CContact::GetLdapSearchData>},
    {DATA_ID_LDAP_STATE, Ask<&CContact::GetLdapThrdState>},
    {DATA_ID_REMOTE_BOOK_URL, Ask<&CContact::GetRemoteUrlById>},
    {DATA_ID_CONTACT_ACCOUNT, StoreCurrentAccount},
    {DATA_ID_BROADSOFT_GROUP_LIST, Ask<&CContact::GetBroadSoftGroupList>},
    {DATA_ID_BROADSOFT_URL, GetDirectoryUrl},
    {DATA_ID_BROADSOFT_LOAD, Ask<&CContact::GetBroadSoftContactList>},
    {DATA_ID_BROADSOFT_DOWNLOAD, Ask<&CContact::GetBroadSoftContactList>},
    {DATA_ID_BROADSOFT_SEARCH, Ask<&CContact::GetBroadSoftContactList>},
    {DATA_ID_BROADSOFT_POSITION, Ask<&CContact::GetBroadSoftContactList>},
    {DATA_ID_BROADSOFT_DESTROY, Ask<&CContact::GetBroadSoftContactList>},
    {DATA_ID_BROADSOFT_CONTACT, GetDirectoryContact},
};

}  // namespace

int CContactControl::GetData(int /*dialog*/, int id, void* buffer) {
    if (!buffer)
        return RefuseNull();
    const auto* query = FindDataQuery(kQueries, id);
    return query ? query->answer(buffer) : -1;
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
