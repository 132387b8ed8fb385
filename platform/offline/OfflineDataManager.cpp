#include "platform/offline/OfflineDataManager.h"

#include <openssl/evp.h>

#include <array>

#include "platform/download/Transfer.h"
#include "platform/offline/OfflineDataHandler.h"
#include "platform/util/Text.h"

namespace {

std::string Md5Of(std::string_view bytes) {
    std::array<uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return ToHex(std::span(digest).first(length));
}

std::string BatchFile(const std::vector<StoredLog>& batch) {
    std::string logs;
    for (const StoredLog& log : batch) {
        logs += Format(R"(%s{"ID":"%s","DataType":%d,"Data":%s})", logs.empty() ? "" : ",\n", log.id.c_str(),
                       static_cast<int>(log.type), log.fieldsJson.c_str());
    }
    return "[" + logs + "]\n";
}

void AddFormPart(curl_mime* form, const char* name, const std::string& content, const char* fileName = nullptr) {
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, name);
    curl_mime_data(part, content.data(), content.size());
    if (fileName) {
        curl_mime_filename(part, fileName);
        curl_mime_type(part, "application/json");
    }
}

}  // namespace

OfflineDataManager::OfflineDataManager(std::unique_ptr<IOfflineDataHandler> handler)
    : m_handler(std::move(handler)), m_config(m_handler->GetManagerConfig()), m_logger(m_handler->GetLogger()) {}

OfflineDataManager::~OfflineDataManager() = default;

bool OfflineDataManager::Initialize() {
    {
        const std::lock_guard lock(m_writesMutex);
        m_writerRunning = m_writer.Start("OfflineStore", [this] { RunWriter(); });
    }
    return m_writerRunning && m_thread.Start("OfflineUpload", [this] {
        while (m_uploadRequests.Pop()) {
            ImportLegacyData();
            UploadAll();
        }
    });
}

void OfflineDataManager::FinishWrites() {
    const std::lock_guard lock(m_writesMutex);
    // Not until the queue is empty: a steady stream of writes would hold the caller back for as long as it lasts.
    const uint64_t handedOver = m_handedOver;
    m_batchWritten.Wait(m_writesMutex, [this, handedOver] { return m_finished >= handedOver; });
}

bool OfflineDataManager::Erase() {
    {
        const std::lock_guard lock(m_writesMutex);
        m_finished += m_writes.size();
        m_writes.clear();
        m_batchWritten.NotifyAll();
        m_batchWritten.Wait(m_writesMutex, [this] { return !m_writing; });
    }
    {
        const std::lock_guard lock(m_awaitedMutex);
        m_awaited.clear();
    }
    return m_handler->EraseOfflineData();
}

void OfflineDataManager::KeepLogThen(std::unique_ptr<ILogEntry> entry, Kept then) {
    Queue({.kept = std::move(entry),
           .then = [then = std::move(then)](bool, std::optional<std::string> id) { then(std::move(id)); }});
}

void OfflineDataManager::DropLogsThen(LogIds ids, std::function<void(bool deleted)> then) {
    Queue({.dropped = std::move(ids),
           .then = [then = std::move(then)](bool deleted, const std::optional<std::string>&) { then(deleted); }});
}

void OfflineDataManager::HoldWrites() {
    const std::lock_guard lock(m_writesMutex);
    ++m_holds;
}

void OfflineDataManager::ReleaseWrites() {
    const std::lock_guard lock(m_writesMutex);
    if (--m_holds == 0)
        m_writesQueued.NotifyAll();
}

void OfflineDataManager::Queue(Write write) {
    std::unique_lock lock(m_writesMutex);
    // While the writer's last batch is on its way, the writer takes this one after it.
    if (m_writerRunning || m_writing) {
        m_writes.push_back(std::move(write));
        ++m_handedOver;
        m_writesQueued.NotifyAll();
        return;
    }
    lock.unlock();
    std::vector<Write> batch;
    batch.push_back(std::move(write));
    WriteBatch(batch);
}

void OfflineDataManager::RunWriter() {
    for (std::vector<Write> batch = TakeWrites(); !batch.empty(); batch = TakeWrites()) {
        WriteBatch(batch);
        const std::lock_guard lock(m_writesMutex);
        m_finished += batch.size();
        m_writing = false;
        m_batchWritten.NotifyAll();
    }
}

/// Waits for writes. Once the writer is asked to stop, what waits, and then what came during that batch, until a batch
/// ends with nothing come; after that, callers write themselves.
std::vector<OfflineDataManager::Write> OfflineDataManager::TakeWrites() {
    const std::lock_guard lock(m_writesMutex);
    if (!m_writesQueued.Wait(m_writesMutex, [this] { return !m_writes.empty() && m_holds == 0; }))
        m_writerRunning = false;
    m_writing = !m_writes.empty();
    return std::exchange(m_writes, {});
}

