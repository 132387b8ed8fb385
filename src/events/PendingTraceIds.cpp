#include "events/PendingTraceIds.h"

#include <algorithm>

void PendingTraceIds::Save(EventLogType type, std::string_view credential, READER_TYPE_T reader,
                           std::string_view traceId) {
    if (credential.empty() || traceId.empty())
        return;
    const AutoLock lock(m_lock);
    DropStale();
    if (m_entries.size() == kCapacity)
        m_entries.pop_front();
    m_entries.push_back({type, std::string(credential), reader, std::string(traceId), Clock::Uptime()});
}

std::optional<std::string> PendingTraceIds::Take(EventLogType type, std::string_view credential, READER_TYPE_T reader) {
    const AutoLock lock(m_lock);
    DropStale();
    const auto found = std::ranges::find_if(m_entries, [&](const Entry& entry) {
        return entry.type == type && entry.credential == credential &&
               (entry.reader == reader || entry.reader == kInternalReader);
    });
    if (found == m_entries.end())
        return std::nullopt;
    std::string traceId = std::move(found->traceId);
    m_entries.erase(found);
    return traceId;
}

void PendingTraceIds::Clear() {
    const AutoLock lock(m_lock);
    m_entries.clear();
}

void PendingTraceIds::DropStale() {
    const Duration now = Clock::Uptime();
    std::erase_if(m_entries, [now](const Entry& entry) { return now - entry.savedAt >= kLifetime; });
}
