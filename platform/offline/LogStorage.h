#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/config/Store.h"
#include "platform/offline/LogEntry.h"

/// The device's offline store of reports.
inline constexpr const char* kOfflineStorePath = "/config/Door/Log/OfflineData.db";

struct StoredLog {
    std::string id;
    OFFLINE_DATA_TYPE type{};
    std::string fieldsJson;
};

/// The reports that wait for an upload, on the disk. Any thread may call it.
class SqliteLogStorage {
public:
    /// Takes a device path. When the database cannot be opened the reason is logged and every call fails.
    explicit SqliteLogStorage(const std::string& path);

    /// Why the database cannot be used; empty when it can.
    const std::string& Problem() const { return m_problem; }

    /// Adds all of the entries or none, and drops the oldest beyond `capacity`.
    bool Save(const LogEntries& entries, int capacity);
    /// Adds one entry, as `Save` does, and gives its id; none when it could not be stored.
    std::optional<std::string> Keep(const ILogEntry& entry, int capacity);
    /// In one transaction, deletes the entries `dropped`, then adds `kept` as `Save` does. The new entries' ids in
    /// order; none when nothing could be written.
    std::optional<LogIds> KeepAndDrop(const std::vector<const ILogEntry*>& kept, const LogIds& dropped, int capacity);
    /// At most `count` entries, oldest first, that came after the entry `afterId`; from the first for an empty id.
    std::vector<StoredLog> Read(const std::string& afterId, int count);
    bool Delete(const LogIds& ids);
    /// No entry is left, nor a trace of one in the file. Ids that were given out are not given again.
    bool Erase();

private:
    Store m_store;
    std::string m_problem;
};
