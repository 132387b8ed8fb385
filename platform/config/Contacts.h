#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The local phone book: contacts, their groups and the blacklist. Any thread may call these.

/// One entry of the local book, the blacklist, a remote book or a directory.
struct CONTACT_DATA_T {
    static constexpr int kNew = -1;
    static constexpr int kNewFromHistory = -2;
    static constexpr int kAnyLine = 0;
    enum NumberKind { kOffice, kMobile, kOther, kNumberCount };

    int32_t nIndex;    ///< The place in a directory's list, from 0.
    int32_t nAccount;  ///< The screen's: the account on which to call the entry.
    int32_t nID;
    int32_t nLine;  ///< The account to which the entry applies, plus 1; or `kAnyLine`.
    char szName[128];
    char szNumber[kNumberCount][64];
    char szGroup[64];
    char szRing[128];  ///< Empty or "AUTO" for the ring of the group.

    bool IsNew() const { return nID == kNew || nID == kNewFromHistory; }
    /// An unused number field equals nothing, not even the empty number of an anonymous caller.
    bool HasNumber(std::string_view number, NumberKind kind) const;
    bool HasNumber(std::string_view number) const;
    /// Whether the text is part of a number, or of the name in any letter case.
    bool Mentions(std::string_view text) const;
};
using ContactList = std::vector<CONTACT_DATA_T>;

/// The entries that mention the text.
ContactList Mentioning(ContactList contacts, std::string_view text);

struct GROUP_DATA_T {
    static constexpr int kNew = -1;
    /// In a query: the group is asked for by its name.
    static constexpr int kByName = 0;

    int32_t nID;
    char szName[64];
    char szRing[128];
    GROUP_DATA_T* next;
};

/// What a change returns. It is -1 when the store fails.
enum ContactResult : int {
    kContactDone = 0,
    kContactGone = 4,  ///< No record has that id any more.
    kContactNameExists = 7,
    kContactNameTooLong = 11,
    kContactNameEmpty = 14,
    kGroupsFull = 16,
    kContactsFull = 17,
    kBlacklistFull = 18,
};

inline constexpr int kMaxContacts = 1000;
inline constexpr int kMaxBlacklistEntries = 100;
inline constexpr int kMaxContactGroups = 32;
inline constexpr size_t kMaxContactName = 63;
inline constexpr size_t kMaxGroupName = 31;

/// This name and the empty one stand for the whole local book.
inline constexpr std::string_view kAllContacts = "All Contacts";

// Lists are in the order in which their records were added, and empty when the store fails. Adding a record sets its
// id. Reading one returns 0, or -1 when there is none.

ContactList cfg_get_contact_summary(std::string_view group);
ContactList cfg_search_contact_summary(std::string_view text);
int cfg_get_contact_data(int id, CONTACT_DATA_T& contact);
int cfg_add_contact_data(CONTACT_DATA_T& contact);
int cfg_mod_contact_data(const CONTACT_DATA_T& contact);
int cfg_del_contact_data(int id);
/// Into the blacklist.
int cfg_mov_contact_data(int id);

ContactList cfg_get_black_summary();
ContactList cfg_search_black_info(std::string_view text);
int cfg_get_black_data(int id, CONTACT_DATA_T& entry);
int cfg_add_black_data(CONTACT_DATA_T& entry);
int cfg_set_black_data(const CONTACT_DATA_T& entry);
int cfg_remove_black_data(int id);
int cfg_remove_black_all();
/// Back among the contacts.
int cfg_mov_black_data(int id);

GROUP_DATA_T* cfg_get_group_summary();
void cfg_destory_group_summary(GROUP_DATA_T* groups);
int cfg_get_group_data(GROUP_DATA_T& group);
int cfg_add_group_data(GROUP_DATA_T& group);
/// The members follow a new name.
int cfg_mod_group_data(const GROUP_DATA_T& group);
/// The members stay, without a group.
int cfg_del_group_data(int id);
int cfg_del_all_group_data();

/// The names of the ring files that a contact or group may carry, sorted.
using RINGTONE_LIST_T = std::vector<std::string>;
RINGTONE_LIST_T cfg_get_ringtone_list();

inline constexpr const char* kBuiltInRings = "/app/resources/rings/";
inline constexpr const char* kUserRings = "/config/Custom/Ringtones/";
