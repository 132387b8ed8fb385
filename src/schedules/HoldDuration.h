#pragma once

#include <string_view>

#include "schedules/DoorScheduleStatus.h"

/// For an evaluated door that its schedule holds open, works out until when: adjoining and overlapping holds are
/// chained, up to the end of next week, and whatever outranks them cuts them short.
void OnCheckDurationTime(DoorScheduleStatus& work, std::string_view today);
