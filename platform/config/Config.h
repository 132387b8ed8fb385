#pragma once

#include <string>

inline constexpr const char* kConfigDatabasePath = "/config/doorphone.db";

/// Opens the configuration database under the device root, creating a factory-fresh one when there is none.
/// Returns the empty text, or what is wrong.
[[nodiscard]] std::string cfg_open();

/// Changes that were not saved are lost.
void cfg_close();

/// Erases every item and record, leaving a factory-fresh store. Returns 0 or -1; the caller then reboots.
int cfg_reset_to_factory();
