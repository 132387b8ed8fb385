#include "common/records/DoorHistory.h"

#include "platform/util/Clock.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

void DOOR_HISTORY_DATA_T::TerminateTexts() {
    Terminate(Name, Code, Date, Time, Week, PerID, Relays);
}

DOOR_HISTORY_DATA_T NewDoorHistory(OPEN_DOOR_TYPE_E type, bool opened, std::string_view name, std::string_view code) {
    DOOR_HISTORY_DATA_T entry{.Type = type, .Result = opened};
    const int64_t now = Clock::WallSeconds();
    CopyText(entry.Name, name);
    CopyText(entry.Code, code);
    CopyText(entry.Date, kt_get_timestring2(now, TimeText::Date));
    CopyText(entry.Time, kt_get_timestring2(now, TimeText::Time));
    CopyText(entry.Week, "sun");
    return entry;
}
