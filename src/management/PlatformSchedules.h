#pragma once

#include <optional>

#include "platform/json/JsonData.h"

/// Replaces the access schedules, holidays and door schedules of the file's source by those in the file (none when it
/// was no JSON object), and has the doors' modes worked out again. Returns 0; or -1, and then nothing has changed.
int OnHandleSchedule(const std::optional<JsonData>& file);
