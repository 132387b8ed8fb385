#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/offline/LogEntry.h"
#include "platform/util/WorkQueue.h"

class ILogger;
class IManagerConfig;
class IOfflineDataHandler;
struct StoredLog;

/// Keeps unacknowledged reports across restarts, and uploads them in batches when asked to. An upload deletes
/// nothing: an entry stays until the platform confirms it or the store overflows. Any thread may call it.
class OfflineDataManager {
public:
    explicit OfflineDataManager(std::unique_ptr<IOfflineDataHandler> handler);
    ~OfflineDataManager();

    bool Initialize();

    /// True once the entry is on the disk.
    bool AddLog(std::unique_ptr<ILogEntry> entry);
    /// Stores a report that waits for its acknowledgement, so that a power cut cannot take it. Its id, once it is on
    /// the disk; none after a log line.
    std::optional<std::string> KeepLog(const ILogEntry& entry);
    /// The entries are deleted, with nothing told: their reports were acknowledged.
    void DropLogs(const LogIds& ids);
    /// The id of the oldest entry in the store; empty when there is none.
    std::string OldestLogId();

    /// Returns at once. Requests that come during an upload lead to one more.
    void TrigUploadOfflineData();
    void TrigDeleteOfflineData(const LogIds& ids);
    /// Every entry is dropped from the disk. False when the file may keep some.
    bool Erase();

private:
    void ImportLegacyData();
    void UploadAll();
    bool UploadBatch(const std::vector<StoredLog>& batch);
    bool Post(const std::string& fileName, const std::string& content);

    const std::unique_ptr<IOfflineDataHandler> m_handler;
    const std::unique_ptr<IManagerConfig> m_config;
    const std::unique_ptr<ILogger> m_logger;
    WorkQueue<std::monostate> m_uploadRequests{1};
    Worker m_thread;
};
