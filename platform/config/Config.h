#pragma once

#include <string>

inline constexpr const char* kConfigDatabasePath = "/config/doorphone.db";

/// Opens the configuration database under the device root, creating a factory-fresh one when there is none.
/// Returns the empty text, or what is wrong.
[[nodiscard]] std::string cfg_open();

/// Changes that were not saved are lost.
void cfg_close();

/// Erases every item and record, leaving a factory-fresh store; the caller then reboots. Returns 0; 1 when the
/// records are gone but something stayed, traces in the file or items read before; -1 when nothing was erased. What
/// stayed is logged.
int cfg_reset_to_factory();
