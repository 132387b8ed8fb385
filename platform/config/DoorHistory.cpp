#include "platform/config/DoorHistory.h"

#include <pugixml.hpp>

#include "platform/config/BulkImport.h"
#include "platform/config/DoorHistoryTables.h"
#include "platform/config/Store.h"
#include "platform/config/XmlFields.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

DoorHistoryRow RowOf(const pugi::xml_node& door) {
    const auto number = [&](const char* name) { return door.attribute(name).as_int(); };
    const auto text = [&](const char* name) { return door.attribute(name).as_string(); };
    return {.type = number("Type"),
            .result = number("Status"),
            .antiPassback = number("AntiPassback"),
            .reader = number("Reader"),
            .name = text("Name"),
            .code = text("Code"),
            .date = text("Date"),
            .time = text("Time"),
            .perId = text("PerID"),
            .relays = text("Relay"),
            .failure = number("Failure"),
            .unlockKind = number("UnlockKind"),
            .duration = number("Duration")};
}

}  // namespace

std::vector<DoorHistoryRow> ReadDoorHistory(pugi::xml_node root) {
    std::vector<DoorHistoryRow> rows;
    for (const pugi::xml_node& door : root.children("Door"))
        rows.push_back(RowOf(door));
    return rows;
}

void InsertDoorHistory(Database& db, std::span<const DoorHistoryRow> rows) {
    AppendDoorHistory(db, rows);
    TrimDoorHistory(db);
}

void AppendDoorHistory(Database& db, std::span<const DoorHistoryRow> rows) {
    for (const DoorHistoryRow& row : rows) {
        db.Run("INSERT INTO door_history VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", row.type, row.result,
               row.antiPassback, row.reader, row.name, row.code, row.date, row.time, row.perId, row.relays, row.failure,
               row.unlockKind, row.duration);
    }
}

void TrimDoorHistory(Database& db) {
    db.Run("DELETE FROM door_history WHERE id <= ?", LastDoorHistoryId(db) - kMaxDoorHistoryRows);
}

int64_t LastDoorHistoryId(Database& db) {
    return db.Number("SELECT IFNULL(MAX(id), 0) FROM door_history").value_or(0);
}

void SetAsideDoorHistoryAfter(Database& db, int64_t last) {
    db.RunScript(
        "DROP TABLE IF EXISTS temp.door_history_aside;"
        "CREATE TEMP TABLE door_history_aside AS SELECT * FROM door_history WHERE 0");
    db.Run("INSERT INTO temp.door_history_aside SELECT * FROM door_history WHERE id > ? ORDER BY id", last);
    DeleteDoorHistory(db);
}

int64_t PutBackDoorHistorySetAside(Database& db) {
    const int64_t last = LastDoorHistoryId(db);
    db.RunScript(
        "INSERT INTO door_history SELECT NULL, type, result, anti_passback, reader, name, code, date, time, "
        "per_id, relays, failure, unlock_kind, duration FROM temp.door_history_aside ORDER BY id;"
        "DROP TABLE temp.door_history_aside");
    TrimDoorHistory(db);
    return last;
}

void DeleteDoorHistory(Database& db) {
    db.Run("DELETE FROM door_history");
}

int cfg_add_ic_history(std::span<const DoorHistoryRow> rows) {
    if (rows.empty())
        return 0;
    return ConfigStore().Write([&](Database& db) { InsertDoorHistory(db, rows); });
}

int64_t cfg_last_ic_history_id() {
    int64_t last = 0;
    ConfigStore().Read([&](Database& db) { last = LastDoorHistoryId(db); });
    return last;
}

int cfg_clear_ic_history() {
    return ConfigStore().Write([](Database& db) {
        DeleteDoorHistory(db);
        // The ids start again from 1: an import under way replaces none of the entries that come now.
        db.Run("UPDATE import_marks SET last_replaced = 0 WHERE kind = ?", static_cast<int>(BulkImport::DoorHistory));
    });
}

int cfg_import_doorlog_xml(std::string_view path) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = LoadXmlFile(path, document);
    const pugi::xml_node root = document.child("Record");
    if (!parsed || !root) {
        kt_log_err("[%s-%s-%d] not a door history: %s", KT_HERE, parsed ? "no Record element" : parsed.description());
        return -1;
    }
    return cfg_add_ic_history(ReadDoorHistory(root));
}

std::vector<DoorHistoryRow> cfg_get_ic_history() {
    std::vector<DoorHistoryRow> history;
    ConfigStore().Read([&](Database& db) {
        Rows rows = db.Query(
            "SELECT type, result, anti_passback, reader, name, code, date, time, per_id, relays, failure, "
            "unlock_kind, duration FROM door_history ORDER BY id");
        while (rows.Next()) {
            DoorHistoryRow& row = history.emplace_back();
            rows.Into(row.type, row.result, row.antiPassback, row.reader, row.name, row.code, row.date, row.time,
                      row.perId, row.relays, row.failure, row.unlockKind, row.duration);
        }
    });
    return history;
}
