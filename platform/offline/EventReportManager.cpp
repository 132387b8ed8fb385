#include "platform/offline/EventReportManager.h"

#include <algorithm>

void EventReportManager::RegisterCallback(IEventReportCallback* callback) {
    const std::lock_guard lock(m_mutex);
    m_callback = callback;
    if (!m_running)
        m_running = m_thread.Start("EventReports", [this] { Run(); });
}

int EventReportManager::AddNode(std::string key, OFFLINE_DATA_TYPE type, ReportFields fields) {
    std::unique_lock lock(m_mutex);
    if (key.empty() || !m_callback)
        return -1;
    m_nodes.push_back(
        {std::move(key), std::make_unique<DefaultLogEntry>(type, std::move(fields)), Clock::Uptime() + m_timeout});
    m_added.NotifyAll();
    const bool stopped = !m_running;
    lock.unlock();
    if (stopped)
        FailNodesDueBy(kForever);
    return 0;
}

void EventReportManager::Acknowledge(std::string_view key) {
    std::unique_lock lock(m_mutex);
    const auto found = std::ranges::find(m_nodes, key, &Node::key);
    if (found == m_nodes.end())
        return;
    Node node = std::move(*found);
    m_nodes.erase(found);
    Complete(lock, std::move(node), true);
}

void EventReportManager::Forget() {
    const std::lock_guard lock(m_mutex);
    m_nodes.clear();
    // One that has just failed may still be on its way to the offline store, which the caller erases next.
    m_completed.Wait(m_mutex, [this] { return m_completing == 0; });
}

void EventReportManager::Run() {
    while (WaitForDeadline())
        FailNodesDueBy(Clock::Uptime());
    {
        const std::lock_guard lock(m_mutex);
        m_running = false;
    }
    FailNodesDueBy(kForever);
}

bool EventReportManager::WaitForDeadline() {
    std::unique_lock lock(m_mutex);
    if (!m_added.Wait(m_mutex, [this] { return !m_nodes.empty(); }))
        return false;
    const Duration deadline = m_nodes.front().deadline;
    lock.unlock();
    return Worker::SleepUntil(deadline);
}

void EventReportManager::FailNodesDueBy(Duration uptime) {
    std::unique_lock lock(m_mutex);
    while (!m_nodes.empty() && m_nodes.front().deadline <= uptime) {
        Node node = std::move(m_nodes.front());
        m_nodes.pop_front();
        Complete(lock, std::move(node), false);
    }
}

void EventReportManager::Complete(std::unique_lock<Mutex>& lock, Node node, bool success) {
    ++m_completing;
    lock.unlock();
    m_callback->OnEventComplete(node.key, success, std::move(node.entry));
    lock.lock();
    if (--m_completing == 0)
        m_completed.NotifyAll();
}
