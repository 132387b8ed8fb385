#pragma once

#include "common/Item.h"
#include "common/records/RemoteBooks.h"
#include "platform/util/Linked.h"
#include "platform/util/Log.h"

// What the phone book's operations on remote books and on directories have in common.

template <size_t N>
REMOTE_BOOK_GROUP_DATA_T* ListConfiguredBooks(const TextItems<N>& names, const TextItems<N>& urls) {
    REMOTE_BOOK_GROUP_DATA_T* head = nullptr;
    ChainBuilder books(head);
    for (uint32_t id = 0; id < N; ++id) {
        REMOTE_BOOK_GROUP_DATA_T& book = books.Add({.nID = id});
        names[id].CopyTo(book.szName);
        urls[id].CopyTo(book.szUrl);
    }
    return head;
}

/// Turns the store's result into 0 or -1.
inline int CheckContactsDeleted(int result, const char* operation) {
    if (result == 0)
        return 0;
    kt_log_err("%s: Delete Remote Contacts failed", operation);
    return -1;
}
