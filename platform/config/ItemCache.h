#pragma once

/// Replaces the items in memory, unsaved changes too, by those in the database. The run-time status stays.
/// Returns 0 or -1.
int ReloadItems();

/// Forgets every item in memory.
void ForgetItems();
