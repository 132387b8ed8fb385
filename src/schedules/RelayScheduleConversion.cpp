#include "schedules/RelayScheduleConversion.h"

#include <list>

#include "doors/RelayControl.h"
#include "platform/config/DoorSchedules.h"
#include "platform/util/Text.h"

namespace {

constexpr std::string_view kEveryDay = "0123456";

/// Adds a copy of `record` with the schedule's times for each of the week days.
template <class Record>
void AddForEachDay(Record*& head, Record record, const RELAY_SCHEDULE_T& schedule, std::string_view weekDays) {
    const auto [begin, end] = schedule.Times();
    CopyText(record.BeginTime, begin);
    CopyText(record.EndTime, ToMinuteEndTime(end));
    ChainBuilder chain(head);
    for (const char day : weekDays)
        chain.Add(record).WeekDay = day - '0';
}

/// The door schedules of one door, while they are being built.
class Conversion {
public:
    explicit Conversion(int doorId)
        : m_doorId(doorId),
          m_mode(GetRelayControl()->GetRelayScheduleActivationEnable(doorId - 1) ? DoorMode::FirstCredentialIn
                                                                                 : DoorMode::HoldOpen),
          m_manualTermination(GetRelayControl()->GetRelayScheduleTerminationEnable(doorId - 1)) {}
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    ~Conversion() {
        free_normal_schedule(&m_normal);
        free_one_time_runs_schedule(&m_routine);
    }

    void Add(const RELAY_SCHEDULE_T& schedule) {
        if (const auto [begin, end] = schedule.Times(); begin == "00:00" && end == "00:00")
            return;
        if (schedule.type == AccessScheduleType::Date)
            AddRoutine(schedule);
        else if (schedule.type == AccessScheduleType::Weekly)
            AddNormal(schedule, schedule.weekDays);
        else if (schedule.type == AccessScheduleType::Daily)
            AddNormal(schedule, kEveryDay);
    }

    ConvertedDoorSchedules Converted() const { return {m_normal, m_routine}; }

private:
    void AddNormal(const RELAY_SCHEDULE_T& schedule, std::string_view weekDays) {
        const NORMAL_DOOR_SCHEDULE_T record{
            .DoorID = m_doorId, .Mode = m_mode, .SourceType = source::kLocal, .ManualTermination = m_manualTermination};
        if (schedule.times != "-")
            AddForEachDay(m_normal, record, schedule, weekDays);
    }

    void AddRoutine(const RELAY_SCHEDULE_T& schedule) {
        ONE_TIME_RUNS_DOOR_SCHEDULE_T& routine = ChainBuilder(m_routine).Add(
            {.DoorID = m_doorId, .SourceType = source::kLocal, .Kind = ScheduleKind::Routine});
        CopyText(routine.Name, schedule.name);
        ONE_TIME_RUNS_DATE_T& dates = ChainBuilder(routine.pDates).Add();
        CopyText(dates.BeginDate, schedule.Dates().start);
        CopyText(dates.EndDate, schedule.Dates().end);
        AddForEachDay(routine.pTimes, {.Mode = m_mode, .ManualTermination = m_manualTermination}, schedule,
                      schedule.weekDays);
    }

    const int m_doorId;
    const DoorMode m_mode;
    const bool m_manualTermination;
    NORMAL_DOOR_SCHEDULE_T* m_normal = nullptr;
    ONE_TIME_RUNS_DOOR_SCHEDULE_T* m_routine = nullptr;
};

}  // namespace

bool TransOldData(const std::vector<DoorRelaySchedules>& doors) {
    std::list<Conversion> conversions;
    std::vector<ConvertedDoorSchedules> converted;
    for (const auto& [doorId, schedules] : doors) {
        Conversion& conversion = conversions.emplace_back(doorId);
        for (const RELAY_SCHEDULE_T& schedule : schedules)
            conversion.Add(schedule);
        converted.push_back(conversion.Converted());
    }
    return cfg_store_converted_schedules(converted) == 0;
}

std::string ToMinuteEndTime(std::string_view time) {
    const std::optional<int> minute = MinuteOfDay(time);
    return minute ? kt_get_timestring2((*minute + 1) * kSecondsPerMinute - 1, TimeText::Time) : std::string(time);
}
