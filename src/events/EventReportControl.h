#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/offline/EventReportManager.h"
#include "platform/util/Singleton.h"

/// Tracks the reports sent to the management client. An acknowledged one has its pictures deleted; any other goes to
/// the offline store. After `Init`, any thread may call it.
class CEventReportControl : public Singleton<CEventReportControl> {
public:
    void Init();

    /// `key` is what the acknowledgement will carry. Add the node before sending the report. Returns 0 or -1.
    int AddReportLogNode(std::string key, OFFLINE_DATA_TYPE kind, ReportFields fields);
    void NotifyReportLogAck(std::string_view key);
    /// The reports that wait are dropped, and none of them goes to the offline store.
    void Forget();

    /// 1, 2, 3 and so on, never 0. Every kind of report whose key is its number draws from here, so that one's
    /// acknowledgement cannot complete another.
    uint32_t GetNextReportSequence();

private:
    class CEventReportCallbackImpl final : public IEventReportCallback {
        void OnEventComplete(const std::string& key, bool success, std::unique_ptr<ILogEntry> entry) override;
    };

    IEventReportManager* Manager() const;

    std::atomic<uint32_t> m_lastSequence = 0;
    CEventReportCallbackImpl m_callback;
    mutable Mutex m_mutex;  ///< Guards the pointer: workers that start earlier may report before `Init`.
    std::unique_ptr<IEventReportManager> m_manager;
};
