/*
 * Works on the `items` table of a SQLite store through a connection of its own. `Save` and
 * `Remove` share `Run`, which binds the section and key, while the queries prepare and step their
 * own statements. `Check` turns a failing result into an exception. Refused writes are done with
 * triggers, which belong to the database and not to the connection, so they also bind the device's
 * writes.
 */
#include "support/StoreWriter.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace {

/// What the device waits for a writer, as the other process should.
constexpr int kBusyTimeoutMs = 5000;

// A step reports a row or its end where other calls report OK, so all three count as success. The
// message is that of the connection's latest failure, so check before using the connection again.
void Check(int result, sqlite3* connection) {
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE)
        throw std::runtime_error(std::string("the other process's store: ") + sqlite3_errmsg(connection));
}

}  // namespace

StoreWriter::StoreWriter(const std::string& file) {
    // Without the create flag, a missing file is an error and not a new, empty database.
    Check(sqlite3_open_v2(file.c_str(), &m_connection, SQLITE_OPEN_READWRITE, nullptr), m_connection);
    // A statement that meets another connection's lock is retried for up to 5 seconds before it
    // fails as busy.
    sqlite3_busy_timeout(m_connection, kBusyTimeoutMs);
}

StoreWriter::~StoreWriter() {
    sqlite3_close(m_connection);
}

void StoreWriter::Save(int section, int key, std::string_view value) {
    Run("INSERT OR REPLACE INTO items (section, key, value) VALUES (?, ?, ?)", section, key, value);
}

void StoreWriter::Remove(int section, int key) {
    Run("DELETE FROM items WHERE section = ? AND key = ?", section, key);
}

void StoreWriter::Execute(const char* sql) {
    Check(sqlite3_exec(m_connection, sql, nullptr, nullptr, nullptr), m_connection);
}

// A trigger handles one kind of change, hence two; deletions still pass. For section 3 and key 7,
// both fire when NEW.section = 3 AND NEW.key = 7. The numbers are written into the SQL because a
// trigger cannot hold bound parameters. The names are fixed, so a second item can be refused only
// after `AcceptWrites`.
void StoreWriter::RefuseWrites(int section, int key) {
    for (const char* change : {"INSERT", "UPDATE"}) {
        const std::string sql = "CREATE TRIGGER refused_" + std::string(change) + " BEFORE " + change +
                                " ON items WHEN NEW.section = " + std::to_string(section) +
                                " AND NEW.key = " + std::to_string(key) +
                                " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END";
        Execute(sql.c_str());
    }
}

void StoreWriter::AcceptWrites() {
    // Throws if no refusal is in force, since dropping a missing trigger is an error.
    Execute("DROP TRIGGER refused_INSERT; DROP TRIGGER refused_UPDATE");
}

std::optional<std::string> StoreWriter::Stored(int section, int key) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(m_connection, "SELECT value FROM items WHERE section = ? AND key = ?", -1, &statement,
                             nullptr),
          m_connection);
    sqlite3_bind_int(statement, 1, section);
    sqlite3_bind_int(statement, 2, key);
    std::optional<std::string> value;
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The column's text belongs to the statement, so it is finalized only after the value has been
    // copied.
    sqlite3_finalize(statement);
    return value;
}

int StoreWriter::Rows(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(m_connection, sql, -1, &statement, nullptr), m_connection);
    int rows = 0;
    // Counts result rows, so a query such as SELECT COUNT(*) gives 1, whatever the count it
    // returns.
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(statement);
    return rows;
}

std::vector<std::string> StoreWriter::Texts(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(m_connection, sql, -1, &statement, nullptr), m_connection);
    std::vector<std::string> texts;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        // A NULL column becomes an empty text, which keeps one entry for each row.
        texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return texts;
}

void StoreWriter::Run(const char* sql, int section, int key, std::optional<std::string_view> value) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(m_connection, sql, -1, &statement, nullptr), m_connection);
    sqlite3_bind_int(statement, 1, section);
    sqlite3_bind_int(statement, 2, key);
    // Only the statement of `Save` has a third placeholder; `Remove` passes no value. The length
    // is given because a view need not end in a zero byte.
    if (value)
        sqlite3_bind_text(statement, 3, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
    const int result = sqlite3_step(statement);
    sqlite3_finalize(statement);
    // Checked after finalizing, so that an exception does not leave the statement open.
    Check(result, m_connection);
}
