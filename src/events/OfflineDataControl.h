#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/Lock.h"
#include "platform/offline/OfflineDataManager.h"
#include "platform/util/Singleton.h"

struct ACTIVITY_REPORT_NODE_T;

/// Owns the offline store, and remembers which entries each uploaded batch held so that the platform's confirmation
/// deletes exactly those. After `Init`, any thread may call it.
class COfflineDataControl : public Singleton<COfflineDataControl> {
public:
    struct UploadTarget {
        std::string url;
        std::string userName;
        std::string password;
        std::string deviceId;
    };

    void Init();
    void ReloadCfg();
    UploadTarget GetUploadTarget() const;

    /// Null before `Init`.
    OfflineDataManager* GetManager() const { return m_manager.get(); }

    /// While it lives, the reports handed to the store's writer wait, so that they reach the disk in one write.
    class GatheredWrites {
    public:
        explicit GatheredWrites(OfflineDataManager* manager) : m_manager(manager) {
            if (m_manager)
                m_manager->HoldWrites();
        }
        ~GatheredWrites() {
            if (m_manager)
                m_manager->ReleaseWrites();
        }
        GatheredWrites(const GatheredWrites&) = delete;
        GatheredWrites& operator=(const GatheredWrites&) = delete;

    private:
        OfflineDataManager* const m_manager;
    };
    [[nodiscard]] GatheredWrites GatherWrites() const { return GatheredWrites(m_manager.get()); }

    void AddRetransLog(std::unique_ptr<ILogEntry> entry);
    /// Stores a report that waits for its acknowledgement, batched on the store's writer, and then calls `then` there
    /// with its id, or none.
    void KeepRetransLog(std::unique_ptr<ILogEntry> entry, OfflineDataManager::Kept then);
    void ReleaseRetransLog(const std::string& id);  ///< Its report went unanswered: the offline upload takes it.
    void DropRetransLogs(const LogIds& ids);
    /// As `DropRetransLogs`, batched on the store's writer, and then `then` is called there.
    void DropRetransLogsThen(LogIds ids, std::function<void()> then);
    void AddSyncSeqLogIds(const std::string& sequence, LogIds ids);

    /// The platform has confirmed the upload notice with this number, given in decimal.
    void OnDeleteOfflineData(const std::string& sequence);
    /// See `OfflineDataManager::FinishWrites`.
    void FinishWrites();
    /// Drops every entry, on the disk too, and forgets the batches sent. False when the file may keep some.
    bool Forget();

    static ReportFields ConvertActivityReportNodeToMap(const ACTIVITY_REPORT_NODE_T& node);

private:
    mutable CLock m_lock;
    UploadTarget m_target;
    std::map<std::string, LogIds> m_syncedBatches;  ///< Only those that can still be confirmed: bounded by the store.
    std::unique_ptr<OfflineDataManager> m_manager;
};
