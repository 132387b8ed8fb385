#pragma once

#include <cstdint>

#include "platform/config/RemoteBooks.h"

/// One configured remote book or BroadSoft directory.
struct REMOTE_BOOK_GROUP_DATA_T {
    char szName[32];
    char szUrl[256];
    uint32_t nID;
    REMOTE_BOOK_GROUP_DATA_T* next;
};

/// A request to the phone book about a remote book or a BroadSoft directory, and its answer.
struct SEARCH_REMOTE_CONTACT_DATA_T {
    int32_t nOperation = 0;  ///< A `DataId`.
    char szLocalFile[32]{};  ///< Where a book is to be downloaded to.
    char szText[256]{};      ///< A downloaded file, a URL or what to search for, as the operation needs.
    ContactList result;
    BROADSOFT_CONTACT_PARSE_POSITION_T position{};
};
