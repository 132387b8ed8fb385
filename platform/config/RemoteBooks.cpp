/*
 * Keeps the contacts of remote phone books and BroadSoft directories in one process-wide `Books`
 * object, and searches them by text or by number. A remote book is read whole from its file into
 * its own slot, while a directory grows page by page under a position that says where the next
 * page begins. Prefix searches do not look at the books themselves but at `NumberIndex` snapshots,
 * so a reloaded book is found by number only after its index has been rebuilt as well. Nothing
 * here takes a lock.
 */
#include "platform/config/RemoteBooks.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>

#include "platform/config/BookFiles.h"
#include "platform/util/Files.h"
#include "platform/util/Singleton.h"
#include "platform/util/Text.h"

namespace {

using Position = BROADSOFT_CONTACT_PARSE_POSITION_T;

using SharedContacts = std::shared_ptr<const ContactList>;

/// Contacts, found by the beginning of any of their numbers. It shares the lists that it is given, rather than copy
/// them, so that a book costs its contacts once.
class NumberIndex {
public:
    NumberIndex() = default;
    explicit NumberIndex(SharedContacts contacts) { Add(std::move(contacts)); }

    // Files every number that is not empty under its text, so a contact with three numbers has
    // three entries with the same place. A null list is ignored.
    void Add(SharedContacts contacts) {
        if (!contacts)
            return;
        // The list is not stored yet, so `m_lists.size()` is the position that it will get below.
        // Storing it first would make every place point one list too far.
        for (size_t index = 0; index < contacts->size(); ++index) {
            for (const auto& number : (*contacts)[index].szNumber) {
                if (!TextOf(number).empty())
                    m_places.emplace(TextOf(number), Place{m_lists.size(), index});
            }
        }
        m_lists.push_back(std::move(contacts));
    }

    /// Appends each contact once, in the order in which they were added.
    void Find(std::string_view prefix, ContactList& found) const {
        // The entries come sorted by number. The set drops the repeats of a contact with several
        // matching numbers and sorts by list, then by contact.
        std::set<Place> places;
        // Keys that share a beginning lie next to each other, so the walk starts at the first key
        // not below the prefix and ends at the first that does not begin with it. For 12, it takes
        // 12, 120 and 125 and stops at 13. An empty prefix matches every entry.
        for (auto it = m_places.lower_bound(prefix); it != m_places.end() && it->first.starts_with(prefix); ++it)
            places.insert(it->second);
        for (const auto& [list, index] : places)
            found.push_back((*m_lists[list])[index]);
    }

private:
    using Place = std::pair<size_t, size_t>;  ///< The list, and the contact in it.

    // Sharing keeps a list alive here after its book has been reloaded or cleared, so the places
    // stay valid.
    std::vector<SharedContacts> m_lists;
    // `std::less<>` allows a lookup by `string_view` without building a string.
    std::multimap<std::string, Place, std::less<>> m_places;
};

// `contacts` is never null: a book that is new, cleared or unreadable has an empty list, so
// callers dereference it unchecked.
struct RemoteBook {
    std::string file;
    SharedContacts contacts = std::make_shared<const ContactList>();
};

struct Books : Singleton<Books> {
    std::array<RemoteBook, kRemoteBookCount + 1> remote;
    // Always a valid slot of `remote`, since both functions that set it keep to that range.
    int selected = 0;

    // The list and the position are reset together. This keeps each contact's `nIndex` equal to
    // its place in the list.
    ContactList shownDirectory;
    Position shownPosition{};

    NumberIndex localIndex;
    std::array<NumberIndex, kRemoteBookCount + 1> remoteIndexes;
    std::array<NumberIndex, kBroadsoftDirectoryCount> directories;
};

Books& Loaded() {
    return *Books::GetInstance();
}

bool IsBook(int book) {
    return book >= 0 && book <= kRemoteBookCount;
}

bool IsDirectory(int directory) {
    return directory >= 0 && directory < kBroadsoftDirectoryCount;
}

/// Reads the page that follows the position, and moves that on.
std::optional<ContactList> TakePage(std::string_view file, Position& position) {
    std::optional<DirectoryPage> page = ReadDirectoryPage(file);
    if (!page) {
        // A file that is no page ends the directory, so that nobody goes on fetching. The counts
        // stay as they were.
        position.nPage = Position::kLastPage;
        return std::nullopt;
    }
    // `Parsed()` still reads the old position here. With pages of 20 and a total of 45, the start
    // and count go from 0 and 0 to 0 and 20, then 20 and 20, then 40 and 5, where 45 parsed
    // contacts end the directory.
    position = {position.Parsed(), static_cast<int32_t>(page->contacts.size()), page->total, position.nPage + 1};
    if (position.nCount == 0 || position.Parsed() >= position.nTotal)
        position.nPage = Position::kLastPage;
    // Numbering runs on across pages: the second page of 20 gets 20 to 39.
    for (int32_t index = position.nStart; CONTACT_DATA_T & contact : page->contacts)
        contact.nIndex = index++;
    return std::move(page->contacts);
}

// Leaves `contact` untouched when the index is out of range. The index has 64 bits so that a
// caller may subtract from the smallest `int` without overflow.
int CopyAt(const ContactList& contacts, int64_t index, CONTACT_DATA_T& contact) {
    if (index < 0 || index >= std::ssize(contacts))
        return -1;
    contact = contacts[index];
    return 0;
}

}  // namespace