void OfflineDataManager::WriteBatch(std::vector<Write>& batch) {
    std::vector<const ILogEntry*> kept;
    LogIds dropped;
    for (const Write& write : batch) {
        if (write.kept)
            kept.push_back(write.kept.get());
        dropped.insert(dropped.end(), write.dropped.begin(), write.dropped.end());
    }
    for (const std::string& id : dropped)
        ReleaseLog(id);
    std::optional<LogIds> ids = LogIds{};
    if (!kept.empty() || !dropped.empty())
        ids = m_handler->KeepAndDropOfflineData(kept, dropped, m_config->GetMaxLogNum());
    if (!ids) {
        if (!kept.empty())
            m_logger->Error("%zu reports could not be added to the offline store", kept.size());
        if (!dropped.empty())
            m_logger->Error("acknowledged reports stay in the offline store");
    } else {
        const std::lock_guard lock(m_awaitedMutex);
        m_awaited.insert(ids->begin(), ids->end());
    }
    size_t next = 0;
    for (Write& write : batch) {
        std::optional<std::string> id;
        if (write.kept && ids)
            id = (*ids)[next++];
        write.then(ids.has_value(), std::move(id));
    }
}

bool OfflineDataManager::AddLog(std::unique_ptr<ILogEntry> entry) {
    LogEntries entries;
    entries.push_back(std::move(entry));
    const bool saved = m_handler->SaveOfflineData(entries, m_config->GetMaxLogNum());
    if (!saved)
        m_logger->Error("a report could not be added to the offline store");
    return saved;
}

std::optional<std::string> OfflineDataManager::KeepLog(const ILogEntry& entry) {
    std::optional<std::string> id = m_handler->KeepOfflineData(entry, m_config->GetMaxLogNum());
    if (!id) {
        m_logger->Error("a report could not be added to the offline store");
        return id;
    }
    const std::lock_guard lock(m_awaitedMutex);
    m_awaited.insert(*id);
    return id;
}

void OfflineDataManager::ReleaseLog(const std::string& id) {
    const std::lock_guard lock(m_awaitedMutex);
    m_awaited.erase(id);
}

void OfflineDataManager::DropLogs(const LogIds& ids) {
    for (const std::string& id : ids)
        ReleaseLog(id);
    if (!m_handler->DeleteOfflineData(ids))
        m_logger->Error("acknowledged reports stay in the offline store");
}

std::string OfflineDataManager::OldestLogId() {
    const std::vector<StoredLog> oldest = m_handler->ReadOfflineData("", 1);
    return oldest.empty() ? "" : oldest.front().id;
}

void OfflineDataManager::TrigUploadOfflineData() {
    m_uploadRequests.Push({});
}

void OfflineDataManager::TrigDeleteOfflineData(const LogIds& ids) {
    DropLogsThen(ids, [this, ids](bool deleted) { m_handler->NotifyUploadAck(ids, deleted ? 0 : -1); });
}

void OfflineDataManager::ImportLegacyData() {
    const std::unique_ptr<ILegacyDataImporter> importer = m_handler->GetLegacyDataImporter();
    const int capacity = m_config->GetMaxLogNum();
    const LogEntries entries = importer->ReadLegacyData(0, static_cast<unsigned>(capacity));
    if (!entries.empty() && m_handler->SaveOfflineData(entries, capacity))
        importer->ClearLegacyData();
}

void OfflineDataManager::UploadAll() {
    std::string lastId;
    while (!Worker::StopRequested()) {
        std::vector<StoredLog> batch = m_handler->ReadOfflineData(lastId, m_config->GetBatchSize());
        if (batch.empty())
            return;
        lastId = batch.back().id;
        LeaveOutAwaited(batch);
        if (!batch.empty() && !UploadBatch(batch))
            return;
    }
}

/// The platform has these reports already, and their acknowledgement may still come.
void OfflineDataManager::LeaveOutAwaited(std::vector<StoredLog>& batch) {
    const std::lock_guard lock(m_awaitedMutex);
    std::erase_if(batch, [&](const StoredLog& log) { return m_awaited.contains(log.id); });
}

bool OfflineDataManager::UploadBatch(const std::vector<StoredLog>& batch) {
    const std::string content = BatchFile(batch);
    const std::string md5 = Md5Of(content);
    const std::string fileName = UrlEncode(m_config->GetDeviceUUId()) + "-Offline-" + md5 + ".json";
    for (int retries = m_config->GetRetryCount(); !Post(fileName, content); --retries) {
        if (retries <= 0 || !Worker::Sleep(m_config->GetRetryInterval()))
            return false;
    }
    LogIds ids;
    for (const StoredLog& log : batch)
        ids.push_back(log.id);
    m_handler->NotifyUploadedData(ids, md5, fileName);
    return true;
}

bool OfflineDataManager::Post(const std::string& fileName, const std::string& content) {
    const std::string url = m_config->GetUrl();
    Transfer transfer(url, std::chrono::seconds(m_config->GetTimeout()));
    if (const std::string user = m_config->GetUserName(); !user.empty())
        transfer.SetLogin(user, m_config->GetPassword());
    const std::unique_ptr<curl_mime, decltype(&curl_mime_free)> form(curl_mime_init(transfer.Handle()), curl_mime_free);
    AddFormPart(form.get(), "device", m_config->GetDeviceUUId());
    AddFormPart(form.get(), "file", content, fileName.c_str());
    transfer.Set(CURLOPT_MIMEPOST, form.get());
    transfer.AddHeader("Expect:");
    // A redirect would turn the post into a GET, whose success says nothing about the batch.
    transfer.Set(CURLOPT_FOLLOWLOCATION, 0L);

    const CURLcode result = transfer.Perform();
    if (result == CURLE_OK && transfer.Status() / 100 == 2)
        return true;
    m_logger->Log(LogLevel::Error, "offline upload to %s failed: %s, status %ld", UrlWithoutLogin(url).c_str(),
                  curl_easy_strerror(result), transfer.Status());
    return false;
}
