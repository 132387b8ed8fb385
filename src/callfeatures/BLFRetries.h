#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The parties whose subscriptions are to be sent again, each a fixed delay after its last refusal. Every party waits
/// the same delay, so the waiting list stays in order of due time: adding, finding and taking a party cost the same
/// however many wait. The clock is the caller's and may wrap.
class BlfRetries {
public:
    struct Party {
        int account = 0;
        std::string uri;
    };

    explicit BlfRetries(uint32_t delay) : m_delay(delay) {}

    /// The party is due `delay` after `now`; one that waits already waits anew from `now`.
    void Add(int account, std::string_view uri, uint32_t now);
    /// Removes the parties due at `now` and gives them, the earliest first.
    std::vector<Party> TakeDue(uint32_t now);
    bool IsEmpty() const { return m_waiting.empty(); }
    size_t Count() const { return m_waiting.size(); }

private:
    struct Waiting {
        Party party;
        uint32_t due = 0;
    };
    using List = std::list<Waiting>;

    static std::string KeyOf(int account, std::string_view uri);

    uint32_t m_delay;
    List m_waiting;
    std::unordered_map<std::string, List::iterator> m_byParty;
};
