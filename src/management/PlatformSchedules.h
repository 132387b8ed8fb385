#pragma once

#include <string_view>

/// Replaces the access schedules, holidays and door schedules of the file's source by those in the file, and has the
/// doors' modes worked out again. Returns 0; or -1, and then nothing has changed.
int OnHandleSchedule(std::string_view path);
