#include "platform/config/Database.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <cerrno>
#include <utility>

#include "platform/config/AllocatedIndex.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"

namespace {

/// How long to wait for another process that is writing.
constexpr int kBusyTimeoutMs = 5000;

void Check(int result, sqlite3* connection) {
    if (result != SQLITE_OK)
        throw DatabaseError(sqlite3_errmsg(connection));
}

/// SQLite would create the file readable by all. Its journals inherit the mode that it has.
void CreateForOwnerOnly(const std::string& file) {
    if (!Descriptor(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly)) && errno != EEXIST)
        throw DatabaseError(std::strerror(errno));
}

}  // namespace

Rows::Rows(Rows&& other) noexcept : m_statement(std::exchange(other.m_statement, nullptr)) {}

Rows::~Rows() {
    sqlite3_reset(m_statement);
}

bool Rows::Next() {
    const int result = sqlite3_step(m_statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        Check(result, sqlite3_db_handle(m_statement));
    return result == SQLITE_ROW;
}

int64_t Rows::Int64(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string_view Rows::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return text ? std::string_view(text, sqlite3_column_bytes(m_statement, column)) : "";
}

void Rows::LoadText(int column, char* field, size_t size) const {
    CopyText(field, size, Text(column));
}

void Rows::BindField(int position, const char* field, size_t size) {
    BindText(position, TextOf(field, static_cast<int>(size)));
}

void Rows::BindText(int position, std::string_view text) {
    const char* characters = text.empty() ? "" : text.data();  // A null pointer would bind NULL.
    Check(sqlite3_bind_text64(m_statement, position, characters, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          sqlite3_db_handle(m_statement));
}

void Rows::BindInteger(int position, int64_t value) {
    Check(sqlite3_bind_int64(m_statement, position, value), sqlite3_db_handle(m_statement));
}

void Rows::BindNull(int position) {
    Check(sqlite3_bind_null(m_statement, position), sqlite3_db_handle(m_statement));
}

Database::Database(const std::string& file) {
    CreateForOwnerOnly(file);
    const int result =
        sqlite3_open_v2(file.c_str(), &m_connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        AllocatedIndexFileSystem());
    if (result != SQLITE_OK) {
        sqlite3_close(m_connection);
        throw DatabaseError(sqlite3_errstr(result));
    }
    // SQLite falls back to reading a file that it may not write, such as an immutable one; nothing could be stored.
    if (sqlite3_db_readonly(m_connection, "main") == 1) {
        sqlite3_close(m_connection);
        throw DatabaseError("the file cannot be written");
    }
    sqlite3_busy_timeout(m_connection, kBusyTimeoutMs);
}

Database::~Database() {
    for (const auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_connection);
}

void Database::RunScript(const char* sql) {
    Check(sqlite3_exec(m_connection, sql, nullptr, nullptr, nullptr), m_connection);
}

int64_t Database::LastInsertedId() const {
    return sqlite3_last_insert_rowid(m_connection);
}

void Database::RollBack() noexcept {
    if (!sqlite3_get_autocommit(m_connection))
        sqlite3_exec(m_connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::CheckIntegrity() {
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Rows findings = Query("PRAGMA quick_check(1)");
    if (!findings.Next() || findings.Text(0) != "ok")
        throw DatabaseError("database disk image is malformed");
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

sqlite3_stmt* Database::Prepare(std::string_view sql) {
    sqlite3_stmt*& statement = m_statements[std::string(sql)];
    if (!statement) {
        Check(sqlite3_prepare_v3(m_connection, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                 &statement, nullptr),
              m_connection);
    }
    if (sqlite3_stmt_busy(statement))
        throw DatabaseError("a statement was run while its rows were still being read");
    return statement;
}

int Database::ChangedRows() const {
    return sqlite3_changes(m_connection);
}
