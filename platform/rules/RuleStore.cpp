/*
 * Turns trigger rules into table rows and back, taking a result of 0 from `Store` as success. The
 * set is replaced as a whole, never rule by rule.
 */
#include "platform/rules/RuleStore.h"

namespace {

// `Load` and `Replace` go by position, so a change of the column order must be made in both.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS rules (
    uuid              TEXT NOT NULL,
    code              INTEGER NOT NULL,
    source_index      INTEGER NOT NULL,
    credential_digest TEXT NOT NULL,
    per_id            TEXT NOT NULL,
    wants_picture     INTEGER NOT NULL,
    from_cloud        INTEGER NOT NULL
);)";

}  // namespace

std::string RuleStore::Open(const std::string& path) {
    return m_store.Open(path, kSchema);
}

bool RuleStore::Erase() {
    return m_store.Erase(kSchema) == 0;
}

bool RuleStore::Load(std::vector<TriggerRule>& rules) {
    const auto load = [&](Database& db) {
        // Gives the rules in the order in which `Replace` inserted them.
        Rows rows = db.Query("SELECT * FROM rules ORDER BY rowid");
        while (rows.Next()) {
            // Rules are appended to what the caller's list already holds.
            TriggerRule& rule = rules.emplace_back();
            rows.Into(rule.uuid, rule.code, rule.index, rule.credentialDigest, rule.perId, rule.wantsPicture,
                      rule.fromCloud);
        }
    };
    return m_store.Read(load) == 0;
}

bool RuleStore::Replace(const std::vector<TriggerRule>& rules) {
    const auto replace = [&](Database& db) {
        // Shares one write with the inserts; an empty list just leaves the table empty.
        db.Run("DELETE FROM rules");
        for (const TriggerRule& rule : rules) {
            db.Run("INSERT INTO rules VALUES (?, ?, ?, ?, ?, ?, ?)", rule.uuid, rule.code, rule.index,
                   rule.credentialDigest, rule.perId, rule.wantsPicture, rule.fromCloud);
        }
    };
    return m_store.Write(replace) == 0;
}
