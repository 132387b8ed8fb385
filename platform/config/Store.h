#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/config/Database.h"
#include "platform/util/Hook.h"

/// A durable database for many threads: one writer at a time, and readers that never wait for it.
class Store {
public:
    using Work = std::function<void(Database&)>;
    /// Writes, at the start of a transaction, what waits in memory for the store; gives what to do once committed.
    using Prelude = std::function<std::function<void()>(Database&)>;

    Store();
    ~Store();

    /// Opens the database at a device path and runs `schema` on it. Returns the empty text, or what is wrong: a
    /// damaged file is then left as it is. It keeps room on the disk for the database to open on when the disk is
    /// full, and then writes fail as they do on a full disk.
    [[nodiscard]] std::string Open(std::string_view path, const char* schema);
    void Close();

    /// Runs `work` as one transaction and returns 0 once it is on the disk. When `work` throws `DatabaseError`, or
    /// the disk fails, nothing is changed, the reason is logged and the result is -1. Writes do not nest.
    int Write(const Work& work);
    /// Every write from now on begins with `prelude`, in its transaction.
    void SetPrelude(Prelude prelude);

    /// Leaves the database as `schema` makes a new one, with nothing of what it held left in its files. Returns 0; 1
    /// when its records are gone but traces may remain in its files; -1 when nothing was erased. Each after a log line.
    int Erase(const char* schema);
    /// How many erasures have emptied the database since the process started.
    uint64_t Erasures() const { return m_erasures; }
    /// Runs `work`, which touches no table, unless an erasure has come since the count was `erasures`; none comes
    /// while it runs. Returns whether it ran.
    bool UnlessErasedSince(uint64_t erasures, const std::function<void()>& work);

    /// True for a device path that is the file of a store open in this process, or its log, or a folder that holds
    /// one. Removing such a file would leave the store writing to a file that no longer has a name.
    static bool IsInUse(std::string_view path);

    /// Runs `work` on one consistent view. Returns 0, or -1 after logging the reason.
    int Read(const Work& work);

    /// Told of each write once it is committed, on the thread that made it: it shows which thread waits for the disk.
    Hook<> committed;

private:
    /// Opens the writer and runs `schema`: returns the empty text, or why it cannot.
    std::string OpenWriter(std::string_view path, const char* schema);
    /// True once every table holds only what `schema` puts in a new database.
    static bool EmptyTables(Database& writer, const char* schema);

    struct Connections;
    std::unique_ptr<Connections> m_connections;
    Prelude m_prelude;                     ///< Under the writer's mutex.
    std::atomic<uint64_t> m_erasures = 0;  ///< Changes only under the writer.
};

/// The configuration database, for the record stores in this folder. Their tables are in schema/.
Store& ConfigStore();
