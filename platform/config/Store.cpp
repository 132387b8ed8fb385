#include "platform/config/Store.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Sync.h"

namespace {

// Temporary tables stay in memory, since SQLite would put them outside the device root.
constexpr const char* kWriterSettings =
    "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON; PRAGMA temp_store = MEMORY;"
    "PRAGMA journal_size_limit = 4194304";
constexpr const char* kReaderSettings = "PRAGMA query_only = ON; PRAGMA temp_store = MEMORY";

void Transact(Database& db, std::string_view begin, const Store::Work& work) {
    try {
        db.Run(begin);
        work(db);
        db.Run("COMMIT");
    } catch (...) {
        db.RollBack();
        throw;
    }
}

std::vector<std::string> TableNames(Database& db) {
    std::vector<std::string> names;
    for (Rows rows = db.Query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
         rows.Next();)
        names.emplace_back(rows.Text(0));
    return names;
}

/// Blocks kept on the disk beside a database, given up for the index that its connections share when a start finds
/// the disk full: without the index no connection reads, and no door would open until someone made room. Twice the
/// index that a log of `journal_size_limit` needs.
constexpr size_t kRoomForIndex = kRoomForAChange;

std::string RoomOf(std::string_view path) {
    return std::string(path) + "-room";
}

/// Whether the disk that holds the store has less free than the room kept for its index, as when a full disk keeps the
/// index from being made. A store that fails for another reason leaves the room kept.
bool IsShortOfRoom(std::string_view path) {
    const std::string folder = DevicePath(path.substr(0, path.rfind('/') + 1));
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) != 0)
        return true;
    return static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize) <
           static_cast<int64_t>(kRoomForIndex);
}

/// The files of the stores that are open in this process.
struct OpenFiles {
    std::mutex mutex;
    std::set<std::string> files;
};

/// The database or one of its side files when it is there but no regular file, as SQLite's error does not say.
std::optional<std::string> WhatIsInTheWay(std::string_view path) {
    for (const char* side : {"", "-journal", "-wal", "-shm"}) {
        const std::string file = DevicePath(std::string(path) + side);
        struct stat status {};
        if (lstat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return file + " is not a regular file";
    }
    return std::nullopt;
}

OpenFiles& Opened() {
    static OpenFiles opened;
    return opened;
}

}  // namespace

struct Store::Connections {
    /// A reader is lent to one thread at a time, and another is opened when all are out.
    std::unique_ptr<Database> BorrowReader() {
        const std::lock_guard lock(readersMutex);
        if (file.empty())
            throw DatabaseError("the database is not open");
        if (idleReaders.empty()) {
            auto reader = std::make_unique<Database>(file);
            reader->RunScript(kReaderSettings);
            return reader;
        }
        auto reader = std::move(idleReaders.back());
        idleReaders.pop_back();
        return reader;
    }

    void ReturnReader(std::unique_ptr<Database> reader) {
        const std::lock_guard lock(readersMutex);
        idleReaders.push_back(std::move(reader));
    }

    Mutex writerMutex;
    std::unique_ptr<Database> writer;

    std::mutex readersMutex;
    std::string file;
    std::vector<std::unique_ptr<Database>> idleReaders;
};

// The list of open files is made first, so that it outlives every store, static ones included, whose closing reads it.
Store::Store() : m_connections(std::make_unique<Connections>()) {
    Opened();
}

Store::~Store() {
    Close();
}

std::string Store::Open(std::string_view path, const char* schema) {
    Close();
    std::string error = OpenWriter(path, schema);
    const std::string room = RoomOf(path);
    if (!error.empty() && !WhatIsInTheWay(path) && IsShortOfRoom(path) && FileExists(room) && RemoveFile(room)) {
        kt_log_warn("[%s-%s-%d] the disk has no room for the index of %s: the room kept for it is taken", KT_HERE,
                    std::string(path).c_str());
        error = OpenWriter(path, schema);
    }
    if (!error.empty())
        return "cannot use the database " + DevicePath(path) + ": " + WhatIsInTheWay(path).value_or(error);
    if (!FileExists(room))
        WriteFile(room, std::string(kRoomForIndex, '\0'), kOwnerOnly);  // Fails, and is tried again, on a full disk.
    return {};
}

