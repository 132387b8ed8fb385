#pragma once

#include "platform/config/Database.h"
#include "platform/config/Users.h"

// For the record stores that read or change users within a transaction of their own.

/// Stores one user with its credentials, and returns its id.
int InsertUser(Database& db, const USER_DATA_T& user);

/// Null when there is no such user.
UserList LoadUser(Database& db, int id);
