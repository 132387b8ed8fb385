#pragma once

#include <chrono>
#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "platform/offline/LogStorage.h"
#include "platform/util/Log.h"

// What the offline store asks of the device. It calls these on its own thread as well as on its callers'.

class IManagerConfig {
public:
    virtual ~IManagerConfig() = default;

    virtual int GetRetryCount() const = 0;  ///< Further attempts after a failed upload.
    virtual int GetBatchSize() const = 0;
    virtual std::chrono::seconds GetRetryInterval() const = 0;
    virtual std::string GetRetransLogFileDirectory() const = 0;
    virtual std::string GetUrl() const = 0;
    virtual std::string GetUserName() const = 0;
    virtual std::string GetPassword() const = 0;
    virtual std::string GetDeviceUUId() const = 0;
    virtual int GetTimeout() const = 0;  ///< Seconds for one attempt.
    virtual int GetImageActive() const = 0;
    virtual std::string GetFileSavePath() const = 0;
    virtual int GetMaxPictureNum() const = 0;
    virtual std::string GetPictureTempPath() const = 0;
    virtual int GetMaxLogNum() const = 0;
    virtual std::string GetOldRetransPicturePath() const = 0;
};

class ILogger {
public:
    virtual ~ILogger() = default;

    [[gnu::format(printf, 3, 4)]] virtual void Log(LogLevel level, const char* format, ...) = 0;
    virtual void LogV(LogLevel level, const char* format, va_list arguments) = 0;

    [[gnu::format(printf, 2, 3)]] void Debug(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void Error(const char* format, ...);
};

/// Hands over the reports that an earlier firmware left unsent.
class ILegacyDataImporter {
public:
    virtual ~ILegacyDataImporter() = default;

    virtual LogEntries ReadLegacyData(unsigned offset, unsigned count) = 0;
    virtual bool ClearLegacyData() = 0;
    virtual unsigned GetLegacyDataCount() = 0;  ///< 0 when it is not known.
};

class IOfflineDataHandler {
public:
    virtual ~IOfflineDataHandler() = default;

    /// Must come before the handler is given to a manager.
    void SetLogStorage(std::unique_ptr<SqliteLogStorage> storage) { m_storage = std::move(storage); }
    std::vector<StoredLog> ReadOfflineData(const std::string& afterId, int count) {
        return m_storage->Read(afterId, count);
    }
    bool SaveOfflineData(const LogEntries& entries, int capacity) { return m_storage->Save(entries, capacity); }
    std::optional<std::string> KeepOfflineData(const ILogEntry& entry, int capacity) {
        return m_storage->Keep(entry, capacity);
    }
    bool DeleteOfflineData(const LogIds& ids) { return m_storage->Delete(ids); }
    std::optional<LogIds> KeepAndDropOfflineData(const std::vector<const ILogEntry*>& kept, const LogIds& dropped,
                                                 int capacity) {
        return m_storage->KeepAndDrop(kept, dropped, capacity);
    }
    bool EraseOfflineData() { return m_storage->Erase(); }

    /// The server has taken a batch, as a file with this digest and name. Returns 0 or -1.
    virtual int NotifyUploadedData(const LogIds& ids, const std::string& fileMd5, const std::string& fileName) = 0;
    /// The entries were deleted (0), or could not be (-1).
    virtual void NotifyUploadAck(const LogIds& ids, int result) = 0;

    virtual std::unique_ptr<IManagerConfig> GetManagerConfig() = 0;
    virtual std::unique_ptr<ILogger> GetLogger() = 0;
    virtual std::unique_ptr<ILegacyDataImporter> GetLegacyDataImporter() = 0;

private:
    std::unique_ptr<SqliteLogStorage> m_storage;
};
