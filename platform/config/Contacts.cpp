#include "platform/config/Contacts.h"

#include <algorithm>
#include <set>

#include "platform/config/ReadList.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"

namespace {

struct Book {
    bool isBlacklist;
    int capacity;
    ContactResult full;
};
constexpr Book kContacts{false, kMaxContacts, kContactsFull};
constexpr Book kBlacklist{true, kMaxBlacklistEntries, kBlacklistFull};

/// The id of a record that is not stored yet.
constexpr int kNoId = 0;

#define CONTACT_COLUMNS "line, name, office, mobile, other, group_name, ring"

/// Hands `use` the fields of a contact in the order of CONTACT_COLUMNS.
template <class Contact, class Use>
auto WithFields(Contact& contact, Use use) {
    return use(contact.nLine, contact.szName, contact.szNumber[CONTACT_DATA_T::kOffice],
               contact.szNumber[CONTACT_DATA_T::kMobile], contact.szNumber[CONTACT_DATA_T::kOther], contact.szGroup,
               contact.szRing);
}

/// One transaction, whose `change` checks before it writes and returns a `ContactResult`.
template <class Change>
int Transact(Change change) {
    int result = -1;
    return ConfigStore().Write([&](Database& db) { result = change(db); }) == 0 ? result : -1;
}

ContactResult CheckName(std::string_view name, size_t longest) {
    if (kt_strtrim(name).empty())
        return kContactNameEmpty;
    return name.size() > longest ? kContactNameTooLong : kContactDone;
}

/// The whole book, or the one entry with this id.
ContactList ReadBook(Database& db, const Book& book, std::optional<int> id) {
    ContactList contacts;
    Rows rows = db.Query("SELECT id, " CONTACT_COLUMNS
                         " FROM contacts WHERE blacklisted = ? AND id = coalesce(?, id) ORDER BY id",
                         book.isBlacklist, id);
    while (rows.Next()) {
        CONTACT_DATA_T& contact = contacts.emplace_back();
        WithFields(contact, [&](auto&... fields) { rows.Into(contact.nID, fields...); });
    }
    return contacts;
}

ContactList ReadBook(const Book& book, std::optional<int> id = std::nullopt) {
    ContactList contacts;
    ConfigStore().Read([&](Database& db) { contacts = ReadBook(db, book, id); });
    return contacts;
}

int ReadEntry(const Book& book, int id, CONTACT_DATA_T& contact) {
    const ContactList found = ReadBook(book, id);
    if (found.empty())
        return -1;
    contact = found.front();
    return 0;
}

/// Whether the book can hold the entry with this id under this name.
ContactResult CheckEntry(Database& db, const Book& book, int id, std::string_view name) {
    if (const ContactResult result = CheckName(name, kMaxContactName); result != kContactDone)
        return result;
    if (db.Number("SELECT 1 FROM contacts WHERE blacklisted = ? AND name = ? AND id != ?", book.isBlacklist, name, id))
        return kContactNameExists;
    const auto others =
        db.Number("SELECT count(*) FROM contacts WHERE blacklisted = ? AND id != ?", book.isBlacklist, id);
    return others >= book.capacity ? book.full : kContactDone;
}

int AddEntry(const Book& book, CONTACT_DATA_T& contact) {
    int64_t id = kNoId;
    const int result = Transact([&](Database& db) {
        if (const ContactResult refusal = CheckEntry(db, book, kNoId, TextOf(contact.szName)); refusal != kContactDone)
            return refusal;
        WithFields(contact, [&](const auto&... fields) {
            db.Run("INSERT INTO contacts (blacklisted, " CONTACT_COLUMNS ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   book.isBlacklist, fields...);
        });
        id = db.LastInsertedId();
        return kContactDone;
    });
    if (result == kContactDone)
        contact.nID = static_cast<int32_t>(id);
    return result;
}

int ChangeEntry(const Book& book, const CONTACT_DATA_T& contact) {
    return Transact([&](Database& db) {
        if (ReadBook(db, book, contact.nID).empty())
            return kContactGone;
        const ContactResult result = CheckEntry(db, book, contact.nID, TextOf(contact.szName));
        if (result == kContactDone) {
            WithFields(contact, [&](const auto&... fields) {
                db.Run("UPDATE contacts SET (" CONTACT_COLUMNS ") = (?, ?, ?, ?, ?, ?, ?) WHERE id = ?", fields...,
                       contact.nID);
            });
        }
        return result;
    });
}

int MoveEntry(const Book& from, const Book& to, int id) {
    return Transact([&](Database& db) {
        const ContactList found = ReadBook(db, from, id);
        const ContactResult result =
            found.empty() ? kContactGone : CheckEntry(db, to, id, TextOf(found.front().szName));
        if (result == kContactDone)
            db.Run("UPDATE contacts SET blacklisted = ? WHERE id = ?", to.isBlacklist, id);
        return result;
    });
}

int RemoveEntry(const Book& book, int id) {
    return Transact([&](Database& db) {
        const int removed = db.Run("DELETE FROM contacts WHERE blacklisted = ? AND id = ?", book.isBlacklist, id);
        return removed > 0 ? kContactDone : kContactGone;
    });
}

ContactResult CheckGroup(Database& db, int id, std::string_view name) {
    if (const ContactResult result = CheckName(name, kMaxGroupName); result != kContactDone)
        return result;
    if (name == kAllContacts || db.Number("SELECT 1 FROM contact_groups WHERE name = ? AND id != ?", name, id))
        return kContactNameExists;
    const auto others = db.Number("SELECT count(*) FROM contact_groups WHERE id != ?", id);
    return others >= kMaxContactGroups ? kGroupsFull : kContactDone;
}

void MoveMembers(Database& db, int group, std::string_view newName) {
    db.Run("UPDATE contacts SET group_name = ? WHERE group_name = (SELECT name FROM contact_groups WHERE id = ?)",
           newName, group);
}

}  // namespace

