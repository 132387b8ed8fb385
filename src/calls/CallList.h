#pragma once

#include <algorithm>
#include <functional>
#include <list>
#include <optional>
#include <vector>

#include "common/records/Call.h"

/// Calls in the order in which they were listed. A record stays where it is until it is taken out. Look-ups give null
/// when there is no such call, and most note the call's `position` in it on the way.
class CallList {
public:
    /// A SIP call gets the configured barge priority.
    CALL_DATA& Append(const CALL_DATA& call);
    /// Takes out every record with that id, and gives the first.
    std::optional<CALL_DATA> Take(int callId);
    void Clear() { m_calls.clear(); }

    auto begin() { return m_calls.begin(); }
    auto end() { return m_calls.end(); }
    auto begin() const { return m_calls.begin(); }
    auto end() const { return m_calls.end(); }
    bool IsEmpty() const { return m_calls.empty(); }

    /// The calls that have a status. The members of conferences count as one together.
    int Count() const;

    /// Its position counts the members of conferences as one. An id below 1 finds nothing.
    CALL_DATA* ById(int callId);
    CALL_DATA* ByKey(int key);

    /// Its position is its plain place in the list.
    template <class Test>
    CALL_DATA* First(Test test) {
        const auto call = std::ranges::find_if(m_calls, test);
        return call == m_calls.end() ? nullptr : WithPlainPosition(*call);
    }

    template <class Test>
    bool Any(Test test) const {
        return std::ranges::any_of(m_calls, test);
    }

    /// For a loop that may end calls: look each up again when its turn comes.
    template <class Test>
    std::vector<int> IdsOf(Test test) const {
        std::vector<int> ids;
        for (const CALL_DATA& call : m_calls) {
            if (std::invoke(test, call))
                ids.push_back(call.cid);
        }
        return ids;
    }

    /// The lowest priority value wins, and then the earlier call.
    CALL_DATA* MostImportant();

    enum class Direction { Forwards, Backwards };
    /// The nearest call, round the end of the list, that is not in this one's conference.
    CALL_DATA* Beside(const CALL_DATA& call, Direction direction);

private:
    CALL_DATA* WithPlainPosition(CALL_DATA& call);
    CALL_DATA* Find(int32_t CALL_DATA::*field, int value);

    std::list<CALL_DATA> m_calls;
};
