#pragma once

/// Exists on a device whose settings have the present layout.
inline constexpr const char* kConfigMigratedMarker = "/data/OLD_CONFIG_COMPAT";

/// Moves the settings of older firmware to the present layout, unless the marker says that this has been done.
/// A power cut at any point leaves the next start to finish the job.
void MigrateOldConfigOnce();
