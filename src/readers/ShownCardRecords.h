#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "platform/device/Device.h"
#include "platform/util/Clock.h"
#include "platform/util/Sync.h"

/// A card record as read off the card inputs, with the uptime at which it was read: when its card was shown or its
/// key typed, however long the record then waits to be decided.
struct ShownCardRecord {
    rfid_data_t record{};
    Duration shownAt{};
};

/// The card records on their way from the worker that reads the card inputs, which never waits for anything but the
/// next record, to the worker that decides them, which holds them back in a call. Any thread may call it.
class ShownCardRecords {
public:
    /// Beyond this many waiting records the oldest is dropped: it is long past deciding anyway.
    static constexpr size_t kMaxWaiting = 256;

    void Add(const ShownCardRecord& shown);
    /// Waits until a record waits; false when the calling worker is asked to stop. The taker counts as busy from its
    /// last `TakeAll` until it asks again.
    bool AwaitRecords();
    /// The waiting records, oldest first.
    std::vector<ShownCardRecord> TakeAll();
    /// Waits until every record has been taken and dealt with. False on time-out.
    bool WaitUntilIdle(Duration timeout);

private:
    Mutex m_mutex;
    std::deque<ShownCardRecord> m_waiting;
    bool m_isTakerBusy = false;
    Condition m_added;
    Condition m_takerReturned;
};
