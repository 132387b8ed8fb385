#pragma once

#include "common/items/Alarms.h"
#include "common/items/Inputs.h"
#include "common/items/Management.h"
#include "common/items/Relays.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/records/EventLog.h"
#include "doors/RelayControl.h"
#include "events/DoorHistoryControl.h"
#include "events/EventLogControl.h"
#include "events/ManagementReports.h"
#include "platform/config/DoorHistory.h"
#include "platform/config/DoorSchedules.h"
#include "platform/util/Text.h"
#include "support/DoorStation.h"

enum RelayIndex { kA, kB, kC, kD, kE, kF, kG, kH };
enum InputIndex { kDps1, kRex1, kDps2, kRex2, kDps3, kRex3, kDps4, kRex4, kAux1, kAux2, kAux3, kAux4 };

/// The running device, with the ways in which people and platforms work its doors.
class Doors : public DoorStation {
protected:
    using Settings = std::vector<std::pair<IntItem, int>>;

    static CRelayControl& Relays() { return *GetRelayControl(); }

    void Configure(const Settings& settings) {
        for (const auto& [item, value] : settings)
            item.Set(value);
        Announce();
        RestartTimeline();
    }

    /// The settings that switch an input on, without the emergency alarm that it raises by default.
    void EnableInput(int input, const Settings& more = {}) {
        item::kInputOpenMode[input].Set(1);
        item::kInputLocalEmergency[input].Set(0);
        Configure(more);
    }
    void Activate(int input) { SetInput(input + 1, 0); }
    void Deactivate(int input) { SetInput(input + 1, 1); }

    void Open(int relay) { Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY, relay); }
    void Api(ApiOrderMode mode, int relay, int state, int seconds = 0) {
        Receive(MSG_CTRL_DOORPHONE_TRIG_RELAY_BY_API, ApiOrderWord(mode, relay), ApiTimingWord(seconds, state));
    }
    /// One from the management platform; `event` tells its end from another's.
    void Emergency(bool open, std::string_view doors, int minutes = 0, std::string_view event = "fire") {
        Relays().TrigByEmergency(open, doors, "", "Warden", 1, false, minutes, false, "m-1", event);
        Settle();
    }

    /// Gives the door this one schedule for today, in place of all others, and waits until it is in force.
    void Schedule(int relay, DoorMode mode, const char* end = "23:00", bool manualTermination = false,
                  const char* begin = "08:00") {
        NORMAL_DOOR_SCHEDULE_T schedule{.DoorID = relay + 1,
                                        .Mode = mode,
                                        .SourceType = source::kFerd,
                                        .WeekDay = 1,
                                        .ManualTermination = manualTermination};
        CopyText(schedule.BeginTime, begin);
        CopyText(schedule.EndTime, end);
        ASSERT_EQ(cfg_del_schedule_by_source_type(source::kFerd, ScheduleKind::Normal), 0);
        ASSERT_EQ(cfg_add_normal_schedule_list(&schedule), 0);
        Receive(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
        Advance(500ms);
    }

    /// By the output's level and the configured contact, whatever the library believes.
    static bool IsUnlocked(int relay) {
        return board::Snapshot().relays[relay] != item::kRelayContactType[relay].Get();
    }

    /// As "name code relays result", with the reason behind it when there is one.
    static std::vector<std::string> History() {
        GetDoorHistoryControl()->Flush();
        std::vector<std::string> lines;
        for (const DoorHistoryRow& row : cfg_get_ic_history())
            lines.push_back(row.name + ' ' + row.code + ' ' + row.relays + (row.result ? " opened" : " refused") +
                            (row.antiPassback ? ' ' + std::to_string(row.antiPassback) : ""));
        return lines;
    }

    /// What the management client has been told after a while, as "type result failure relays".
    std::vector<std::string> Activities() {
        Advance(10s);
        std::vector<std::string> lines;
        for (const SentMessage& message : Sent(peer::kManagement, MSG_P2D_REPORT_ACTIVITY)) {
            const auto report = message.As<DCLIENT_REPORT_ACTIVITY_T>();
            lines.push_back(Format("%d %d %d %s", static_cast<int>(report.nType), static_cast<int>(report.nResponse),
                                   static_cast<int>(report.nFailDetailCode), report.szRelay));
        }
        return lines;
    }

    /// As "status:info".
    static std::vector<std::string> Events(EventLogType type) {
        std::vector<std::string> lines;
        GetEventLogControl()->Flush();
        for (const EVENT_LOG_RECORD_T& event : db_get_event_log()) {
            if (event.nType == static_cast<int>(type))
                lines.push_back(Format("%d:%s", event.nStatus, event.szInfo));
        }
        return lines;
    }
};
