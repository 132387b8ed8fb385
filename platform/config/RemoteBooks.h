#pragma once

#include <cstdint>
#include <string_view>

#include "platform/config/Contacts.h"

// The remote phone books and BroadSoft directories, as they were last loaded from their downloaded files, and the
// number indexes. All of it lives in memory only, and belongs to the loop thread. Results are 0 or -1.

inline constexpr int kRemoteBookCount = 5;
inline constexpr int kBroadsoftDirectoryCount = 6;

/// The file of a remote book is this followed by the book's number.
inline constexpr const char* kRemoteBookFile = "/tmp/remote_contact.xml";

/// The book that a file belongs to. All other files share one more book, numbered `kRemoteBookCount`.
int cfg_get_remote_book_id(std::string_view file);

/// Loads the file and selects its book. Once the file is gone, this gives what was loaded from it.
ContactList cfg_get_remote_contact_summary(std::string_view file);
int cfg_destory_remote_conatct_list(std::string_view file);

/// The selected book, which is the one that a screen shows.
int cfg_get_remote_contact_summary_clone_id();
int cfg_set_remote_contact_summary_clone_id(int book);
ContactList cfg_search_remote_contact_info(std::string_view text);
int cfg_get_remote_contact_data(int id, CONTACT_DATA_T& contact);

/// Where the next page of a BroadSoft directory starts.
struct BROADSOFT_CONTACT_PARSE_POSITION_T {
    static constexpr int kLastPage = 20;

    int32_t nStart;  ///< The contacts before the latest page.
    int32_t nCount;  ///< Those on it.
    int32_t nTotal;
    int32_t nPage;  ///< Below `kLastPage` while there is more to fetch.

    int Parsed() const { return nStart + nCount; }
};

// The directory that a screen shows. Loading gives the whole list so far.
ContactList cfg_get_broadsoft_contact_summary(std::string_view file);
ContactList cfg_add_broadsoft_contact_summary_to_tail(std::string_view file);
BROADSOFT_CONTACT_PARSE_POSITION_T cfg_get_broadsoft_conatct_pos();
ContactList cfg_search_broadsoft_contact_info(std::string_view text);
int cfg_get_broadsoft_contact_data(int index, CONTACT_DATA_T& contact);
int cfg_destory_broadsoft_conatct_list();

/// Adds a page to a directory that is fetched in the background, and advances the position. Returns 1 when the page was
/// taken. A file that is no page gives 0, and ends the directory.
int cfg_append_broadsoft_simple_contact_summary(int directory, std::string_view file,
                                                BROADSOFT_CONTACT_PARSE_POSITION_T& position);
int cfg_destory_broadsoft_simple_conatct_list(int directory);

// An index holds a book as it was when the index was built.
int CfgTrieReloadLocalBookInfo();
int CfgTrieReloadRemoteBookInfo(int book);
int CfgTrieRemoveRemoteBookInfo(int book);

/// The contacts of an indexed remote book that have this number, in the order of the book.
ContactList CfgTrieSearchOfCount(int book, std::string_view number);
/// The contacts with a number that begins with the text: the local ones, then those of the indexed remote books, then
/// those of the background directories.
ContactList CfgTrieSearchVague(std::string_view text);
