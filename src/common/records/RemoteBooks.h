#pragma once

#include <cstdint>

/// A request to the phone book about a remote book or a BroadSoft directory.
struct SEARCH_REMOTE_CONTACT_DATA_T {
    int32_t nOperation;  ///< A `DataId`.
    char szPath[256];    ///< The book's downloaded file.
    int32_t nResult;     ///< Not 0 once a load has found contacts.
};

/// Where the next page of a BroadSoft directory starts.
struct BROADSOFT_CONTACT_PARSE_POSITION_T {
    static constexpr int kLastPage = 20;

    int32_t nStart;
    int32_t nCount;
    int32_t nTotal;
    int32_t nPage;  ///< Below `kLastPage` while there is more to fetch.
};
