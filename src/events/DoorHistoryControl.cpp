#include "events/DoorHistoryControl.h"

#include <algorithm>
#include <utility>

#include "common/items/Events.h"
#include "common/messages/Web.h"
#include "platform/config/BulkImport.h"
#include "platform/config/DoorHistory.h"
#include "platform/config/XmlFields.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/SharedMemory.h"
#include "platform/util/Text.h"

namespace {

/// The longest that a record waits to be written, so that a power cut loses only the last few seconds.
constexpr Duration kLongestWait = 3s;
/// A queue of this length is written without waiting: at a busy door the quiet time may never come.
constexpr size_t kLongestQueue = 100;
/// The records kept while the store refuses them, some hours of a busy door.
constexpr size_t kMostKeptWhenRefused = 2000;
constexpr int kHistorySemaphoreKey = 45094;

constexpr const char* kImportFile = "/tmp/tmpDoorLog.xml";
/// Where earlier versions kept a batch in the clear; now the store alone holds it.
constexpr const char* kLeftBatchFile = "/tmp/BatchDoorLog.xml";
constexpr size_t kImportBatchSize = 5000;

DoorHistoryRow RowOf(const DOOR_HISTORY_DATA_T& record) {
    return {.type = static_cast<int>(record.Type),
            .result = record.Result,
            .antiPassback = record.AntiPassback,
            .reader = record.Reader,
            .name = std::string(TextOf(record.Name)),
            .code = std::string(TextOf(record.Code)),
            .date = std::string(TextOf(record.Date)),
            .time = std::string(TextOf(record.Time)),
            .perId = std::string(TextOf(record.PerID)),
            .relays = std::string(TextOf(record.Relays)),
            .failure = static_cast<int>(record.Failure),
            .unlockKind = record.UnlockKind,
            .duration = record.Duration};
}

/// True once the store holds the batch.
bool HoldBatch(std::span<const std::string> lines) {
    std::string document = "<Record>\n";
    for (const std::string& line : lines)
        document.append(line).append("\n");
    document += "</Record>\n";
    return cfg_bulk_import_hold(BulkImport::DoorHistory, document) == 0;
}

bool HoldHistory(std::string_view file) {
    std::vector<std::string> lines;
    XmlLines scanner(file);
    for (std::string line; scanner.Next(line);) {
        if (HoldsStartTag(line, "Door"))
            lines.push_back(std::move(line));
    }
    for (size_t first = 0; first < lines.size(); first += kImportBatchSize) {
        if (!HoldBatch(std::span(lines).subspan(first, std::min(kImportBatchSize, lines.size() - first))))
            return false;
    }
    return true;
}

/// Replaces the history whole, or changes nothing and gives -1, and keeps the entries that came meanwhile either way.
/// A power cut leaves the file for the next start.
int ImportHistoryFile(std::optional<int64_t> replacesUpTo) {
    return cfg_bulk_import(BulkImport::DoorHistory, kImportFile, HoldHistory, replacesUpTo);
}

void ReportImport(int result) {
    ipc_send(peer::kWebServer, MSG_P2W_IMPORT_DOOR_LOG_RESULT, static_cast<uint32_t>(result), 0);
}

}  // namespace

void DoorHistoryControl::Init() {
    m_recording = item::kDoorLogEnabled.IsOn();
    RemoveFile(kLeftBatchFile);
    const LeftImport left = cfg_bulk_import_left(BulkImport::DoorHistory, kImportFile);
    m_importRequested = left == LeftImport::TakeUp;
    if (left == LeftImport::GivenUp)
        ReportImport(-1);
    m_thread.Start("DoorHistory", [this] { Save(); });
    m_importer.Start("DoorHistoryImport", [this] { Import(); });
}

void DoorHistoryControl::ReloadCfg() {
    const bool recording = item::kDoorLogEnabled.IsOn();
    if (!m_recording.exchange(recording) || recording)
        return;
    const AutoLock storeLock(m_storeLock);
    cfg_clear_ic_history();
    const AutoLock lock(m_lock);
    m_queue.clear();
}

void DoorHistoryControl::Add(const DOOR_HISTORY_DATA_T& record) {
    std::unique_lock lock(m_lock);
    if (!m_recording)
        return;
    m_queue.push_back(record);
    TrigSave();
    if (m_saverEnded) {
        lock.unlock();
        Flush();
    }
}

// Needs `m_lock`.
void DoorHistoryControl::TrigSave() {
    const Duration due = Clock::Uptime() + (m_queue.size() < kLongestQueue ? kLongestWait : 0s);
    if (due >= m_saveAt)
        return;  // The oldest record waiting sets the time.
    m_saveAt = due;
    m_changed.NotifyAll();
}

void DoorHistoryControl::Flush() {
    const AutoLock storeLock(m_storeLock);
    std::vector<DOOR_HISTORY_DATA_T> taken;
    {
        const AutoLock lock(m_lock);
        taken.swap(m_queue);
        m_saveAt = kForever;
    }
    if (taken.empty())
        return;
    std::vector<DoorHistoryRow> rows;
    std::ranges::transform(taken, std::back_inserter(rows), RowOf);
    if (cfg_add_ic_history(rows) == 0)
        return;
    // The refused records go back before those that came since, and are written again at the next try. Past the bound
    // the newest are let go, so that the history keeps its order without a gap in what it has.
    const AutoLock lock(m_lock);
    m_queue.insert(m_queue.begin(), taken.begin(), taken.end());
    const size_t lost = m_queue.size() > kMostKeptWhenRefused ? m_queue.size() - kMostKeptWhenRefused : 0;
    m_queue.resize(m_queue.size() - lost);
    kt_log_err("[%s-%s-%d] %zu door history records could not be written: kept to be written again, %zu newest let go",
               KT_HERE, taken.size(), lost);
    m_saveAt = std::min(m_saveAt, Clock::Uptime() + kLongestWait);
    m_changed.NotifyAll();
}

void DoorHistoryControl::Forget() {
    const AutoLock storeLock(m_storeLock);
    const AutoLock lock(m_lock);
    m_queue.clear();
    m_saveAt = kForever;
}

void DoorHistoryControl::ImportDoorLog() {
    const int64_t last = cfg_last_ic_history_id();
    const AutoLock lock(m_lock);
    if (!m_importRequested)
        m_replacesUpTo = last;
    m_importRequested = true;
    m_changed.NotifyAll();
}

void DoorHistoryControl::Save() {
    kt_sem_unlock(kHistorySemaphoreKey);
    while (WaitForSave())
        Flush();
    Flush();
}

bool DoorHistoryControl::WaitForSave() {
    const AutoLock lock(m_lock);
    while (!Worker::StopRequested()) {
        const Duration saveAt = m_saveAt;
        const Duration now = Clock::Uptime();
        if (saveAt <= now)
            return true;
        m_changed.Wait(
            m_lock, [&] { return m_saveAt != saveAt; }, saveAt == kForever ? kForever : saveAt - now);
    }
    m_saverEnded = true;
    return false;
}

void DoorHistoryControl::Import() {
    std::optional<int64_t> replacesUpTo;
    while (WaitForImport(replacesUpTo))
        ReportImport(ImportHistoryFile(replacesUpTo));
}

bool DoorHistoryControl::WaitForImport(std::optional<int64_t>& replacesUpTo) {
    const AutoLock lock(m_lock);
    m_changed.Wait(m_lock, [&] { return m_importRequested; });
    replacesUpTo = std::exchange(m_replacesUpTo, std::nullopt);
    return std::exchange(m_importRequested, false) && !Worker::StopRequested();
}
