#pragma once

#include <string_view>

/// Returns 0 when the file at this device path begins like a WAV file, else -1.
int kt_check_ringfile(std::string_view path);
