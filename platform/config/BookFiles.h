#pragma once

#include <optional>
#include <string_view>

#include "platform/config/Contacts.h"

// The readers of downloaded phone books. A file that is not what it should be gives nothing, and the reason is logged.

/// A faulty contact is left out. The ids count from 1.
std::optional<ContactList> ReadRemoteBook(std::string_view file);

/// The entries that the device asks a directory for at a time. More in one page are left out, since the next page
/// starts after what was asked for.
inline constexpr int kDirectoryPageEntries = 50;

struct DirectoryPage {
    ContactList contacts;
    int total = 0;  ///< Of the whole directory; 0 when the server does not say.
};
std::optional<DirectoryPage> ReadDirectoryPage(std::string_view file);
