#include "events/OfflineDataControl.h"

#include "common/items/DoorSettings.h"
#include "common/items/Management.h"
#include "events/OfflineAdapters.h"
#include "platform/config/RetransLog.h"
#include "platform/util/Text.h"
#include "settings/DoorSetting.h"

namespace {

/// A batch can no longer be confirmed once its entries have left the store, or once a newer upload sent them again:
/// the platform confirms that one. The ids of a batch ascend.
bool IsSuperseded(const LogIds& kept, const LogIds& sent, int64_t oldestStored) {
    const int64_t last = ToInt64(kept.back());
    return last < oldestStored || (ToInt64(kept.front()) <= ToInt64(sent.back()) && ToInt64(sent.front()) <= last);
}

}  // namespace

void COfflineDataControl::Init() {
    ReloadCfg();
    auto handler = std::make_unique<COfflineDataHandler>(*this);
    handler->SetLogStorage(std::make_unique<SqliteLogStorage>(kOfflineStorePath));
    m_manager = std::make_unique<OfflineDataManager>(std::move(handler));
    m_manager->Initialize();
}

void COfflineDataControl::ReloadCfg() {
    UploadTarget target{.deviceId = item::kDeviceId.Get()};
    if (DOORSETTING_CLOUD_UPLOAD cloud{}; CDoorSetting::GetInstance()->GetCloudUpload(&cloud) == 0) {
        target.url = TextOf(cloud.szUrl);
        target.userName = TextOf(cloud.szUser);
        target.password = TextOf(cloud.szPassword);
    }
    if (const std::string server = item::kCloudUploadHost.Get(); !server.empty())
        target.url = Contains(server, "http") ? server : "https://" + server;

    const AutoLock lock(m_lock);
    m_target = std::move(target);
}

COfflineDataControl::UploadTarget COfflineDataControl::GetUploadTarget() const {
    const AutoLock lock(m_lock);
    return m_target;
}

void COfflineDataControl::AddRetransLog(std::unique_ptr<ILogEntry> entry) {
    if (m_manager)
        m_manager->AddLog(std::move(entry));
}

void COfflineDataControl::KeepRetransLog(std::unique_ptr<ILogEntry> entry, OfflineDataManager::Kept then) {
    if (m_manager)
        m_manager->KeepLogThen(std::move(entry), std::move(then));
    else
        then(std::nullopt);
}

void COfflineDataControl::ReleaseRetransLog(const std::string& id) {
    if (m_manager)
        m_manager->ReleaseLog(id);
}

void COfflineDataControl::DropRetransLogs(const LogIds& ids) {
    if (m_manager)
        m_manager->DropLogs(ids);
}

void COfflineDataControl::DropRetransLogsThen(LogIds ids, std::function<void()> then) {
    if (m_manager)
        m_manager->DropLogsThen(std::move(ids), [then = std::move(then)](bool) { then(); });
    else
        then();
}

void COfflineDataControl::AddSyncSeqLogIds(const std::string& sequence, LogIds ids) {
    if (ids.empty() || !m_manager)
        return;
    const int64_t oldest = ToInt64(m_manager->OldestLogId());
    const AutoLock lock(m_lock);
    std::erase_if(m_syncedBatches, [&](const auto& batch) { return IsSuperseded(batch.second, ids, oldest); });
    m_syncedBatches[sequence] = std::move(ids);
}

void COfflineDataControl::OnDeleteOfflineData(const std::string& sequence) {
    std::unique_lock lock(m_lock);
    const auto batch = m_syncedBatches.extract(sequence);
    lock.unlock();
    if (batch)
        m_manager->TrigDeleteOfflineData(batch.mapped());
    else
        kt_log_err("%s-%s-%d: delete offline data failed, not found seq\n", KT_HERE);
}

void COfflineDataControl::FinishWrites() {
    if (m_manager)
        m_manager->FinishWrites();
}

bool COfflineDataControl::Forget() {
    {
        const AutoLock lock(m_lock);
        m_syncedBatches.clear();
    }
    return !m_manager || m_manager->Erase();
}

ReportFields COfflineDataControl::ConvertActivityReportNodeToMap(const ACTIVITY_REPORT_NODE_T& node) {
    return FieldsOf(node);
}
