#pragma once

#include "events/OfflineDataControl.h"
#include "platform/offline/OfflineDataHandler.h"

// What this device gives the offline store. The store calls them on its own thread.

class COfflineConfig final : public IManagerConfig {
public:
    explicit COfflineConfig(const COfflineDataControl& control) : m_control(control) {}

    int GetRetryCount() const override { return 3; }
    int GetBatchSize() const override { return 500; }
    std::chrono::seconds GetRetryInterval() const override { return 0s; }
    std::string GetRetransLogFileDirectory() const override { return "/tmp"; }
    std::string GetUrl() const override { return m_control.GetUploadTarget().url; }
    std::string GetUserName() const override { return m_control.GetUploadTarget().userName; }
    std::string GetPassword() const override { return m_control.GetUploadTarget().password; }
    std::string GetDeviceUUId() const override { return m_control.GetUploadTarget().deviceId; }
    int GetTimeout() const override { return 20; }
    int GetImageActive() const override { return 1; }
    std::string GetFileSavePath() const override { return "/config/Door/OfflineRetransmission/"; }
    int GetMaxPictureNum() const override { return 0; }
    std::string GetPictureTempPath() const override { return "/tmp/pic/"; }
    int GetMaxLogNum() const override { return 10000; }
    std::string GetOldRetransPicturePath() const override { return ""; }

private:
    const COfflineDataControl& m_control;
};

/// Writes every line as an error.
class COfflineLogger final : public ILogger {
public:
    void Log(LogLevel level, const char* format, ...) override;
    /// Writes the format as it stands.
    void LogV(LogLevel level, const char* format, va_list arguments) override;
};

/// Reads the configuration store's retransmission list.
class COfflineDataImporter final : public ILegacyDataImporter {
public:
    LogEntries ReadLegacyData(unsigned offset, unsigned count) override;
    bool ClearLegacyData() override;
    unsigned GetLegacyDataCount() override { return 0; }
};

class COfflineDataHandler final : public IOfflineDataHandler {
public:
    explicit COfflineDataHandler(COfflineDataControl& control) : m_control(control) {}

    /// Tells the management client, under a number that depends on the digest alone.
    int NotifyUploadedData(const LogIds& ids, const std::string& fileMd5, const std::string& fileName) override;
    void NotifyUploadAck(const LogIds&, int) override {}

    std::unique_ptr<IManagerConfig> GetManagerConfig() override;
    std::unique_ptr<ILogger> GetLogger() override;
    std::unique_ptr<ILegacyDataImporter> GetLegacyDataImporter() override;

private:
    COfflineDataControl& m_control;
};
