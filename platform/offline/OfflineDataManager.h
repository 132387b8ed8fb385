#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/offline/LogEntry.h"
#include "platform/util/Sync.h"
#include "platform/util/WorkQueue.h"

class ILogger;
class IManagerConfig;
class IOfflineDataHandler;
struct StoredLog;

/// Keeps unacknowledged reports across restarts, and uploads them in batches when asked to. An upload deletes
/// nothing: an entry stays until the platform confirms it or the store overflows. Any thread may call it.
///
/// Its writer takes the reports that wait for their acknowledgement, and their deletions once acknowledged, from
/// threads that must not wait on the disk: whatever has come by the time that it writes goes in one transaction, one
/// forced write however many there are.
class OfflineDataManager {
public:
    /// Receives a kept report's id, or none when it could not be stored.
    using Kept = std::function<void(std::optional<std::string> id)>;

    explicit OfflineDataManager(std::unique_ptr<IOfflineDataHandler> handler);
    ~OfflineDataManager();

    bool Initialize();

    /// True once the entry is on the disk.
    bool AddLog(std::unique_ptr<ILogEntry> entry);
    /// Stores a report that waits for its acknowledgement, so that a power cut cannot take it. Its id, once it is on
    /// the disk; none after a log line. Having been sent, it is left out of the uploads until `ReleaseLog`.
    std::optional<std::string> KeepLog(const ILogEntry& entry);
    /// As `KeepLog`, on the writer, and then `then` is called there, in the order of the calls; on the caller's
    /// thread once the writer has stopped.
    void KeepLogThen(std::unique_ptr<ILogEntry> entry, Kept then);
    /// As `DropLogs`, on the writer with the other writes of the moment, and then `then` is called there with whether
    /// they were deleted.
    void DropLogsThen(LogIds ids, std::function<void(bool deleted)> then);
    /// While a hold lasts, the writer waits, so that what is handed over meanwhile goes to the disk in one write.
    void HoldWrites();
    void ReleaseWrites();
    /// The kept report went unanswered: the uploads take it.
    void ReleaseLog(const std::string& id);
    /// The entries are deleted, with nothing told: their reports were acknowledged.
    void DropLogs(const LogIds& ids);
    /// The id of the oldest entry in the store; empty when there is none.
    std::string OldestLogId();

    /// Returns at once. Requests that come during an upload lead to one more.
    void TrigUploadOfflineData();
    /// The platform has confirmed an upload: the entries are deleted on the writer.
    void TrigDeleteOfflineData(const LogIds& ids);
    /// Waits until the writes handed over before it have been made and what was to follow them has been called.
    void FinishWrites();
    /// Every entry is dropped from the disk, and the writes that wait for the writer too, with what was to follow them.
    /// False when the file may keep some.
    bool Erase();

private:
    struct Write {
        std::unique_ptr<ILogEntry> kept;  ///< Or null.
        LogIds dropped;
        std::function<void(bool written, std::optional<std::string> id)> then;
    };

    void Queue(Write write);
    void RunWriter();
    std::vector<Write> TakeWrites();
    void WriteBatch(std::vector<Write>& batch);
    void ImportLegacyData();
    void UploadAll();
    void LeaveOutAwaited(std::vector<StoredLog>& batch);
    bool UploadBatch(const std::vector<StoredLog>& batch);
    bool Post(const std::string& fileName, const std::string& content);

    const std::unique_ptr<IOfflineDataHandler> m_handler;
    const std::unique_ptr<IManagerConfig> m_config;
    const std::unique_ptr<ILogger> m_logger;
    Mutex m_awaitedMutex;
    std::set<std::string, std::less<>> m_awaited;  ///< Kept reports that wait for their acknowledgement.
    WorkQueue<std::monostate> m_uploadRequests{1};
    Mutex m_writesMutex;
    Condition m_writesQueued;
    Condition m_batchWritten;
    std::vector<Write> m_writes;  ///< Oldest first.
    bool m_writing = false;       ///< A batch is on its way to the disk.
    uint64_t m_handedOver = 0;    ///< Writes handed to the writer so far.
    uint64_t m_finished = 0;      ///< Of those, the ones made, or dropped, with what was to follow them.
    int m_holds = 0;
    bool m_writerRunning = false;
    Worker m_thread;
    Worker m_writer;
};
