#include "platform/config/BulkImport.h"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <utility>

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
    /// True when every record of the batch is sound.
    bool (*check)(pugi::xml_node root);
    /// Before the first batch: removes what the import replaces.
    void (*clear)(Database& db);
    void (*store)(Database& db, pugi::xml_node root);
    /// After the last batch.
    void (*tidy)(Database& db);
};

template <class Records>
Records Checked(std::optional<Records> records) {
    if (!records)
        throw DatabaseError("a batch that was held can no longer be read");
    return std::move(*records);
}

void Nothing(Database&) {}

constexpr Rules kUsers{
    .root = "UserData",
    .check = [](pugi::xml_node root) { return ReadUsers(root).has_value(); },
    .clear = Nothing,
    .store = [](Database& db, pugi::xml_node root) { ReplaceUsers(db, Checked(ReadUsers(root))); },
    .tidy = DeleteDuplicateLocalCodes,
};

constexpr Rules kCards{
    .root = "KeyData",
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
    .check = [](pugi::xml_node) { return true; },
    .clear = DeleteDoorHistory,
    .store = [](Database& db, pugi::xml_node root) { InsertDoorHistory(db, ReadDoorHistory(root)); },
    .tidy = Nothing,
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

void Forget(Database& db, BulkImport kind) {
    db.Run("DELETE FROM import_batches WHERE kind = ?", static_cast<int>(kind));
}

int PutInForce(BulkImport kind) {
    const Rules& rules = RulesOf(kind);
    return ConfigStore().Write([&](Database& db) {
        rules.clear(db);
        for (Rows batches =
                 db.Query("SELECT document FROM import_batches WHERE kind = ? ORDER BY id", static_cast<int>(kind));
             batches.Next();) {
            pugi::xml_document document;
            const pugi::xml_node root = ParseXmlRoot(batches.Text(0), "a batch that was held", rules.root, document);
            if (!root)
                throw DatabaseError("a batch that was held can no longer be read");
            rules.store(db, root);
        }
        rules.tidy(db);
        Forget(db, kind);
    });
}

}  // namespace

int cfg_bulk_import(BulkImport kind, const std::function<bool()>& holdBatches) {
    const auto forget = [&](Database& db) { Forget(db, kind); };
    if (ConfigStore().Write(forget) == 0 && holdBatches() && PutInForce(kind) == 0)
        return 0;
    ConfigStore().Write(forget);
    return -1;
}

int cfg_bulk_import_add(BulkImport kind, std::string_view path) {
    const Rules& rules = RulesOf(kind);
    const std::optional<std::string> text = ReadFile(path);
    pugi::xml_document document;
    const pugi::xml_node root = text ? ParseXmlRoot(*text, path, rules.root, document) : pugi::xml_node();
    if (!root || !rules.check(root)) {
        kt_log_err("[%s-%s-%d] the batch %s is not imported", KT_HERE, std::string(path).c_str());
        return -1;
    }
    return ConfigStore().Write([&](Database& db) {
        db.Run("INSERT INTO import_batches (kind, document) VALUES (?, ?)", static_cast<int>(kind), *text);
    });
}