int cfg_get_remote_book_id(std::string_view file) {
    int book = 0;
    // The file name with 3 appended gives book 3. A name that matches none leaves the loop at
    // `kRemoteBookCount`, the slot that all other files share.
    while (book < kRemoteBookCount && file != Format("%s%d", kRemoteBookFile, book))
        ++book;
    return book;
}

ContactList cfg_get_remote_contact_summary(std::string_view file) {
    Loaded().selected = cfg_get_remote_book_id(file);
    RemoteBook& book = Loaded().remote[Loaded().selected];
    // Memory is used only when the slot holds this very file and the file is gone. A file that
    // cannot be read leaves an empty book. The new list replaces the old one rather than changing
    // it, since an index may still share that.
    if (book.file != file || FileExists(file))
        book = {std::string(file), std::make_shared<const ContactList>(ReadRemoteBook(file).value_or(ContactList{}))};
    return *book.contacts;
}

int cfg_destory_remote_conatct_list(std::string_view file) {
    if (file.empty())
        return -1;
    // Only the slot is emptied. The selection and the book's number index stay.
    Loaded().remote[cfg_get_remote_book_id(file)] = {};
    return 0;
}

int cfg_get_remote_contact_summary_clone_id() {
    return Loaded().selected;
}

int cfg_set_remote_contact_summary_clone_id(int book) {
    if (!IsBook(book))
        return -1;
    Loaded().selected = book;
    return 0;
}

ContactList cfg_search_remote_contact_info(std::string_view text) {
    return Mentioning(*Loaded().remote[Loaded().selected].contacts, text);
}

int cfg_get_remote_contact_data(int id, CONTACT_DATA_T& contact) {
    // Ids count from 1, so id 1 is the first contact and id 0 fails. The BroadSoft counterpart
    // counts from 0.
    return CopyAt(*Loaded().remote[Loaded().selected].contacts, int64_t{id} - 1, contact);
}

ContactList cfg_get_broadsoft_contact_summary(std::string_view file) {
    // Resets the position too, so the page is taken as the first one.
    cfg_destory_broadsoft_conatct_list();
    return cfg_add_broadsoft_contact_summary_to_tail(file);
}

ContactList cfg_add_broadsoft_contact_summary_to_tail(std::string_view file) {
    ContactList& shown = Loaded().shownDirectory;
    if (const std::optional<ContactList> page = TakePage(file, Loaded().shownPosition))
        shown.insert(shown.end(), page->begin(), page->end());
    return shown;
}

Position cfg_get_broadsoft_conatct_pos() {
    return Loaded().shownPosition;
}

ContactList cfg_search_broadsoft_contact_info(std::string_view text) {
    return Mentioning(Loaded().shownDirectory, text);
}

int cfg_get_broadsoft_contact_data(int index, CONTACT_DATA_T& contact) {
    return CopyAt(Loaded().shownDirectory, index, contact);
}

int cfg_destory_broadsoft_conatct_list() {
    Loaded().shownDirectory.clear();
    Loaded().shownPosition = {};
    return 0;
}

int cfg_append_broadsoft_simple_contact_summary(int directory, std::string_view file, Position& position) {
    // An unknown directory gives 0 before the file is read, and leaves the caller's position
    // alone.
    std::optional<ContactList> page = IsDirectory(directory) ? TakePage(file, position) : std::nullopt;
    if (!page)
        return 0;
    // Each page becomes a list of its own in the index, so results keep the order of the pages.
    Loaded().directories[directory].Add(std::make_shared<const ContactList>(std::move(*page)));
    return 1;
}

int cfg_destory_broadsoft_simple_conatct_list(int directory) {
    if (!IsDirectory(directory))
        return -1;
    Loaded().directories[directory] = {};
    return 0;
}

int CfgTrieReloadLocalBookInfo() {
    Loaded().localIndex = NumberIndex(std::make_shared<const ContactList>(cfg_get_contact_summary(kAllContacts)));
    return 0;
}

int CfgTrieReloadRemoteBookInfo(int book) {
    if (!IsBook(book))
        return -1;
    Loaded().remoteIndexes[book] = NumberIndex(Loaded().remote[book].contacts);
    return 0;
}

int CfgTrieRemoveRemoteBookInfo(int book) {
    if (!IsBook(book))
        return -1;
    Loaded().remoteIndexes[book] = {};
    return 0;
}

ContactList CfgTrieSearchOfCount(int book, std::string_view number) {
    ContactList found;
    if (IsBook(book))
        Loaded().remoteIndexes[book].Find(number, found);
    // `Find` also gives contacts with longer numbers, such as 1234 for 123, so `HasNumber` has the
    // last word.
    std::erase_if(found, [&](const CONTACT_DATA_T& contact) { return !contact.HasNumber(number); });
    return found;
}

ContactList CfgTrieSearchVague(std::string_view text) {
    ContactList found;
    // Repeats are dropped within one index only: a contact that is in two books comes twice.
    Loaded().localIndex.Find(text, found);
    for (int book = 0; book < kRemoteBookCount; ++book)
        Loaded().remoteIndexes[book].Find(text, found);
    for (const NumberIndex& directory : Loaded().directories)
        directory.Find(text, found);
    return found;
}
