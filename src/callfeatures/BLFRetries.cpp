#include "callfeatures/BLFRetries.h"

void BlfRetries::Add(int account, std::string_view uri, uint32_t now) {
    const auto [entry, added] = m_byParty.try_emplace(KeyOf(account, uri));
    if (added) {
        entry->second = m_waiting.insert(m_waiting.end(), {{account, std::string(uri)}, 0});
    } else {
        m_waiting.splice(m_waiting.end(), m_waiting, entry->second);
    }
    entry->second->due = now + m_delay;
}

std::vector<BlfRetries::Party> BlfRetries::TakeDue(uint32_t now) {
    std::vector<Party> due;
    // The difference read as signed keeps the order across the clock's wrap.
    while (!m_waiting.empty() && static_cast<int32_t>(now - m_waiting.front().due) >= 0) {
        Party& party = m_waiting.front().party;
        m_byParty.erase(KeyOf(party.account, party.uri));
        due.push_back(std::move(party));
        m_waiting.pop_front();
    }
    return due;
}

std::string BlfRetries::KeyOf(int account, std::string_view uri) {
    std::string key = std::to_string(account);
    key += ' ';
    key += uri;
    return key;
}
