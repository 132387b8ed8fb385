#pragma once

#include <optional>
#include <vector>

#include "platform/config/Database.h"
#include "platform/config/Users.h"

// For the record stores that read or change users within a transaction of their own.

enum class Duplicates;

/// Stores one user with its credentials, brought to their form by the credential rule, and returns its id. Throws
/// `RecordRefused` for a record that the rule refuses, before anything is written.
int InsertUser(Database& db, const USER_DATA_T& user, Duplicates duplicates);

/// Null when there is no such user.
UserList LoadUser(Database& db, int id);

namespace pugi {
class xml_node;
}

/// The users of a <UserData> element, as docs/formats.md describes them. Nothing, after a log line, when one is faulty.
std::optional<std::vector<UserList>> ReadUsers(pugi::xml_node root);

/// Stores the users, each in place of the one with the same personnel id and source.
void ReplaceUsers(Database& db, const std::vector<UserList>& users);

/// Where local users share a code of one kind, it stays with the user who had it first.
void DeleteDuplicateLocalCodes(Database& db);
