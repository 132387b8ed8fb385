#include "settings/History.h"

#include <mutex>
#include <utility>

#include "calls/CallLogic.h"
#include "common/Banner.h"
#include "common/DataIds.h"
#include "common/items/Account.h"
#include "common/messages/Control.h"
#include "common/records/Call.h"
#include "platform/util/Log.h"
#include "settings/Fields.h"

namespace {

HistoryType TypeOf(const CALL_DATA& call) {
    const bool incoming = call.history_type >= kHistoryReceived && call.history_type <= kHistoryForwarded;
    return incoming ? static_cast<HistoryType>(call.history_type) : kHistoryDialled;
}

/// The direct-IP line has no user and no server.
void AddAccount(HISTORY_DATA& entry, int account) {
    entry.nLocalPort = entry.nRemotePort = item::kAccountServerPort.rule.fallback;
    if (!IsSipAccount(account))
        return;
    entry.nLocalPort = entry.nRemotePort = item::kAccountServerPort[account].Get();
    item::kAccountUserName[account].CopyTo(entry.szLocalUser);
    item::kAccountServer[account].CopyTo(entry.szLocalServer);
    if (entry.szLocalServer[0] == '\0')
        item::kAccountSecondServer[account].CopyTo(entry.szLocalServer);
    CopyText(entry.szRemoteServer, entry.szLocalServer);
}

HISTORY_DATA EntryFor(const CALL_DATA& call) {
    HISTORY_DATA entry{.nCallID = call.cid, .nType = TypeOf(call)};
    AddAccount(entry, call.account);
    const bool asDialled = entry.nType == kHistoryDialled && call.dialed_number[0] != '\0';
    CopyText(entry.szRemoteNumber, TextOf(asDialled ? call.dialed_number : call.remote_username));
    CopyText(entry.szRemoteName, TextOf(call.remote_displayname));
    CopyText(entry.szDate, kt_get_timestring2(call.start_time.sec, TimeText::Date));
    CopyText(entry.szTime, kt_get_timestring2(call.start_time.sec, TimeText::Time));
    CopyText(entry.szDuration, CallDurationText(call.SecondsSinceStart()));
    return entry;
}

}  // namespace

void CHistory::ShowVersion() {
    LogBanner("History", "1.0.0.21");
}

int CHistory::AddHistory(const CALL_DATA* call, std::function<void()> written) {
    if (!call)
        return -1;
    if (TypeOf(*call) == kHistoryMissed && IsSipAccount(call->account) && !item::kLogMissedCalls[call->account].IsOn())
        return -1;
    Entry entry{EntryFor(*call), std::move(written)};
    {
        const std::lock_guard lock(m_mutex);
        if (!std::exchange(m_writerStarted, true))
            m_writerRunning = m_writer.Start("CallHistory", [this] { RunWriter(); });
        if (m_writerRunning) {
            m_entries.push_back(std::move(entry));
            m_changed.NotifyAll();
            return 0;
        }
    }
    {
        const std::lock_guard writing(m_writeMutex);  // The writer's last entries go first.
        Write(entry);
    }
    TellWritten({entry});
    return 0;
}

void CHistory::Forget() {
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_changed.Wait(m_mutex, [this] { return !m_writing; });
}

void CHistory::Write(const Entry& entry) {
    if (const int error = cfg_add_history(entry.data))
        kt_log_debug("AddHistory, error code: %d", error);
}

/// Once the whole batch is written, so that a reader who hears of one entry does not wait for the others.
void CHistory::TellWritten(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (entry.written)
            entry.written();
    }
}

void CHistory::RunWriter() {
    for (;;) {
        std::unique_lock<Mutex> writing;
        const std::vector<Entry> entries = TakeEntries(writing);
        if (entries.empty())
            return;
        for (const Entry& entry : entries)
            Write(entry);
        writing.unlock();
        {
            const std::lock_guard lock(m_mutex);
            m_writing = false;
            m_changed.NotifyAll();
        }
        TellWritten(entries);
    }
}

/// Waits for entries, and holds `writing` for them. Once the writer is asked to stop, the last of them, after which
/// callers write themselves, each once the writer is done.
std::vector<CHistory::Entry> CHistory::TakeEntries(std::unique_lock<Mutex>& writing) {
    const std::lock_guard lock(m_mutex);
    if (!m_changed.Wait(m_mutex, [this] { return !m_entries.empty(); }))
        m_writerRunning = false;
    m_writing = !m_entries.empty();
    writing = std::unique_lock(m_writeMutex);
    return std::exchange(m_entries, {});
}

void CHistory::WaitForEntries() {
    const std::lock_guard lock(m_mutex);
    m_changed.Wait(m_mutex, [this] { return m_entries.empty() && !m_writing; });
}

int CHistory::GetHistoryList(HISTORY_SUMMARY_GET* summary) {
    WaitForEntries();
    return summary ? cfg_get_history_summary_set(*summary) : RefuseNull();
}

int CHistory::GetHistoryRemoteName(HISTORY_SUMMARY_GET* summary) {
    WaitForEntries();
    return summary ? cfg_summary_sync_out(*summary) : RefuseNull();
}

int CHistory::GetHistoryData(HISTORY_DATA* entry) {
    WaitForEntries();
    return entry ? cfg_get_history_data(entry->nID, *entry) : RefuseNull();
}

int CHistory::SetHistoryData(const HISTORY_DATA* entry) {
    WaitForEntries();
    return entry ? cfg_mod_history(entry->nID, *entry) : RefuseNull();
}

int CHistory::DelHistory(int id) {
    WaitForEntries();
    if (cfg_del_history(id) != 0)
        kt_log_debug("Delete history fail, history id: %d\n", id);
    return 0;
}

int CHistory::DelAllHistory(int type) {
    WaitForEntries();
    if (cfg_del_all_history(type) != 0)
        kt_log_debug("Delete all history fail, history type: %d\n", type);
    return 0;
}

int CHistoryControl::GetData(int /*dialog*/, int id, void* buffer) {
    if (!buffer)
        return RefuseNull();
    auto* summary = static_cast<HISTORY_SUMMARY_GET*>(buffer);
    if (id == DATA_ID_HISTORY_LIST)
        GetHistoryInstance()->GetHistoryList(summary);
    else if (id == DATA_ID_HISTORY_REMOTE_NAME)
        GetHistoryInstance()->GetHistoryRemoteName(summary);
    else
        return -1;
    return 0;
}

int CHistoryControl::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, void* /*data*/, int /*len*/) {
    switch (msg) {
    case MSG_CTRL_DEL_HISTORY:
        return DelHistory(static_cast<int>(wParam));
    case MSG_CTRL_DEL_ALL_HISTORY:
        return DelAllHistory(static_cast<int>(wParam));
    case MSG_CTRL_CLEAR_MISSED_CALLS:
        GetCallLogicInstance()->SetMissedCall(0);
        return 0;
    case MSG_CTRL_CLEAR_FORWARDED_CALLS:
        GetCallLogicInstance()->SetForwardedCall(0);
        return 0;
    default:
        return 0;
    }
}
