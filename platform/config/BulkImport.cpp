#include "platform/config/BulkImport.h"

#include <pugixml.hpp>

#include <array>
#include <atomic>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/config/DoorHistoryTables.h"
#include "platform/config/DoorKeyTables.h"
#include "platform/config/Store.h"
#include "platform/config/UserTables.h"
#include "platform/config/XmlFields.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

/// How the batches of one kind are read and put in force.
struct Rules {
    const char* root;
    /// The element of one record, the only one that a batch's root holds.
    const char* record;
    /// True when every record of the batch is sound.
    bool (*check)(pugi::xml_node root);
    /// Before the first batch: removes what the import replaces.
    void (*clear)(Database& db);
    void (*store)(Database& db, pugi::xml_node root);
    /// After the last batch.
    void (*tidy)(Database& db);
    /// Only the newest records that many are kept of, or all when 0: older batches are not put in force.
    int64_t newest = 0;
    /// For records that also come from elsewhere while the import runs: the id of the newest one, which the import's
    /// mark keeps from its beginning. The import replaces the records up to the mark and keeps those after it.
    int64_t (*lastRecord)(Database& db) = nullptr;
};

void Nothing(Database&) {}

int64_t MarkOf(Database& db, BulkImport kind) {
    const std::optional<int64_t> mark =
        db.Number("SELECT last_replaced FROM import_marks WHERE kind = ?", static_cast<int>(kind));
    if (!mark)
        throw DatabaseError("the import's mark is gone");
    return *mark;
}

void Mark(Database& db, BulkImport kind, int64_t lastReplaced) {
    db.Run("UPDATE import_marks SET last_replaced = ? WHERE kind = ?", lastReplaced, static_cast<int>(kind));
}

bool HasMark(Database& db, BulkImport kind) {
    return db.Number("SELECT 1 FROM import_marks WHERE kind = ?", static_cast<int>(kind)).has_value();
}

void ForgetMark(Database& db, BulkImport kind) {
    db.Run("DELETE FROM import_marks WHERE kind = ?", static_cast<int>(kind));
}

template <class Records>
Records Checked(std::optional<Records> records) {
    if (!records)
        throw DatabaseError("a batch that was held can no longer be read");
    return std::move(*records);
}

constexpr Rules kUsers{
    .root = "UserData",
    .record = "Data",
    .check = [](pugi::xml_node root) { return ReadUsers(root).has_value(); },
    .clear = Nothing,
    .store = [](Database& db, pugi::xml_node root) { ReplaceUsers(db, Checked(ReadUsers(root))); },
    .tidy = DeleteDuplicateLocalCodes,
};

constexpr Rules kCards{
    .root = "KeyData",
    .record = "Key",
    .check = [](pugi::xml_node root) { return ReadKeys(root).has_value(); },
    .clear = DeleteLocalCards,
    .store =
        [](Database& db, pugi::xml_node root) {
            if (AddCards(db, Checked(ReadKeys(root))) != 0)
                throw DatabaseError("the card list is full");
        },
    .tidy = Nothing,
};

constexpr Rules kDoorHistory{
    .root = "Record",
    .record = "Door",
    .check = [](pugi::xml_node) { return true; },
    .clear = [](Database& db) { SetAsideDoorHistoryAfter(db, MarkOf(db, BulkImport::DoorHistory)); },
    .store = [](Database& db, pugi::xml_node root) { AppendDoorHistory(db, ReadDoorHistory(root)); },
    .tidy = [](Database& db) { Mark(db, BulkImport::DoorHistory, PutBackDoorHistorySetAside(db)); },
    .newest = kMaxDoorHistoryRows,
    .lastRecord = LastDoorHistoryId,
};

const Rules& RulesOf(BulkImport kind) {
    switch (kind) {
    case BulkImport::Users:
        return kUsers;
    case BulkImport::Cards:
        return kCards;
    case BulkImport::DoorHistory:
        break;
    }
    return kDoorHistory;
}

/// Cutting off the first import of a file and its take-up at start is enough to give the file up.
constexpr int kMostImportsOfAFile = 2;

void Forget(Database& db, BulkImport kind) {
    db.Run("DELETE FROM import_batches WHERE kind = ?", static_cast<int>(kind));
}

/// The batches that one transaction removes: the store overwrites what it frees, and removing all of a large import's
/// batches at once would hold up every other change of the store for as long.
constexpr int kBatchesForgottenAtOnce = 4;

/// Removes the batches that the kind's last import held, after it ended. What a failure leaves, the next import's
/// beginning removes.
void ForgetHeld(BulkImport kind) {
    for (int removed = kBatchesForgottenAtOnce; removed == kBatchesForgottenAtOnce;) {
        const int written = ConfigStore().Write([&](Database& db) {
            removed = db.Run(
                "DELETE FROM import_batches WHERE id IN (SELECT id FROM import_batches WHERE kind = ? "
                "ORDER BY id LIMIT ?)",
                static_cast<int>(kind), kBatchesForgottenAtOnce);
        });
        if (written != 0)
            return;
    }
}

