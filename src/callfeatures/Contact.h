#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/records/Contacts.h"
#include "common/records/RemoteBooks.h"
#include "platform/util/Singleton.h"

struct DOWNLOAD_TASK_T;
struct LDAP_SEARCH_FILTER_T;

/// The phone book: it names callers, knows who is blacklisted, and serves the screens of the local book, the remote
/// books and the BroadSoft directories. The records are the configuration store's. It belongs to the loop thread.
///
/// Queries return 0 or -1, and changes a `ContactResult` or -1. A null record is refused.
class CContact : public Singleton<CContact> {
public:
    using SearchCallback = std::function<void(int result, const ContactList& found)>;
    /// In place of the id of a blacklist entry.
    static constexpr int kWholeBlacklist = -1;

    virtual ~CContact() = default;
    static void ShowVersion();

    // Callers: ContactLookup.cpp.

    /// Looks in the local book, the blacklist and, when that is switched on, the remote books. Returns 0; or -1 for an
    /// unknown number, and leaves the buffers as they are. Either may be empty.
    virtual int GetContactInfo(int account, std::string_view number, std::span<char> name, std::span<char> ring = {});
    bool IsBlackCall(int account, std::string_view number);
    /// 0 when this is the second number of a local contact, else -1.
    int IsLocalContact(int account, std::string_view number);
    /// The callback runs before this returns.
    int StartTrieVagueSearch(const SearchCallback& callback, std::string_view text);
    int NotifyContactConfigChanged();

    // The local book: Contact.cpp.

    int GetContactCount();
    int GetContactList(SEARCH_CONTACT_DATA_T* query);
    /// This and the other readers of one record fill in the record whose id is given.
    int GetContact(CONTACT_DATA_T* contact);
    /// This and the other savers add a new record, which gets its id, or change the one with that id.
    int AddContact(CONTACT_DATA_T* contact);
    int DelContact(int id);
    int MovContact(int id);

    ContactList GetBlacklist();
    int SearchBlacklist(SEARCH_CONTACT_DATA_T* query);
    int GetBlackData(CONTACT_DATA_T* entry);
    int SetBlacklist(CONTACT_DATA_T* entry);
    int DelBlacklist(int id);
    int MovBlacklist(int id);

    int GetGrouplist(GROUP_DATA_T** groups);
    int DestroyGrouplist(GROUP_DATA_T* groups);
    int GetGroupInfo(GROUP_DATA_T* group);
    int AddGroupInfo(GROUP_DATA_T* group);
    int DelGroupInfo(int id);
    int DelAllGroupInfo();

    int GetRingtoneList(RINGTONE_LIST_T* rings);
    // This model has no LDAP directory.
    int GetLdapSearchData(LDAP_SEARCH_FILTER_T* /*filter*/) { return -1; }
    int GetLdapThrdState(int* /*state*/) { return -1; }

    // The screens' messages: ContactScreens.cpp.

    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);
    int OnKeyDown(uint32_t key, const void* context);
    int OnKeyUp(uint32_t /*key*/, const void* /*context*/) { return 0; }

    // Remote books: ContactRemote.cpp.

    int GetRemoteGroupList(REMOTE_BOOK_GROUP_DATA_T** books);
    int DestroyRemoteGroupList(REMOTE_BOOK_GROUP_DATA_T* books);
    int GetRemoteUrlById(REMOTE_BOOK_GROUP_DATA_T* book);
    int GetRemoteContactList(SEARCH_REMOTE_CONTACT_DATA_T* query);
    int GetRemoteContact(CONTACT_DATA_T* contact);
    static bool IsRemoteSearchEnable();
    /// In seconds.
    static int GetRemoteFlashInterval();

    /// Downloads a book on a thread of its own, without loading it. The request is a URL, and optionally a blank and
    /// what to append to `kRemoteBookFile`.
    static int CreatThread(const char* request);
    /// The body of that thread. It uses nothing of the phone book, which may thus go first.
    static void GetRemoteData_Thread(std::string_view request);

    // Directories: ContactDirectories.cpp.

    int GetBroadSoftGroupList(REMOTE_BOOK_GROUP_DATA_T** directories);
    int DestroyBroadSoftGroupList(REMOTE_BOOK_GROUP_DATA_T* directories) { return DestroyRemoteGroupList(directories); }
    /// The URL of the page after `position` or, for null, after the last one that a screen loaded. It holds no login.
    int GetBroadSoftUrlById(REMOTE_BOOK_GROUP_DATA_T* directory, const BROADSOFT_CONTACT_PARSE_POSITION_T* position);
    /// Puts the directory's login into the request for one of its pages.
    static void AddBroadSoftLogin(int directory, DOWNLOAD_TASK_T& request);
    int GetBroadSoftContactList(SEARCH_REMOTE_CONTACT_DATA_T* query);
    /// Of the record's `nIndex`.
    int GetBroadSoftContact(CONTACT_DATA_T* contact);

    /// Whether the directory's settings have changed since the last call. True when there is no such directory.
    bool CmpBSFTContactConfig(int directory);
    /// Not 0 when the page was taken.
    int AppendBSFTSimpleList(int directory, std::string_view file, BROADSOFT_CONTACT_PARSE_POSITION_T& position);
    int DestroyBSFTSimpleList(int directory);
    static bool IsBSFTUpdateContactEnable();
    /// In seconds.
    static int GetBSFTUpdateContactInterval();

private:
    static constexpr size_t kSettingsPerDirectory = 5;

    /// Passes on the result of a change.
    int Reindexed(int result);

    std::array<std::array<std::string, kSettingsPerDirectory>, kBroadsoftDirectoryCount> m_directorySettings;
};

inline CContact* GetContactInstance() {
    return CContact::GetInstance();
}
