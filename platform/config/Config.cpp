#include "platform/config/Config.h"

#include <vector>

#include "platform/config/DialRules.h"
#include "platform/config/ItemCache.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"

namespace {

constexpr const char* kSchema =
#include "Schema.inc"
    ;

std::vector<std::string> TableNames(Database& db) {
    std::vector<std::string> names;
    for (Rows rows = db.Query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
         rows.Next();)
        names.emplace_back(rows.Text(0));
    return names;
}

}  // namespace

Store& ConfigStore() {
    static Store store;
    return store;
}

std::string cfg_open() {
    ForgetItems();
    if (std::string error = ConfigStore().Open(kConfigDatabasePath, kSchema); !error.empty())
        return error;
    return ReloadItems() == 0 ? "" : "cannot read the configuration items";
}

void cfg_close() {
    ConfigStore().Close();
    ForgetItems();
}

int cfg_reset_to_factory() {
    const int result = ConfigStore().Write([](Database& db) {
        db.RunScript("PRAGMA defer_foreign_keys = ON");
        for (const std::string& table : TableNames(db))
            db.RunScript(("DELETE FROM \"" + table + '"').c_str());
        db.RunScript(kSchema);  // Puts back the records that a fresh store has.
    });
    return result == 0 && ReloadItems() == 0 && RemoveTree(kDialRuleFolder) ? 0 : -1;
}
