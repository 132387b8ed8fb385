#pragma once

#include <array>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "common/Limits.h"
#include "common/Lock.h"
#include "platform/config/Schedules.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"
#include "schedules/DoorScheduleTimeTool.h"

/// The parts of an access schedule that a relay's timetable uses, in the forms of `NEW_DOOR_SCHEDULE_T`.
struct RELAY_SCHEDULE_T {
    AccessScheduleType type = AccessScheduleType::Date;
    std::string name;
    std::string dates;
    std::string weekDays;
    std::string times;

    DateRange Dates() const;
    /// The begin and the end; empty where the text has none.
    std::pair<std::string, std::string> Times() const;
};

/// The older form of door timetables: for each relay a local and a cloud list of access schedules. The local lists
/// are converted into door schedules once; the cloud lists hold doors open while the cloud has sent no door schedule.
/// Any thread may call it, also while holding the relay lock.
class CRelaySchedule : public Singleton<CRelaySchedule> {
public:
    using List = std::vector<RELAY_SCHEDULE_T>;

    /// Loads the lists and, on a device that has not done so yet, starts the conversion.
    void Start();

    /// Reloads the switches, and the lists whose ids have changed.
    void ReloadCfg();
    // These pick up changes to the stored schedules themselves.
    void ReloadSchedule();
    void ReloadCloudSchedule();

    // False for an output that is not used as a door.
    bool GetRelayScheduleEnable(int relay) const;
    bool GetCloudRelayScheduleEnable(int relay) const;

    /// 0 when now lies in one of the relay's schedules and today is no holiday, else -1. Ask for the switch first: a
    /// relay that is no door gives 0 as well.
    int CheckRelaySchedule(int relay, bool cloud) const;

    // 0 when the schedule holds at that time, else -1.
    static int CheckRelayScheduleDate(const RELAY_SCHEDULE_T& schedule, const LocalMoment& now);
    static int CheckRelayScheduleWeek(const RELAY_SCHEDULE_T& schedule, const LocalMoment& now);
    static int CheckRelayScheduleTime(const RELAY_SCHEDULE_T& schedule, const LocalMoment& now);

private:
    struct Timetable {
        std::atomic<bool> enabled = false;
        std::string ids;  ///< As last loaded: "1/3/".
        List schedules;
    };
    using Timetables = std::array<Timetable, kRelayCount>;

    Timetables& TimetablesOf(int source) { return source == source::kLocal ? m_local : m_cloud; }
    void ReloadIfChanged(int relay, int source, const std::string& ids);
    void ReloadAll(int source);
    void ReloadRelaySchedule(int relay, int source);

    void OnThreadTransOldDataRun();
    List LocalSchedules(int relay) const;

    CLock m_reloadLock;    ///< Keeps reloads apart, and guards the ids. It is taken before `m_lock`.
    mutable CLock m_lock;  ///< Guards the schedule lists.
    Timetables m_local;
    Timetables m_cloud;
    Worker m_conversion;
};

inline CRelaySchedule* GetRelayScheduleInstance() {
    return CRelaySchedule::GetInstance();
}
