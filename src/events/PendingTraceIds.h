#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "common/Lock.h"
#include "common/records/EventLog.h"
#include "common/records/Reader.h"

/// The trace ids of the credentials presented in the last few seconds, until the activity of each claims its own.
/// Any thread may call it.
class PendingTraceIds {
public:
    /// An id saved for `kInternalReader` matches any reader.
    void Save(EventLogType type, std::string_view credential, READER_TYPE_T reader, std::string_view traceId);
    std::optional<std::string> Take(EventLogType type, std::string_view credential, READER_TYPE_T reader);
    void Clear();

private:
    static constexpr size_t kCapacity = 32;
    static constexpr Duration kLifetime = 6s;

    struct Entry {
        EventLogType type;
        std::string credential;
        READER_TYPE_T reader;
        std::string traceId;
        Duration savedAt;
    };

    void DropStale();

    CLock m_lock;
    std::deque<Entry> m_entries;  ///< Oldest first.
};
