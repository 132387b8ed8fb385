#include "calls/CallList.h"

#include <utility>

#include "common/items/Phone.h"

namespace {

/// Counts calls as the screens do.
class ScreenCount {
public:
    int Add(const CALL_DATA& call) {
        if (!call.IsInConference() || !std::exchange(m_sawConference, true))
            ++m_count;
        return m_count;
    }
    int Total() const { return m_count; }

private:
    int m_count = 0;
    bool m_sawConference = false;
};

}  // namespace

CALL_DATA& CallList::Append(const CALL_DATA& call) {
    CALL_DATA& listed = m_calls.emplace_back(call);
    if (listed.protocol == kProtocolSip)
        listed.priority = item::kBargePriority.Get();
    return listed;
}

std::optional<CALL_DATA> CallList::Take(int callId) {
    const auto found = std::ranges::find(m_calls, callId, &CALL_DATA::cid);
    if (found == m_calls.end())
        return std::nullopt;
    const CALL_DATA call = *found;
    m_calls.remove_if([&](const CALL_DATA& listed) { return listed.cid == callId; });
    return call;
}

int CallList::Count() const {
    ScreenCount count;
    for (const CALL_DATA& call : m_calls) {
        if (call.status != kCallNone)
            count.Add(call);
    }
    return count.Total();
}

CALL_DATA* CallList::ById(int callId) {
    return Find(&CALL_DATA::cid, callId);
}

CALL_DATA* CallList::ByKey(int key) {
    return Find(&CALL_DATA::key, key);
}

CALL_DATA* CallList::Find(int32_t CALL_DATA::*field, int value) {
    ScreenCount count;
    for (CALL_DATA& call : m_calls) {
        const int position = count.Add(call);
        if (value >= 1 && call.*field == value) {
            call.position = position;
            return &call;
        }
    }
    return nullptr;
}

CALL_DATA* CallList::MostImportant() {
    CALL_DATA* best = nullptr;
    for (CALL_DATA& call : m_calls) {
        if (!best || (call.status != kCallNone && call.priority < best->priority))
            best = WithPlainPosition(call);
    }
    return best;
}

CALL_DATA* CallList::Beside(const CALL_DATA& call, Direction direction) {
    std::vector<CALL_DATA*> ring;
    for (CALL_DATA& listed : m_calls)
        ring.push_back(&listed);
    if (direction == Direction::Backwards)
        std::ranges::reverse(ring);
    std::ranges::rotate(ring, std::ranges::find(ring, &call));
    const auto other = std::ranges::find_if(ring, [&](const CALL_DATA* candidate) {
        const bool inSameConference = call.IsInConference() && candidate->conf_id == call.conf_id;
        return candidate != &call && candidate->status != kCallNone && !inSameConference;
    });
    return other == ring.end() ? nullptr : *other;
}

CALL_DATA* CallList::WithPlainPosition(CALL_DATA& call) {
    const auto place = std::ranges::find_if(m_calls, [&](const CALL_DATA& listed) { return &listed == &call; });
    call.position = static_cast<int32_t>(std::distance(m_calls.begin(), place)) + 1;
    return &call;
}
