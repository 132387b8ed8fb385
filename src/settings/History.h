#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "common/Message.h"
#include "platform/config/CallLog.h"
#include "platform/util/Singleton.h"
#include "platform/util/Sync.h"
#include "platform/util/Worker.h"

struct CALL_DATA;

/// The log of finished calls. Operations return 0 or -1. Any thread may call it.
///
/// A call's entry is written by a worker of its own, since it ends on the loop that moves the relays; every other
/// operation first waits for the entries added before it, so that it finds them in the log. Whoever tells of a new
/// entry does so once it is written, so that a reader on the loop who hears of it does not wait for the disk.
class CHistory : public Singleton<CHistory> {
public:
    int Init(MessageHandler /*post*/ = nullptr) { return 0; }
    void ShowVersion();

    /// Returns -1 for a missed call on an account that does not log them, and then never calls `written`; otherwise
    /// it calls it once the entry is written, on the writer, or on the caller's thread once the writer has stopped. A
    /// failure to write is only logged.
    int AddHistory(const CALL_DATA* call, std::function<void()> written = {});
    /// Drops the entries not yet written, and waits for those being written, as the device is erased.
    void Forget();

    int GetHistoryList(HISTORY_SUMMARY_GET* summary);
    int GetHistoryRemoteName(HISTORY_SUMMARY_GET* summary);
    // The record's id says which entry.
    int GetHistoryData(HISTORY_DATA* entry);
    int SetHistoryData(const HISTORY_DATA* entry);
    int DelHistory(int id);
    int DelAllHistory(int type);

private:
    struct Entry {
        HISTORY_DATA data;
        std::function<void()> written;
    };

    static void Write(const Entry& entry);
    static void TellWritten(const std::vector<Entry>& entries);
    void RunWriter();
    std::vector<Entry> TakeEntries(std::unique_lock<Mutex>& writing);
    /// Every entry added so far is in the log, or dropped.
    void WaitForEntries();

    Mutex m_mutex;
    Mutex m_writeMutex;  ///< Held while entries are written.
    Condition m_changed;
    std::vector<Entry> m_entries;
    bool m_writerStarted = false;
    bool m_writerRunning = false;
    bool m_writing = false;
    Worker m_writer;
};

inline CHistory* GetHistoryInstance() {
    return CHistory::GetInstance();
}

/// The history screens' door to the call log. For the loop thread.
class CHistoryControl : public Singleton<CHistoryControl> {
public:
    int GetData(int dialog, int id, void* buffer);
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);

    int GetAllHistoryList(HISTORY_SUMMARY_GET* summary) { return GetHistoryInstance()->GetHistoryList(summary); }
    int GetHistoryInfo(HISTORY_DATA* entry) { return GetHistoryInstance()->GetHistoryData(entry); }
    int SetHistoryInfo(const HISTORY_DATA* entry) { return GetHistoryInstance()->SetHistoryData(entry); }
    int DelHistory(int id) { return GetHistoryInstance()->DelHistory(id); }
    int DelAllHistory(int type) { return GetHistoryInstance()->DelAllHistory(type); }
};
