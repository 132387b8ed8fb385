#include "events/DoorHistoryControl.h"
#include "events/EventLogControl.h"
#include "host/Commands.h"
#include "host/Report.h"
#include "host/Station.h"
#include "platform/config/DoorHistory.h"
#include "platform/util/Text.h"

namespace {

/// " name=value" on one line, whatever the value holds; nothing for an empty value.
std::string Field(std::string_view name, std::string_view value) {
    if (value.empty())
        return "";
    const std::string shown = Printable(value);
    return " " + std::string(name) + "=" + (Contains(shown, ' ') ? '"' + shown + '"' : shown);
}

}  // namespace

void PrintHistory(Console& console, Words& words) {
    words.ExpectEnd();
    console.GetStation().CatchUp();
    GetDoorHistoryControl()->Flush();
    for (const DoorHistoryRow& row : cfg_get_ic_history()) {
        console.Print(Format("history %s %s %s type=%d", row.date.c_str(), row.time.c_str(),
                             row.result != 0 ? "opened" : "refused", row.type) +
                      Field("name", row.name) + Field("id", row.perId) + Field("code", row.code) +
                      Field("relays", row.relays) +
                      Field("failure", row.failure != 0 ? std::to_string(row.failure) : ""));
    }
}

void PrintEvents(Console& console, Words& words) {
    words.ExpectEnd();
    console.GetStation().CatchUp();
    GetEventLogControl()->Flush();
    for (const EVENT_LOG_RECORD_T& entry : db_get_event_log()) {
        const char* type = EventLogControl::GetEventLogType(static_cast<EventLogType>(entry.nType));
        console.Print(Format("event %s %s %s status=%d", entry.szDate, entry.szTime, type, entry.nStatus) +
                      Field("info", TextOf(entry.szInfo)));
    }
}
