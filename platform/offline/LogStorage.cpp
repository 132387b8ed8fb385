#include "platform/offline/LogStorage.h"

#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

// Ids are never used twice, so a late confirmation cannot delete a newer entry.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS logs (
    id     INTEGER PRIMARY KEY AUTOINCREMENT,
    type   INTEGER NOT NULL,
    fields TEXT NOT NULL
);)";

void DropOldest(Database& db, int capacity) {
    // Counting reads the whole table, so the range of ids is asked first.
    const auto range = db.Number("SELECT (SELECT max(id) FROM logs) - (SELECT min(id) FROM logs)");
    if (range < capacity)
        return;
    const int dropped =
        db.Run("DELETE FROM logs WHERE id <= (SELECT id FROM logs ORDER BY id DESC LIMIT 1 OFFSET ?)", capacity);
    if (dropped > 0)
        kt_log_warn("[%s-%s-%d] the offline store is full: dropped its %d oldest reports", KT_HERE, dropped);
}

}  // namespace

SqliteLogStorage::SqliteLogStorage(const std::string& path) : m_problem(m_store.Open(path, kSchema)) {
    if (!m_problem.empty())
        kt_log_err("[%s-%s-%d] the offline store cannot be used: %s", KT_HERE, m_problem.c_str());
}

bool SqliteLogStorage::Erase() {
    return m_store.Erase(kSchema) == 0;
}

bool SqliteLogStorage::Save(const LogEntries& entries, int capacity) {
    const auto save = [&](Database& db) {
        for (const auto& entry : entries)
            db.Run("INSERT INTO logs (type, fields) VALUES (?, ?)", entry->GetType(), FieldsToJson(entry->GetFields()));
        DropOldest(db, capacity);
    };
    return m_store.Write(save) == 0;
}

std::optional<std::string> SqliteLogStorage::Keep(const ILogEntry& entry, int capacity) {
    const std::optional<LogIds> ids = KeepAndDrop({&entry}, {}, capacity);
    return ids ? std::optional(ids->front()) : std::nullopt;
}

std::optional<LogIds> SqliteLogStorage::KeepAndDrop(const std::vector<const ILogEntry*>& kept, const LogIds& dropped,
                                                    int capacity) {
    LogIds ids;
    const auto write = [&](Database& db) {
        ids.clear();
        for (const std::string& id : dropped)
            db.Run("DELETE FROM logs WHERE id = ?", ToInt64(id));
        for (const ILogEntry* entry : kept) {
            db.Run("INSERT INTO logs (type, fields) VALUES (?, ?)", entry->GetType(), FieldsToJson(entry->GetFields()));
            ids.push_back(std::to_string(db.LastInsertedId()));
        }
        if (!kept.empty())
            DropOldest(db, capacity);
    };
    if (m_store.Write(write) != 0)
        return std::nullopt;
    return ids;
}

std::vector<StoredLog> SqliteLogStorage::Read(const std::string& afterId, int count) {
    std::vector<StoredLog> logs;
    m_store.Read([&](Database& db) {
        Rows rows =
            db.Query("SELECT id, type, fields FROM logs WHERE id > ? ORDER BY id LIMIT ?", ToInt64(afterId), count);
        while (rows.Next()) {
            StoredLog& log = logs.emplace_back();
            rows.Into(log.id, log.type, log.fieldsJson);
        }
    });
    return logs;
}

bool SqliteLogStorage::Delete(const LogIds& ids) {
    const auto remove = [&](Database& db) {
        for (const std::string& id : ids)
            db.Run("DELETE FROM logs WHERE id = ?", ToInt64(id));
    };
    return m_store.Write(remove) == 0;
}
