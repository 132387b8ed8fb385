#pragma once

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
void DeleteDoorHistory(Database& db);
