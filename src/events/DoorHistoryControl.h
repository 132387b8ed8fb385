#pragma once

#include <optional>

#include <atomic>
#include <vector>

#include "common/Lock.h"
#include "common/records/DoorHistory.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// Collects door openings and refusals, and writes them in one batch once they stop arriving, so that no door waits
/// for the disk. What is still collected at a stop is written then. An import of a history file runs on a thread of
/// its own, so that the doors are written while it runs. Any thread may call it.
class DoorHistoryControl : public Singleton<DoorHistoryControl> {
public:
    void Init();
    void ReloadCfg();
    /// The history is read from the store each time, so there is nothing to reload.
    void Reload() {}
    bool GetDoorlogEnabled() const { return m_recording; }

    void Add(const DOOR_HISTORY_DATA_T& record);

    /// Writes the collected records now, for a reader that must see them all.
    void Flush();
    /// Drops the collected records unwritten.
    void Forget();

    /// Has the importer replace the history with the file that the web server left, and answer the web server. The
    /// entries that come meanwhile are kept after the imported ones.
    void ImportDoorLog();

private:
    void TrigSave();
    void Save();
    bool WaitForSave();
    void Import();
    bool WaitForImport(std::optional<int64_t>& replacesUpTo);

    std::atomic<bool> m_recording = true;
    CLock m_storeLock;  ///< Keeps the batches, and the erasing of the history, in order. Taken before `m_lock`.
    CLock m_lock;
    Condition m_changed;
    std::vector<DOOR_HISTORY_DATA_T> m_queue;
    Duration m_saveAt = kForever;
    bool m_importRequested = false;
    /// The newest stored entry when the import was asked for: the entries after it are kept.
    std::optional<int64_t> m_replacesUpTo;
    bool m_saverEnded = false;
    Worker m_importer;
    Worker m_thread;
};

inline DoorHistoryControl* GetDoorHistoryControl() {
    return DoorHistoryControl::GetInstance();
}
