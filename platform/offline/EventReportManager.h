#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/offline/LogEntry.h"
#include "platform/util/Sync.h"
#include "platform/util/Worker.h"

class IEventReportCallback {
public:
    virtual ~IEventReportCallback() = default;
    /// Called exactly once for each node, with none of the manager's locks held.
    virtual void OnEventComplete(const std::string& key, bool success, std::unique_ptr<ILogEntry> entry) = 0;
};

class IEventReportManager {
public:
    virtual ~IEventReportManager() = default;
    /// The callback must outlive the manager.
    virtual void RegisterCallback(IEventReportCallback* callback) = 0;
    /// Returns 0, or -1 for an empty key and before there is a callback.
    virtual int AddNode(std::string key, OFFLINE_DATA_TYPE type, ReportFields fields) = 0;
    /// Completes the oldest node that waits under this key: two reports with one key need two acknowledgements.
    virtual void Acknowledge(std::string_view key) = 0;
    /// Drops every report that waits, stored or acknowledged never: the device is being erased. Returns once no
    /// report is being completed.
    virtual void Forget() = 0;
};

/// Keeps the reports that were sent until they are acknowledged or their time runs out. Those that still wait when
/// its worker is stopped fail then, so that none is lost. Any thread may call it.
class EventReportManager final : public IEventReportManager {
public:
    static constexpr Duration kDefaultTimeout = 10s;

    explicit EventReportManager(Duration timeout = kDefaultTimeout) : m_timeout(timeout) {}

    void RegisterCallback(IEventReportCallback* callback) override;
    int AddNode(std::string key, OFFLINE_DATA_TYPE type, ReportFields fields) override;
    void Acknowledge(std::string_view key) override;
    void Forget() override;

private:
    struct Node {
        std::string key;
        std::unique_ptr<ILogEntry> entry;
        Duration deadline;
    };

    void Run();
    bool WaitForDeadline();
    void FailNodesDueBy(Duration uptime);
    /// Hands the node to the callback with `lock` released meanwhile.
    void Complete(std::unique_lock<Mutex>& lock, Node node, bool success);

    const Duration m_timeout;
    Mutex m_mutex;
    Condition m_added;
    Condition m_completed;
    int m_completing = 0;  ///< Nodes in the callback's hands.
    IEventReportCallback* m_callback = nullptr;
    std::deque<Node> m_nodes;  ///< Oldest first, which is also the order of their deadlines.
    bool m_running = false;
    Worker m_thread;
};
