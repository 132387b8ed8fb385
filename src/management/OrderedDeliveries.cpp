#include "management/OrderedDeliveries.h"

#include <utility>

#include "common/messages/Management.h"

int OrderedDeliveries::Take(uint32_t id, const ClientMessage& message) {
    if (!m_reading && m_waiting.empty() && !m_readingOf(id))
        return m_serve(id, message);
    const char* bytes = static_cast<const char*>(message.data);
    m_waiting.push_back({id, message.wParam, message.lParam,
                         message.HasData() ? std::vector<char>(bytes, bytes + message.len) : std::vector<char>()});
    ServeWaiting();
    return 0;
}

void OrderedDeliveries::OnFileRead() {
    std::optional<ClientFileDone> done;
    {
        const std::lock_guard lock(m_mutex);
        done = std::exchange(m_done, std::nullopt);
    }
    // Only the worker's own notice finds a file read.
    if (!done)
        return;
    m_reading = false;
    if (!std::exchange(m_forgotten, false))
        (*done)();
    // A large document takes a while to free, too.
    m_reader.Add({.spent = std::move(*done)});
    ServeWaiting();
}

void OrderedDeliveries::Forget() {
    m_waiting.clear();
    m_forgotten = m_reading;
}

void OrderedDeliveries::ServeWaiting() {
    while (!m_reading && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (const ClientFileReading read = m_readingOf(next.id)) {
            m_reading = true;
            m_reader.Start("PlatformFiles", [this](Job& job) { Read(job); });
            m_reader.Add({std::move(next), read});
        } else {
            m_serve(next.id, next.View());
        }
    }
}

void OrderedDeliveries::Read(Job& job) {
    if (!job.read)
        return;
    ClientFileDone done = job.read(job.message.View());
    {
        const std::lock_guard lock(m_mutex);
        m_done = std::move(done);
    }
    PostToLoop(MSG_P2P_PLATFORM_FILE_READ);
}
