#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/config/Database.h"
#include "platform/config/DoorHistory.h"

// For the record stores that change the door history within a transaction of their own.

namespace pugi {
class xml_node;
}

/// The entries of a <Record> element, as docs/formats.md describes them.
std::vector<DoorHistoryRow> ReadDoorHistory(pugi::xml_node root);

/// Adds the rows after the ones there, and drops the oldest beyond the limit.
void InsertDoorHistory(Database& db, std::span<const DoorHistoryRow> rows);
/// Adds the rows after the ones there, and drops none.
void AppendDoorHistory(Database& db, std::span<const DoorHistoryRow> rows);
/// Drops the oldest rows beyond the limit.
void TrimDoorHistory(Database& db);
void DeleteDoorHistory(Database& db);
/// The id of the newest entry, 0 when there is none. Ids only grow while entries are added.
int64_t LastDoorHistoryId(Database& db);

/// For a change that replaces the history up to an entry and keeps the ones that came after it: takes the entries
/// after `last` out of the history, which is then empty, until `PutBackDoorHistorySetAside` adds them after the
/// entries that came meanwhile, in the same transaction. That returns the id of the last entry before them.
void SetAsideDoorHistoryAfter(Database& db, int64_t last);
int64_t PutBackDoorHistorySetAside(Database& db);