bool CONTACT_DATA_T::HasNumber(std::string_view number, NumberKind kind) const {
    return !number.empty() && TextOf(szNumber[kind]) == number;
}

bool CONTACT_DATA_T::HasNumber(std::string_view number) const {
    return HasNumber(number, kOffice) || HasNumber(number, kMobile) || HasNumber(number, kOther);
}

bool CONTACT_DATA_T::Mentions(std::string_view text) const {
    return Contains(ToUpper(TextOf(szName)), ToUpper(text)) ||
           std::ranges::any_of(szNumber, [&](const auto& number) { return Contains(TextOf(number), text); });
}

ContactList Mentioning(ContactList contacts, std::string_view text) {
    std::erase_if(contacts, [&](const CONTACT_DATA_T& contact) { return !contact.Mentions(text); });
    return contacts;
}

ContactList cfg_get_contact_summary(std::string_view group) {
    ContactList contacts = ReadBook(kContacts);
    if (!group.empty() && group != kAllContacts)
        std::erase_if(contacts, [&](const CONTACT_DATA_T& contact) { return TextOf(contact.szGroup) != group; });
    return contacts;
}

ContactList cfg_search_contact_summary(std::string_view text) {
    return Mentioning(ReadBook(kContacts), text);
}

int cfg_get_contact_data(int id, CONTACT_DATA_T& contact) {
    return ReadEntry(kContacts, id, contact);
}

int cfg_add_contact_data(CONTACT_DATA_T& contact) {
    return AddEntry(kContacts, contact);
}

int cfg_mod_contact_data(const CONTACT_DATA_T& contact) {
    return ChangeEntry(kContacts, contact);
}

int cfg_del_contact_data(int id) {
    return RemoveEntry(kContacts, id);
}

int cfg_mov_contact_data(int id) {
    return MoveEntry(kContacts, kBlacklist, id);
}

ContactList cfg_get_black_summary() {
    return ReadBook(kBlacklist);
}

ContactList cfg_search_black_info(std::string_view text) {
    return Mentioning(ReadBook(kBlacklist), text);
}

