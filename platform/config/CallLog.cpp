/*
 * Keeps the log of finished calls in the table `call_log`, each function working within one read
 * or write of the store. `Put` and `CallIn` translate between a call and its row, and both depend
 * on the order of the table's columns. The store's result tells only whether the access worked, so
 * functions that take an id note separately whether it was found and give -1 when it was not.
 */
#include "platform/config/CallLog.h"

#include "platform/config/Store.h"

namespace {

/// Without an id the store gives the next one.
void Put(Database& db, std::optional<int> id, const HISTORY_DATA& call) {
    // The values go in by position, so a change to the table's columns must be matched here and in
    // `CallIn`. With the id of an existing row, that row is replaced whole.
    db.Run("REPLACE INTO call_log VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", id, call.nCallID, call.nType,
           call.szDate, call.szTime, call.szLocalUser, call.szLocalServer, call.nLocalPort, call.szRemoteNumber,
           call.szRemoteServer, call.szRemoteName, call.nRemotePort, call.szDuration);
}

HISTORY_DATA CallIn(const Rows& row) {
    // Zeroed first, since `nReserved` is not stored and would otherwise be left undefined.
    HISTORY_DATA call{};
    row.Into(call.nID, call.nCallID, call.nType, call.szDate, call.szTime, call.szLocalUser, call.szLocalServer,
             call.nLocalPort, call.szRemoteNumber, call.szRemoteServer, call.szRemoteName, call.nRemotePort,
             call.szDuration);
    return call;
}

}  // namespace

int cfg_add_history(const HISTORY_DATA& call) {
    return ConfigStore().Write([&](Database& db) {
        Put(db, std::nullopt, call);
        // Skipping the 2000 newest ids finds the newest call that is too many, and it goes with
        // all older ones: with ids 1 to 2001, that is id 1. While there are no more than 2000, the
        // inner query gives NULL, the comparison is never true and nothing is deleted.
        db.Run("DELETE FROM call_log WHERE id <= (SELECT id FROM call_log ORDER BY id DESC LIMIT 1 OFFSET ?)",
               kMaxCallLogEntries);
    });
}

int cfg_get_history_data(int id, HISTORY_DATA& call) {
    bool found = false;
    ConfigStore().Read([&](Database& db) {
        Rows rows = db.Query("SELECT * FROM call_log WHERE id = ?", id);
        found = rows.Next();
        if (found)
            call = CallIn(rows);
    });
    return found ? 0 : -1;
}

int cfg_mod_history(int id, const HISTORY_DATA& call) {
    bool found = false;
    const int result = ConfigStore().Write([&](Database& db) {
        // Looked up first, because `REPLACE` would add a new row for an id that is not there.
        found = db.Number("SELECT id FROM call_log WHERE id = ?", id).has_value();
        if (found)
            Put(db, id, call);
    });
    return found ? result : -1;
}

int cfg_del_history(int id) {
    bool found = false;
    const int result =
        ConfigStore().Write([&](Database& db) { found = db.Run("DELETE FROM call_log WHERE id = ?", id) > 0; });
    return found ? result : -1;
}

int cfg_del_all_history(int type) {
    // The first placeholder is true for `kHistoryAll` and then matches every row; for other types
    // only the second test decides.
    return ConfigStore().Write(
        [&](Database& db) { db.Run("DELETE FROM call_log WHERE ? OR type = ?", type == kHistoryAll, type); });
}

int cfg_get_history_summary_set(HISTORY_SUMMARY_GET& summary) {
    // Gathered apart, so that a failed read leaves the caller's summary as it was.
    std::vector<HISTORY_DATA> entries;
    const int result = ConfigStore().Read([&](Database& db) {
        for (Rows rows = db.Query("SELECT * FROM call_log ORDER BY id"); rows.Next();)
            entries.push_back(CallIn(rows));
    });
    if (result == 0)
        summary.entries = std::move(entries);
    return result;
}

int cfg_summary_sync_out(HISTORY_SUMMARY_GET& summary) {
    return ConfigStore().Read([&](Database& db) {
        for (HISTORY_DATA& call : summary.entries) {
            // A call deleted since the summary was read finds no row and keeps its old name.
            if (Rows rows = db.Query("SELECT remote_name FROM call_log WHERE id = ?", call.nID); rows.Next())
                rows.Into(call.szRemoteName);
        }
    });
}
