/*
 * Turns downloaded XML phone books into contact lists. A remote book is read strictly, from the
 * `Contact` elements directly under its root, and each contact is checked by `ReadContact`. A
 * directory page is read leniently: its entries are looked for at any depth and none is turned
 * down for its content. A file that loads but holds no entries gives an empty list, not `nullopt`.
 */
#include "platform/config/BookFiles.h"

#include "platform/config/XmlFields.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

std::optional<CONTACT_DATA_T> ReadContact(pugi::xml_node element) {
    CONTACT_DATA_T contact{};
    // Faults gather in `fields` while the reads go on, and `AreValid` gives the verdict on all of
    // them at the end.
    XmlFields fields(element);
    fields.Read("Name", contact.szName);
    fields.Read("Office", contact.szNumber[CONTACT_DATA_T::kOffice]);
    fields.Read("Mobile", contact.szNumber[CONTACT_DATA_T::kMobile]);
    fields.Read("Other", contact.szNumber[CONTACT_DATA_T::kOther]);
    fields.Read("Line", contact.nLine);
    fields.Read("Group", contact.szGroup);
    fields.Read("Ring", contact.szRing);
    fields.Require("Name", !TextOf(contact.szName).empty());
    fields.Require("Ring", !Contains(TextOf(contact.szRing), '/'));  // A server chooses among the rings, no more.
    return fields.AreValid() ? std::optional(contact) : std::nullopt;
}

CONTACT_DATA_T ReadDirectoryEntry(pugi::xml_node entry) {
    CONTACT_DATA_T contact{};
    const std::string fullName = Format("%s %s", entry.child_value("firstName"), entry.child_value("lastName"));
    // A `name` element wins whenever it is there, even an empty one. Otherwise the first and last
    // names are joined, and trimming drops the space left when one is missing: " Smith" becomes
    // "Smith".
    CopyText(contact.szName, entry.child("name") ? entry.child_value("name") : kt_strtrim(fullName));
    CopyText(contact.szNumber[CONTACT_DATA_T::kOffice], entry.child_value("number"));
    CopyText(contact.szNumber[CONTACT_DATA_T::kMobile], entry.child_value("mobile"));
    CopyText(contact.szNumber[CONTACT_DATA_T::kOther], entry.child_value("extension"));
    return contact;
}

}  // namespace

std::optional<ContactList> ReadRemoteBook(std::string_view file) {
    pugi::xml_document document;
    const pugi::xml_node root = LoadXmlRoot(file, "PhoneBook", document);
    if (!root)
        return std::nullopt;
    ContactList contacts;
    const auto elements = root.children("Contact");
    // The count includes contacts that may turn out faulty, so it is an upper limit and the list
    // does not grow while it is filled.
    contacts.reserve(std::distance(elements.begin(), elements.end()));
    for (const pugi::xml_node element : elements) {
        if (std::optional<CONTACT_DATA_T> contact = ReadContact(element)) {
            // Counted from the contacts kept, so the ids have no gaps: when the second of three is
            // faulty, the third gets id 2.
            contact->nID = static_cast<int32_t>(contacts.size() + 1);
            contacts.push_back(*contact);
        }
    }
    contacts.shrink_to_fit();
    return contacts;
}

std::optional<DirectoryPage> ReadDirectoryPage(std::string_view file) {
    pugi::xml_document document;
    if (const pugi::xml_parse_result parsed = LoadXmlFile(file, document); !parsed) {
        kt_log_err("[%s-%s-%d] %s is no directory page: %s", KT_HERE, std::string(file).c_str(), parsed.description());
        return std::nullopt;
    }
    // The root and the element around the entries are named after the kind of directory.
    const pugi::xml_node root = document.document_element();
    DirectoryPage page{.total = ToInt(root.child_value("totalAvailableRecords"))};
    // The search is relative to the root and goes to any depth, so the name of the element around
    // the entries does not matter.
    const pugi::xpath_node_set entries =
        root.select_nodes(".//*[self::directoryDetails or self::commonPhoneEntry or self::entry]");
    for (const pugi::xpath_node& entry : entries) {
        // Tested before an entry is added: a page of exactly 50 passes without a warning, and a
        // 51st entry ends the loop.
        if (std::ssize(page.contacts) == kDirectoryPageEntries) {
            kt_log_warn("[%s-%s-%d] %s has %zu entries: the first %d, which were asked for, are kept", KT_HERE,
                        std::string(file).c_str(), entries.size(), kDirectoryPageEntries);
            break;
        }
        page.contacts.push_back(ReadDirectoryEntry(entry.node()));
    }
    return page;
}