int cfg_get_black_data(int id, CONTACT_DATA_T& entry) {
    return ReadEntry(kBlacklist, id, entry);
}

int cfg_add_black_data(CONTACT_DATA_T& entry) {
    return AddEntry(kBlacklist, entry);
}

int cfg_set_black_data(const CONTACT_DATA_T& entry) {
    return ChangeEntry(kBlacklist, entry);
}

int cfg_remove_black_data(int id) {
    return RemoveEntry(kBlacklist, id);
}

int cfg_remove_black_all() {
    return ConfigStore().Write([](Database& db) { db.Run("DELETE FROM contacts WHERE blacklisted"); });
}

int cfg_mov_black_data(int id) {
    return MoveEntry(kBlacklist, kContacts, id);
}

GROUP_DATA_T* cfg_get_group_summary() {
    return ReadList<ListHandle<GROUP_DATA_T, cfg_destory_group_summary>>([](Database& db, auto& groups) {
        for (Rows rows = db.Query("SELECT id, name, ring FROM contact_groups ORDER BY id"); rows.Next();) {
            GROUP_DATA_T& group = groups.Add();
            rows.Into(group.nID, group.szName, group.szRing);
        }
    });
}

void cfg_destory_group_summary(GROUP_DATA_T* groups) {
    DeleteChain(groups);
}

int cfg_get_group_data(GROUP_DATA_T& group) {
    int result = -1;
    ConfigStore().Read([&](Database& db) {
        Rows rows = group.nID == GROUP_DATA_T::kByName
                        ? db.Query("SELECT id, name, ring FROM contact_groups WHERE name = ?", group.szName)
                        : db.Query("SELECT id, name, ring FROM contact_groups WHERE id = ?", group.nID);
        if (rows.Next()) {
            rows.Into(group.nID, group.szName, group.szRing);
            result = 0;
        }
    });
    return result;
}

int cfg_add_group_data(GROUP_DATA_T& group) {
    int64_t id = kNoId;
    const int result = Transact([&](Database& db) {
        if (const ContactResult refusal = CheckGroup(db, kNoId, TextOf(group.szName)); refusal != kContactDone)
            return refusal;
        db.Run("INSERT INTO contact_groups (name, ring) VALUES (?, ?)", group.szName, group.szRing);
        id = db.LastInsertedId();
        return kContactDone;
    });
    if (result == kContactDone)
        group.nID = static_cast<int32_t>(id);
    return result;
}

int cfg_mod_group_data(const GROUP_DATA_T& group) {
    return Transact([&](Database& db) {
        if (!db.Number("SELECT 1 FROM contact_groups WHERE id = ?", group.nID))
            return kContactGone;
        if (const ContactResult refusal = CheckGroup(db, group.nID, TextOf(group.szName)); refusal != kContactDone)
            return refusal;
        MoveMembers(db, group.nID, TextOf(group.szName));
        db.Run("UPDATE contact_groups SET name = ?, ring = ? WHERE id = ?", group.szName, group.szRing, group.nID);
        return kContactDone;
    });
}

int cfg_del_group_data(int id) {
    return Transact([&](Database& db) {
        MoveMembers(db, id, "");
        return db.Run("DELETE FROM contact_groups WHERE id = ?", id) > 0 ? kContactDone : kContactGone;
    });
}

int cfg_del_all_group_data() {
    return ConfigStore().Write([](Database& db) {
        db.Run("UPDATE contacts SET group_name = ''");
        db.Run("DELETE FROM contact_groups");
    });
}

RINGTONE_LIST_T cfg_get_ringtone_list() {
    std::set<std::string> rings;
    // The spoken prompts lie in the same folder as the built-in rings.
    for (const std::string& file : ListFolder(kBuiltInRings)) {
        if (file.starts_with("Ring"))
            rings.insert(file);
    }
    for (const std::string& file : ListFolder(kUserRings))
        rings.insert(file);
    return {rings.begin(), rings.end()};
}
