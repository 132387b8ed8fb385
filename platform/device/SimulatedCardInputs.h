#pragma once

#include <deque>

#include "platform/device/Device.h"
#include "platform/util/Sync.h"

namespace board {

/// The card records on their way to the library's one reading thread, which has dealt with a record when it asks for
/// the next. Any thread may call it.
class CardInputs {
public:
    static CardInputs& Get();

    /// False when too many records are unread.
    bool Send(const rfid_data_t& record);
    /// Waits for a record; false when the calling worker is asked to stop.
    bool Read(rfid_data_t& record);
    /// Waits until every record has been read and dealt with. False on time-out.
    bool WaitUntilIdle(Duration timeout);
    void Clear();

private:
    Mutex m_mutex;
    std::deque<rfid_data_t> m_unread;
    bool m_isReaderBusy = false;
    Condition m_filled;
    Condition m_readerReturned;
};

}  // namespace board
