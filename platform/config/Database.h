#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

/// Thrown by `Database` and `Rows`. It never leaves the platform layer: `Store` turns it into a result of -1.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The result of a query, read one row at a time: `while (rows.Next()) ...`.
class Rows {
public:
    explicit Rows(sqlite3_stmt* statement) : m_statement(statement) {}
    Rows(Rows&& other) noexcept;
    ~Rows();

    bool Next();
    int Int(int column) const { return static_cast<int>(Int64(column)); }
    int64_t Int64(int column) const;
    std::string_view Text(int column) const;  ///< Valid until the next row.

    /// Copies the row's columns, from the first on, into integers, enumerations, strings and text fields.
    template <class... Fields>
    void Into(Fields&... fields) const {
        int column = 0;
        (Load(column++, fields), ...);
    }

private:
    friend class Database;

    template <class Field>
    void Load(int column, Field& field) const {
        if constexpr (std::is_array_v<Field>)
            LoadText(column, field, sizeof field);
        else if constexpr (std::same_as<Field, std::string>)
            field = Text(column);
        else
            field = static_cast<Field>(Int64(column));
    }

    template <class Value>
    void Bind(int position, const Value& value) {
        if constexpr (std::is_array_v<Value>)
            BindField(position, value, sizeof value);
        else if constexpr (std::same_as<Value, std::nullopt_t>)
            BindNull(position);
        else if constexpr (std::convertible_to<Value, std::string_view>)
            BindText(position, value);
        else
            BindInteger(position, static_cast<int64_t>(value));
    }

    template <class Value>
    void Bind(int position, const std::optional<Value>& value) {
        value ? Bind(position, *value) : BindNull(position);
    }

    void LoadText(int column, char* field, size_t size) const;
    void BindField(int position, const char* field, size_t size);
    void BindText(int position, std::string_view text);
    void BindInteger(int position, int64_t value);
    void BindNull(int position);

    sqlite3_stmt* m_statement;
};

/// One SQLite connection, for one thread at a time. Statements are prepared once, and values are always bound to
/// their "?" marks, never written into the SQL.
class Database {
public:
    /// Opens a file of this machine, creating it for its owner only.
    explicit Database(const std::string& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// One statement cannot run twice at the same time: finish with its rows before asking again.
    template <class... Values>
    [[nodiscard]] Rows Query(std::string_view sql, const Values&... values) {
        Rows rows(Prepare(sql));
        [[maybe_unused]] int position = 0;
        (rows.Bind(++position, values), ...);
        return rows;
    }

    /// Returns the number of rows changed.
    template <class... Values>
    int Run(std::string_view sql, const Values&... values) {
        Query(sql, values...).Next();
        return ChangedRows();
    }

    /// The first column of the first row, if there is one.
    template <class... Values>
    std::optional<int64_t> Number(std::string_view sql, const Values&... values) {
        Rows rows = Query(sql, values...);
        return rows.Next() ? std::optional(rows.Int64(0)) : std::nullopt;
    }

    void RunScript(const char* sql);
    int64_t LastInsertedId() const;
    void RollBack() noexcept;

    /// Reads the whole file, and throws when it is damaged. Closing the connection then leaves the file alone.
    void CheckIntegrity();

private:
    sqlite3_stmt* Prepare(std::string_view sql);
    int ChangedRows() const;

    sqlite3* m_connection = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};
