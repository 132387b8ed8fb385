/*
 * Stores activity reports as rows of JSON text in the configuration database, and turns them back
 * into chained nodes or one JSON file. `ForEachField` names the fields once, and both directions
 * of the conversion go through it: `FieldsOf` on the way in, `NodeOf` on the way out. The row id
 * gives the age of a report, for reading in order as well as for dropping the oldest.
 */
#include "platform/config/RetransLog.h"

#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"

namespace {

constexpr int kMaxRetransLogEntries = 10000;

// The names are the keys in stored rows, so a changed name no longer finds the values of older
// rows. `next` is left out, since a link means nothing outside its chain.
template <class Node, class Visitor>
void ForEachField(Node& node, Visitor visit) {
    visit("Seq", node.Seq);
    visit("Type", node.Type);
    visit("Response", node.Response);
    visit("DailOut", node.DailOut);
    visit("Time", node.Time);
    visit("DepartMode", node.DepartMode);
    visit("Caller", node.Caller);
    visit("Callee", node.Callee);
    visit("PicName", node.PicName);
    visit("TCPicName", node.TCPicName);
    visit("Initiator", node.Initiator);
    visit("PerID", node.PerID);
    visit("Relay", node.Relay);
    visit("SecurityRelay", node.SecurityRelay);
    visit("DepartmentUUID", node.DepartmentUUID);
    visit("CallTraceID", node.CallTraceID);
    visit("RecordName", node.RecordName);
    visit("EntryMode", node.EntryMode);
    visit("SEntryMode", node.SEntryMode);
    visit("CalleeName", node.CalleeName);
    visit("CallerName", node.CallerName);
    visit("GlocalName", node.GlocalName);
    visit("IsAnswer", node.IsAnswer);
    visit("Duration", node.Duration);
    visit("StartTimeStamp", node.StartTimeStamp);
    visit("AnswerTimeStamp", node.AnswerTimeStamp);
    visit("TraceID", node.TraceID);
    visit("FailDetailCode", node.FailDetailCode);
    visit("FailType", node.FailType);
}

ACTIVITY_REPORT_NODE_T NodeOf(ReportFields fields) {
    // Zeroed, so `next` is null until the node is chained.
    ACTIVITY_REPORT_NODE_T node{};
    ForEachField(node, [&]<class Field>(const char* name, Field& field) {
        if constexpr (std::is_array_v<Field>)
            CopyText(field, fields[name]);
        else
            field = static_cast<Field>(ToInt64(fields[name]));
    });
    return node;
}

}  // namespace

ReportFields FieldsOf(const ACTIVITY_REPORT_NODE_T& node) {
    ReportFields fields;
    ForEachField(node, [&]<class Field>(const char* name, const Field& field) {
        if constexpr (std::is_array_v<Field>)
            fields[name] = TextOf(field);
        else
            fields[name] = std::to_string(field);
    });
    return fields;
}

void cfg_free_retrans_log_list(ACTIVITY_REPORT_NODE_T* nodes) {
    DeleteChain(nodes);
}

ACTIVITY_REPORT_NODE_T* cfg_get_retrans_log(unsigned offset, unsigned count) {
    ACTIVITY_REPORT_NODE_T* nodes = nullptr;
    ChainBuilder chain(nodes);
    ConfigStore().Read([&](Database& db) {
        // The limit comes before the offset, the reverse of the parameters. An offset of 20 and a
        // count of 10 give the 21st to the 30th oldest.
        Rows rows = db.Query("SELECT fields FROM retrans_log ORDER BY id LIMIT ? OFFSET ?", count, offset);
        while (rows.Next())
            chain.Add(NodeOf(FieldsFromJson(std::string(rows.Text(0)))));
    });
    return nodes;
}

int cfg_add_retrans_log(const ACTIVITY_REPORT_NODE_T& node) {
    return ConfigStore().Write([&](Database& db) {
        db.Run("INSERT INTO retrans_log (fields) VALUES (?)", FieldsToJson(FieldsOf(node)));
        // Runs in the transaction of the insert. After id 10001, all ids up to 1 go, which leaves
        // at most 10000 rows.
        db.Run("DELETE FROM retrans_log WHERE id <= ?", db.LastInsertedId() - kMaxRetransLogEntries);
    });
}

int cfg_clear_retrans_log() {
    return ConfigStore().Write([](Database& db) { db.Run("DELETE FROM retrans_log"); });
}

int cfg_add_retrans_log_to_json() {
    std::string reports;
    const int result = ConfigStore().Read([&](Database& db) {
        Rows rows = db.Query("SELECT fields FROM retrans_log ORDER BY id");
        while (rows.Next())
            reports.append(reports.empty() ? "" : ",").append(rows.Text(0));
    });
    const std::string path = std::string(kRetransLogFolder) + "ReTransLog.json";
    // After a failed read the file is not touched.
    return result == 0 && WriteFile(path, "[" + reports + "]", kOwnerOnly) ? 0 : -1;
}
