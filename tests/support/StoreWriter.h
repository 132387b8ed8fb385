#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

/// A process other than the device, such as the web server, with its own connection to the device's configuration
/// store: it saves items there as docs/messages.md tells it to, and reads what is stored. SQLite locks its
/// connections against one another alike, whether they are in one process or in two.
class StoreWriter {
public:
    /// The database as a path of this machine.
    explicit StoreWriter(const std::string& file);
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    void Save(int section, int key, std::string_view value);
    void Remove(int section, int key);
    /// SQL of the other process's own, such as rows that the device did not write.
    void Execute(const char* sql);
    /// Has every write of the item, by any connection, fail as on a full disk, until `AcceptWrites`.
    void RefuseWrites(int section, int key);
    void AcceptWrites();
    /// Nothing for an item that is not stored.
    std::optional<std::string> Stored(int section, int key);
    /// The number of rows that a query of the other process's own finds.
    int Rows(const char* sql);
    /// The first column of each row that a query finds, as text.
    std::vector<std::string> Texts(const char* sql);

private:
    void Run(const char* sql, int section, int key, std::optional<std::string_view> value = std::nullopt);

    sqlite3* m_connection = nullptr;
};