/// One of each kind, indexed by the kind's number.
template <class Value>
using PerKind = std::array<Value, static_cast<size_t>(BulkImport::DoorHistory) + 1>;

/// The store's erasures when the import of each kind began: one since then calls the import off, even when another
/// import of the kind has begun after it.
std::atomic<uint64_t>& ErasuresAtBegin(BulkImport kind) {
    static PerKind<std::atomic<uint64_t>> erasures;
    return erasures.at(static_cast<size_t>(kind));
}

/// The records that the batches of the import under way of each kind hold.
std::atomic<int64_t>& RecordsHeld(BulkImport kind) {
    static PerKind<std::atomic<int64_t>> records;
    return records.at(static_cast<size_t>(kind));
}

/// Whether the kind's next import takes up the file that a power cut left at start.
std::atomic<bool>& TakingUp(BulkImport kind) {
    static PerKind<std::atomic<bool>> takingUp;
    return takingUp.at(static_cast<size_t>(kind));
}

void Begin(Database& db, BulkImport kind, bool takingUp, std::optional<int64_t> replacesUpTo) {
    ErasuresAtBegin(kind) = ConfigStore().Erasures();
    RecordsHeld(kind) = 0;
    Forget(db, kind);
    db.Run("INSERT INTO imports_under_way VALUES (?, 1) ON CONFLICT (kind) DO UPDATE SET begun = begun + 1",
           static_cast<int>(kind));
    // The file taken up keeps the mark that it had, to replace the same records. Any other import replaces the records
    // there now, whatever mark an import that could not remove its file left.
    if (const auto lastRecord = RulesOf(kind).lastRecord) {
        db.Run(takingUp ? "INSERT INTO import_marks VALUES (?, ?) ON CONFLICT (kind) DO NOTHING"
                        : "INSERT OR REPLACE INTO import_marks VALUES (?, ?)",
               static_cast<int>(kind), std::min(replacesUpTo.value_or(lastRecord(db)), lastRecord(db)));
    }
}

/// The batches that were held are then to be forgotten with `ForgetHeld`.
void End(Database& db, BulkImport kind) {
    db.Run("DELETE FROM imports_under_way WHERE kind = ?", static_cast<int>(kind));
}

/// How many imports of the kind have begun since one ended; 0 when none is under way.
int Begun(Database& db, BulkImport kind) {
    Rows rows = db.Query("SELECT begun FROM imports_under_way WHERE kind = ?", static_cast<int>(kind));
    return rows.Next() ? rows.Int(0) : 0;
}

/// A factory reset while the import runs calls it off.
void CheckUnderWay(Database& db, BulkImport kind) {
    if (Begun(db, kind) == 0 || ErasuresAtBegin(kind) != ConfigStore().Erasures())
        throw DatabaseError("the import was called off");
}

/// False, after a log line, when the root holds another element than a record, which the records' readers would pass
/// over: markup that shared a line with a record, such as the list's own tags, came into the batch with it.
bool HoldsRecordsAlone(pugi::xml_node root, const char* record) {
    const pugi::xml_node other = root.find_child([&](pugi::xml_node child) {
        return child.type() == pugi::node_element && std::string_view(child.name()) != record;
    });
    if (other)
        kt_log_err("[%s-%s-%d] a <%s> stands on a line of a <%s>: each must stand on a line of its own", KT_HERE,
                   other.name(), record);
    return !other;
}

pugi::xml_node ReadHeld(std::string_view batch, const Rules& rules, pugi::xml_document& document) {
    const pugi::xml_node root = ParseXmlRoot(batch, "a batch that was held", rules.root, document);
    if (!root)
        throw DatabaseError("a batch that was held can no longer be read");
    return root;
}

/// Stores the newest batches that hold the records kept, oldest first, so that the import's last transaction, which
/// holds up every other change of the store, does not grow with the file.
void StoreNewest(Database& db, const Rules& rules, BulkImport kind) {
    std::deque<pugi::xml_document> documents;
    std::vector<pugi::xml_node> roots;
    int64_t records = 0;
    for (Rows batches =
             db.Query("SELECT document FROM import_batches WHERE kind = ? ORDER BY id DESC", static_cast<int>(kind));
         records < rules.newest && batches.Next();) {
        const pugi::xml_node root = ReadHeld(batches.Text(0), rules, documents.emplace_back());
        const auto held = root.children(rules.record);
        records += std::distance(held.begin(), held.end());
        roots.push_back(root);
    }
    for (auto root = roots.rbegin(); root != roots.rend(); ++root)
        rules.store(db, *root);
}

void StoreAll(Database& db, const Rules& rules, BulkImport kind) {
    for (Rows batches =
             db.Query("SELECT document FROM import_batches WHERE kind = ? ORDER BY id", static_cast<int>(kind));
         batches.Next();) {
        pugi::xml_document document;
        rules.store(db, ReadHeld(batches.Text(0), rules, document));
    }
}

