#pragma once

#include <cstdint>

#include "platform/config/Contacts.h"

/// A screen's query on the local book or the blacklist, and its answer.
struct SEARCH_CONTACT_DATA_T {
    uint32_t nOperation = 0;  ///< A `DataId`.
    char szText[64]{};        ///< A group's name, or what to search for.
    ContactList result;
};

/// The data with which an editor asks for its contact or group to be saved.
template <class Record>
struct EDITOR_DATA_T {
    int32_t nReserved;
    Record* pRecord;
};
