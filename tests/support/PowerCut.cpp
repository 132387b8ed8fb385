/*
 * Makes stores fail in the middle of their work. For an import, an exception from its callback
 * ends it early. For single row changes, DiskCut registers an SQL function with each connection
 * opened later, Watch adds triggers that call it, and the function counts down g_changesLeft and
 * fails once that is zero. The counters are global to the process, so all connections share one
 * countdown.
 */
#include "support/PowerCut.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <string>

#include "platform/config/Database.h"
#include "platform/util/Files.h"

namespace {

// Below zero, so CountChange neither counts down nor fails.
constexpr int kUnarmed = -1;
std::atomic<int> g_changesLeft = kUnarmed;
std::atomic<bool> g_cut = false;

/// Called by a trigger before each row change.
void CountChange(sqlite3_context* context, int /*count*/, sqlite3_value** /*values*/) {
    int left = g_changesLeft.load();
    // `left` keeps the value from before the decrement. After(2) lets changes through with 2 and
    // 1, and the third finds 0 and fails. A lost race reloads `left` and tries again.
    while (left > 0 && !g_changesLeft.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) {
        g_cut = true;
        sqlite3_result_error(context, "the power is cut", -1);
    } else {
        sqlite3_result_null(context);
    }
}

int AddCountChange(sqlite3* connection, const char** /*error*/, const sqlite3_api_routines* /*api*/) {
    // SQLITE_INNOCUOUS lets triggers call the function even on a connection with trusted_schema
    // off.
    return sqlite3_create_function(connection, "disk_cut", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, CountChange,
                                   nullptr, nullptr);
}

using Extension = void (*)();

}  // namespace

void CutPowerDuringImport(BulkImport kind, std::string_view source) {
    struct PowerCut {};
    EXPECT_THROW(cfg_bulk_import(kind, source, [](std::string_view) -> bool { throw PowerCut{}; }), PowerCut);
}

DiskCut::DiskCut() {
    sqlite3_auto_extension(reinterpret_cast<Extension>(AddCountChange));
}

void DiskCut::Watch(const std::vector<std::string_view>& databases, const std::vector<std::string>& only) {
    for (const std::string_view path : databases) {
        Database db(DevicePath(path));
        std::vector<std::string> tables = only;
        for (Rows rows = db.Query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
             only.empty() && rows.Next();)
            tables.emplace_back(rows.Text(0));
        for (const std::string& table : tables) {
            for (const char* change : {"INSERT", "UPDATE", "DELETE"}) {
                db.RunScript(("CREATE TRIGGER IF NOT EXISTS \"cut_" + table + '_' + change + "\" BEFORE " + change +
                              " ON \"" + table + "\" BEGIN SELECT disk_cut(); END")
                                 .c_str());
            }
        }
    }
}

DiskCut::~DiskCut() {
    // Connections that are still open keep the function, so it has to be disarmed; cancelling
    // affects only later ones.
    Lift();
    sqlite3_cancel_auto_extension(reinterpret_cast<Extension>(AddCountChange));
}

void DiskCut::After(int changes) {
    // Cleared before arming, or a cut that comes at once could be erased.
    g_cut = false;
    g_changesLeft = changes;
}

bool DiskCut::Lift() {
    g_changesLeft = kUnarmed;
    return g_cut.exchange(false);
}
