#pragma once

#include <string_view>

// Any thread may call these. Each is one transaction and returns 0 or -1.

/// Imports all users of a file at a device path, or none. A user takes the place of the one with the same personnel id
/// and source. The format is in docs/formats.md.
int cfg_import_user_xml(std::string_view path);

/// Where local users share a code of one kind, it stays with the user who had it first, for whom it opens anyway.
int cfg_delete_duplicate_door_key();
