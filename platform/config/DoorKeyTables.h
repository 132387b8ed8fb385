#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/config/Database.h"
#include "platform/config/DoorKeys.h"

// For the record stores that read or change the older keys within a transaction of their own.

namespace pugi {
class xml_node;
}

enum class KeyListId { Cards = 0, Pins = 1 };

/// Stores a key as it is, without looking for its code or making a user of it, and returns its id. The store chooses
/// the id unless one is given.
int InsertDoorKey(Database& db, KeyListId list, const DOOR_KEY_T& key, std::optional<int> id = std::nullopt);

/// The keys of which no credential has been made.
std::vector<DOOR_KEY_T> LoadUnconvertedKeys(Database& db, KeyListId list);

/// Reads a <Key> element as docs/formats.md describes it. Nothing, after a log line, for a faulty one.
std::optional<DOOR_KEY_T> ReadDoorKey(const pugi::xml_node& element);

/// The keys of a <KeyData> element, of the file at a device path, or of a file's text read from that path. Nothing when
/// the file or any of them is faulty.
std::optional<std::vector<DOOR_KEY_T>> ReadKeys(pugi::xml_node root);
std::optional<std::vector<DOOR_KEY_T>> ReadKeyFile(std::string_view path);
std::optional<std::vector<DOOR_KEY_T>> ReadKeyText(std::string_view text, std::string_view path);

/// Deletes the device's own cards; a platform's stay.
void DeleteLocalCards(Database& db);
/// Adds cards after the ones there. Of two with one code, the earlier holds. Returns 0, or `kKeyListFull`.
int AddCards(Database& db, const std::vector<DOOR_KEY_T>& cards);

/// The key's days as digits, "0" for Sunday, in ascending order.
std::string WeekDayDigits(const DOOR_KEY_T& key);
