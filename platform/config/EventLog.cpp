/*
 * Appends events to a table that is trimmed with each insert, and reads the entries back in id
 * order, without their source or trace id.
 */
#include "platform/config/EventLog.h"

#include "platform/config/Store.h"

int db_add_event_log_ex(const EVENT_LOG_RECORD_T& record, const EVENT_LOG_EXT_DATA_T* ext) {
    // A null ext is stored as zeros: source type 0, which equals Door, but index 0, while doors
    // count from 1.
    const EVENT_LOG_EXT_DATA_T source = ext ? *ext : EVENT_LOG_EXT_DATA_T{};
    return ConfigStore().Write([&](Database& db) {
        db.Run("INSERT INTO event_log VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?)", record.nType, record.nStatus,
               record.szInfo, record.szDate, record.szTime, source.nSourceType, source.nSourceIndex,
               source.szDoorLogTraceID);
        // Once id 10003 is inserted, ids up to 3 go, so at most 10000 entries stay.
        db.Run("DELETE FROM event_log WHERE id <= ?", db.LastInsertedId() - kMaxEventLogEntries);
    });
}

std::vector<EVENT_LOG_RECORD_T> db_get_event_log() {
    std::vector<EVENT_LOG_RECORD_T> records;
    ConfigStore().Read([&](Database& db) {
        Rows rows = db.Query("SELECT id, type, status, info, date, time FROM event_log ORDER BY id");
        while (rows.Next()) {
            EVENT_LOG_RECORD_T& record = records.emplace_back();
            rows.Into(record.nId, record.nType, record.nStatus, record.szInfo, record.szDate, record.szTime);
        }
    });
    return records;
}
