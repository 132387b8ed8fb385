#pragma once

#include <string_view>

/// Packs the users and their schedules, and queues the archive for upload to a URL such as "tftp://server/folder".
/// Returns 0 or -1. The platform learns of the backup only through the uploaded file.
int OnHandleDataBackup(std::string_view url);

/// Writes the users with their cards and schedules to a device path. Returns -1 when there are none, and on failure.
int ExportUserDataXml(std::string_view path);