int PutInForce(BulkImport kind) {
    const Rules& rules = RulesOf(kind);
    return ConfigStore().Write([&](Database& db) {
        CheckUnderWay(db, kind);
        rules.clear(db);
        rules.newest > 0 ? StoreNewest(db, rules, kind) : StoreAll(db, rules, kind);
        rules.tidy(db);
        End(db, kind);
    });
}

/// At start, of an import whose file is not taken up: leaves nothing of it in the store.
void ForgetLeft(BulkImport kind) {
    ConfigStore().Write([&](Database& db) {
        End(db, kind);
        ForgetMark(db, kind);
    });
    ForgetHeld(kind);
}

}  // namespace

int cfg_bulk_import(BulkImport kind, std::string_view source,
                    const std::function<bool(std::string_view document)>& holdBatches,
                    std::optional<int64_t> replacesUpTo) {
    ErasuresAtBegin(kind) = ConfigStore().Erasures();  // In case the import cannot even begin.
    int result = 0;
    std::optional<std::string> document;
    std::optional<int64_t> records;
    // Read once, so that what is checked is what is imported, whatever takes the file's place meanwhile.
    const auto readWhole = [&] {
        document = ReadFile(source);
        if (!document)
            kt_log_err("[%s-%s-%d] cannot read %s", KT_HERE, std::string(source).c_str());
        records = document ? RecordsOfWholeXmlDocument(*document, source, RulesOf(kind).root, RulesOf(kind).record)
                           : std::nullopt;
        return records.has_value();
    };
    // A record that the batches passed over would be lost with the records that the import replaces.
    const auto heldAll = [&] {
        if (RecordsHeld(kind) >= *records)
            return true;
        kt_log_err("[%s-%s-%d] %s holds %lld <%s> elements, of which %lld are read: it is not imported", KT_HERE,
                   std::string(source).c_str(), static_cast<long long>(*records), RulesOf(kind).record,
                   static_cast<long long>(RecordsHeld(kind)));
        return false;
    };
    ForgetHeld(kind);
    const bool takingUp = TakingUp(kind).exchange(false);
    if (ConfigStore().Write([&](Database& db) { Begin(db, kind, takingUp, replacesUpTo); }) != 0 || !readWhole() ||
        !holdBatches(*document) || !heldAll() || PutInForce(kind) != 0) {
        ConfigStore().Write([&](Database& db) { End(db, kind); });
        result = -1;
    }
    // After an erasure the file there is a new one, for an import of its own.
    ConfigStore().UnlessErasedSince(ErasuresAtBegin(kind), [&] {
        RemoveFile(source);
        SyncFolder(source.substr(0, source.rfind('/')));
    });
    // Until the file is gone, a power cut leaves it to be taken up again with the same mark.
    if (RulesOf(kind).lastRecord && !FileExists(source))
        ConfigStore().Write([&](Database& db) { ForgetMark(db, kind); });
    ForgetHeld(kind);
    return result;
}

int cfg_bulk_import_hold(BulkImport kind, std::string_view batch) {
    const Rules& rules = RulesOf(kind);
    pugi::xml_document document;
    const pugi::xml_node root = ParseXmlRoot(batch, "a batch", rules.root, document);
    if (!root || !HoldsRecordsAlone(root, rules.record) || !rules.check(root)) {
        kt_log_err("[%s-%s-%d] a batch is not imported", KT_HERE);
        return -1;
    }
    const int held = ConfigStore().Write([&](Database& db) {
        CheckUnderWay(db, kind);
        db.Run("INSERT INTO import_batches (kind, document) VALUES (?, ?)", static_cast<int>(kind), batch);
    });
    if (held == 0) {
        const auto records = root.children(rules.record);
        RecordsHeld(kind) += std::distance(records.begin(), records.end());
    }
    return held;
}

LeftImport cfg_bulk_import_left(BulkImport kind, std::string_view path) {
    int begun = 0;
    bool marked = false;
    bool held = false;
    ConfigStore().Read([&](Database& db) {
        begun = Begun(db, kind);
        marked = HasMark(db, kind);
        held = db.Number("SELECT 1 FROM import_batches WHERE kind = ? LIMIT 1", static_cast<int>(kind)).has_value();
    });
    if (!FileExists(path)) {
        // Its file went away unfinished, or before its batches were forgotten: the count must not give up the next
        // import of this kind, nor the mark keep the records that the next one replaces, nor the batches take room.
        if (begun > 0 || marked || held) {
            ForgetLeft(kind);
        }
        return LeftImport::None;
    }
    if (begun < kMostImportsOfAFile) {
        TakingUp(kind) = true;
        return LeftImport::TakeUp;
    }
    kt_log_err("[%s-%s-%d] %s was cut off %d times: it is given up", KT_HERE, std::string(path).c_str(), begun);
    RemoveFile(path);
    ForgetLeft(kind);
    return LeftImport::GivenUp;
}