std::string Store::OpenWriter(std::string_view path, const char* schema) {
    const std::string file = DevicePath(path);
    try {
        MakeFolders(path.substr(0, path.rfind('/')));
        auto writer = std::make_unique<Database>(file);
        writer->CheckIntegrity();
        writer->RunScript(kWriterSettings);
        Transact(*writer, "BEGIN IMMEDIATE", [&](Database& db) { db.RunScript(schema); });

        const std::scoped_lock lock(m_connections->writerMutex, m_connections->readersMutex);
        m_connections->writer = std::move(writer);
        m_connections->file = file;
        const std::lock_guard openLock(Opened().mutex);
        Opened().files.insert(file);
        return {};
    } catch (const DatabaseError& error) {
        return error.what();
    }
}

void Store::Close() {
    const std::scoped_lock lock(m_connections->writerMutex, m_connections->readersMutex, Opened().mutex);
    Opened().files.erase(m_connections->file);
    m_connections->file.clear();
    m_connections->idleReaders.clear();
    m_connections->writer.reset();
}

int Store::Write(const Work& work) {
    try {
        const std::lock_guard lock(m_connections->writerMutex);
        if (!m_connections->writer)
            throw DatabaseError("the database is not open");
        std::function<void()> preludeDone;
        Transact(*m_connections->writer, "BEGIN IMMEDIATE", [&](Database& db) {
            if (m_prelude)
                preludeDone = m_prelude(db);
            work(db);
        });
        if (preludeDone)
            preludeDone();
        committed();
        return 0;
    } catch (const DatabaseError& error) {
        kt_log_err("[%s-%s-%d] nothing was stored: %s", KT_HERE, error.what());
        return -1;
    }
}

void Store::SetPrelude(Prelude prelude) {
    const std::lock_guard lock(m_connections->writerMutex);
    m_prelude = std::move(prelude);
}

int Store::Erase(const char* schema) {
    const std::lock_guard lock(m_connections->writerMutex);
    Database* const writer = m_connections->writer.get();
    if (!writer || !EmptyTables(*writer, schema))
        return -1;
    ++m_erasures;
    try {
        // Deleted rows stay in free pages and in the log until the file is rebuilt and the log emptied.
        writer->RunScript("VACUUM; PRAGMA wal_checkpoint(TRUNCATE)");
        return 0;
    } catch (const DatabaseError& error) {
        kt_log_err("[%s-%s-%d] erased, but traces may remain: %s", KT_HERE, error.what());
        return 1;
    }
}

bool Store::UnlessErasedSince(uint64_t erasures, const std::function<void()>& work) {
    const std::lock_guard lock(m_connections->writerMutex);
    if (m_erasures != erasures)
        return false;
    work();
    return true;
}

// A table is emptied in a few pages when no foreign key is checked, and an emptied log leaves room for them: so
// even a full disk lets the erasure through. The keys are whole again afterwards, since no row is left.
bool Store::EmptyTables(Database& writer, const char* schema) {
    try {
        writer.RunScript("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const DatabaseError& error) {
        kt_log_warn("[%s-%s-%d] the log is not emptied: %s", KT_HERE, error.what());
    }
    try {
        writer.RunScript("PRAGMA foreign_keys = OFF");
        Transact(writer, "BEGIN IMMEDIATE", [schema](Database& db) {
            for (const std::string& table : TableNames(db))
                db.RunScript(("DELETE FROM \"" + table + '"').c_str());
            db.RunScript(schema);  // Puts back the records that a new database has.
        });
        writer.RunScript("PRAGMA foreign_keys = ON");
        return true;
    } catch (const DatabaseError& error) {
        writer.RunScript("PRAGMA foreign_keys = ON");
        kt_log_err("[%s-%s-%d] nothing was erased: %s", KT_HERE, error.what());
        return false;
    }
}

bool Store::IsInUse(std::string_view path) {
    const std::string file = DevicePath(path);
    const std::lock_guard lock(Opened().mutex);
    return std::ranges::any_of(Opened().files, [&file](const std::string& open) {
        // The log and its index are named after the database.
        return file == open || open.starts_with(file + '/') || file.starts_with(open + '-');
    });
}

int Store::Read(const Work& work) {
    try {
        auto reader = m_connections->BorrowReader();
        Transact(*reader, "BEGIN", work);
        m_connections->ReturnReader(std::move(reader));
        return 0;
    } catch (const DatabaseError& error) {
        kt_log_err("[%s-%s-%d] cannot read the database: %s", KT_HERE, error.what());
        return -1;
    }
}
