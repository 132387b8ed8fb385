#include "management/PlatformSchedules.h"

#include <ranges>

#include "common/Message.h"
#include "common/messages/Door.h"
#include "platform/config/DoorSchedules.h"
#include "platform/json/JsonData.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

// Except for holidays, every list is stored last entry first. That order decides between schedules that overlap.

namespace {

using std::views::reverse;

constexpr int kSecurityRelayType = 1;
constexpr int kSecurityRelayDoorOffset = 10;
constexpr size_t kMaxWeekDays = 11;
/// Of a segment whose week day is no number, such as "x" or none, rather than Sunday.
constexpr int kNoWeekDay = -1;

/// The "Type" of an entry of a normal door schedule, and of a one-time-runs one.
enum NormalEntryType { kRoutineEntry = 0, kWeeklyEntry = 1 };
enum OneTimeEntryType { kOnWeekDays = 1, kOnEveryDay = 2 };

/// The objects of an array that should not be empty.
std::vector<JsonData> Elements(const JsonData& parent, const char* key, const char* complaint) {
    std::vector<JsonData> elements = parent.GetArrayObject(key);
    if (elements.empty())
        kt_log_err("[%s-%s-%d]%s\n", KT_HERE, complaint);
    return elements;
}

/// Reads "begin-end", where both are made of these characters.
template <size_t N>
void ReadRange(std::string_view text, std::string_view characters, char (&begin)[N], char (&end)[N]) {
    const auto leadingRun = [&](std::string_view part) { return part.substr(0, part.find_first_not_of(characters)); };
    const std::string_view first = leadingRun(text);
    CopyText(begin, first);
    if (!first.empty() && text.substr(first.size()).starts_with('-'))
        CopyText(end, leadingRun(text.substr(first.size() + 1)));
}

NEW_DOOR_SCHEDULE_T GetScheduleFromJsonData(const JsonData& element, int source) {
    NEW_DOOR_SCHEDULE_T schedule{};
    schedule.ID = element.GetInt("ID");
    schedule.SourceType = source;
    schedule.Type = static_cast<AccessScheduleType>(element.GetInt("Type"));
    schedule.HolidayExemption = element.GetInt("HolidayExemption");
    CopyText(schedule.Name, element.GetText("Name"));
    CopyText(schedule.Date, element.GetText("Date"));
    CopyText(schedule.Weekly, element.GetText("Weekly"));
    CopyText(schedule.Daily, element.GetText("Daily"));
    return schedule;
}

void GetHolidayFromJsonData(const JsonData& element, int source, ChainBuilder<HOLIDAY_DATA_T>& holidays) {
    HOLIDAY_DATA_T holiday{};
    holiday.SourceType = source;
    holiday.RepeatByYear = element.GetInt("RepeatByYear");
    CopyText(holiday.Name, element.GetText("Name"));
    CopyText(holiday.CompanyUUID, element.GetText("CompanyUUID"));

    const std::string_view hours = element.GetText("WorkTime");
    const size_t dash = hours.find('-');
    holiday.WorkTime = !hours.empty();
    CopyText(holiday.WorkBegin, hours.substr(0, dash));
    CopyText(holiday.WorkEnd, dash == std::string_view::npos ? "" : hours.substr(dash + 1));

    for (const JsonData& slot : Elements(element, "DateSlot", " DateSlot is empty")) {
        CopyText(holiday.Begin, slot.GetText("Begin"));
        CopyText(holiday.End, slot.GetText("End"));
        holidays.Add(holiday);
    }
}

int DoorId(const JsonData& door) {
    const bool isSecurityRelay = door.GetInt("RelayType") == kSecurityRelayType;
    return static_cast<int>(int64_t{door.GetInt("RelayIndex")} + (isSecurityRelay ? kSecurityRelayDoorOffset : 0));
}

template <class Segment>
Segment SegmentWithMode(const JsonData& entry) {
    Segment segment{};
    segment.Mode = static_cast<DoorMode>(entry.GetInt("Mode"));
    segment.ManualTermination = entry.GetInt("AllowManualTermination") == 1;
    return segment;
}

/// Adds the segment for each week day of the entry, with the entry's times.
template <class Segment>
void AddForWeekDays(const JsonData& entry, Segment segment, ChainBuilder<Segment>& segments) {
    ReadRange(entry.GetText("Daily"), "0123456789:", segment.BeginTime, segment.EndTime);
    for (const char day : entry.GetText("Weekly").substr(0, kMaxWeekDays) | reverse) {
        segment.WeekDay = day - '0';
        segments.Add(segment);
    }
}

void ReadRoutine(const JsonData& entry, ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule) {
    schedule.Kind = ScheduleKind::Routine;
    ONE_TIME_RUNS_DATE_T& dates = ChainBuilder(schedule.pDates).Add();
    ReadRange(entry.GetText("Date"), "0123456789", dates.BeginDate, dates.EndDate);
    ChainBuilder times(schedule.pTimes);
    AddForWeekDays(entry, SegmentWithMode<ONE_TIME_RUNS_TIME_T>(entry), times);
}

void ReadOneTimeRuns(const JsonData& entry, ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule) {
    const int type = entry.GetInt("Type");
    schedule.Kind = ScheduleKind::OneTimeRuns;
    schedule.EveryDay = type != kOnWeekDays;
    CopyText(schedule.Name, entry.GetText("Name"));

    const auto dateElements = Elements(entry, "Date", " OneTimerunsDoorSchedule date list is empty.");
    ChainBuilder dates(schedule.pDates);
    for (const JsonData& element : dateElements | reverse) {
        ONE_TIME_RUNS_DATE_T& date = dates.Add();
        CopyText(date.BeginDate, element.GetText("DateStart"));
        CopyText(date.EndDate, element.GetText("DateEnd"));
    }

    const auto timeElements = Elements(entry, "Time", " OneTimerunsDoorSchedule time list is empty.");
    ChainBuilder times(schedule.pTimes);
    for (const JsonData& element : timeElements | reverse) {
        ONE_TIME_RUNS_TIME_T& time = times.Add(SegmentWithMode<ONE_TIME_RUNS_TIME_T>(element));
        time.WeekDay = type == kOnEveryDay ? 0 : ParseDigits(element.GetText("Weekly")).value_or(kNoWeekDay);
        CopyText(time.BeginTime, element.GetText("TimeStart"));
        CopyText(time.EndTime, element.GetText("TimeEnd"));
    }
}

/// Collects the door schedules of one source.
class DoorScheduleReader {
public:
    explicit DoorScheduleReader(int source) : m_source(source) {}

    void AddNormalDoorScheduleFromJsonData(const JsonData& door) {
        const auto entries = Entries(door);
        for (const JsonData& entry : entries | reverse) {
            if (const int type = entry.GetInt("Type"); type == kWeeklyEntry)
                AddWeekly(entry, DoorId(door));
            else if (type == kRoutineEntry)
                ReadRoutine(entry, AddDated(door));
            else
                kt_log_err("[%s-%s-%d], door %d has a schedule entry of type %d, which is not known: it is left out.\n",
                           KT_HERE, DoorId(door), type);
        }
    }

    void AddOneTimeRunsScheduleFromJsonData(const JsonData& door) {
        const auto entries = Entries(door);
        for (const JsonData& entry : entries | reverse)
            ReadOneTimeRuns(entry, AddDated(door));
    }

    /// Hands over the chains. Call it once, at the end.
    void MoveInto(ScheduleSet& schedules) {
        schedules.normal.reset(m_firstWeekly);
        schedules.oneTimeRuns.reset(m_firstDated);
    }

private:
    static std::vector<JsonData> Entries(const JsonData& door) {
        return Elements(door, "ScheduleList", " ScheduleList is empty");
    }

    void AddWeekly(const JsonData& entry, int doorId) {
        auto segment = SegmentWithMode<NORMAL_DOOR_SCHEDULE_T>(entry);
        segment.DoorID = doorId;
        segment.SourceType = m_source;
        AddForWeekDays(entry, segment, m_weekly);
    }

    ONE_TIME_RUNS_DOOR_SCHEDULE_T& AddDated(const JsonData& door) {
        ONE_TIME_RUNS_DOOR_SCHEDULE_T& schedule = m_dated.Add();
        schedule.DoorID = DoorId(door);
        schedule.SourceType = m_source;
        return schedule;
    }

    const int m_source;
    NORMAL_DOOR_SCHEDULE_T* m_firstWeekly = nullptr;
    ONE_TIME_RUNS_DOOR_SCHEDULE_T* m_firstDated = nullptr;
    ChainBuilder<NORMAL_DOOR_SCHEDULE_T> m_weekly{m_firstWeekly};
    ChainBuilder<ONE_TIME_RUNS_DOOR_SCHEDULE_T> m_dated{m_firstDated};
};

ScheduleList ReadAccessSchedules(const JsonData& file, int source) {
    const auto elements = Elements(file, "Schedule", "  Schedule list is empty.");
    NEW_DOOR_SCHEDULE_T* schedules = nullptr;
    ChainBuilder chain(schedules);
    for (const JsonData& element : elements | reverse)
        chain.Add(GetScheduleFromJsonData(element, source));
    return ScheduleList(schedules);
}

HolidayList ReadHolidays(const JsonData& file, int source) {
    HOLIDAY_DATA_T* holidays = nullptr;
    ChainBuilder chain(holidays);
    for (const JsonData& element : Elements(file, "Holiday", "  Holiday list is empty."))
        GetHolidayFromJsonData(element, source, chain);
    return HolidayList(holidays);
}

ScheduleSet ReadSchedules(const JsonData& file, int source) {
    ScheduleSet schedules;
    schedules.access = ReadAccessSchedules(file, source);
    schedules.holidays = ReadHolidays(file, source);

    DoorScheduleReader doors(source);
    for (const JsonData& door : Elements(file, "NormalDoorSchedule", ", Normal door schedule list is empty."))
        doors.AddNormalDoorScheduleFromJsonData(door);
    for (const JsonData& door : Elements(file, "OneTimeRunsDoorSchedule", ", One time runs schedule list is empty."))
        doors.AddOneTimeRunsScheduleFromJsonData(door);
    doors.MoveInto(schedules);
    return schedules;
}

}  // namespace

int OnHandleSchedule(const std::optional<JsonData>& file) {
    if (!file) {
        kt_log_err("[%s-%s-%d], Schedule json file parse failed.\n", KT_HERE);
        return -1;
    }
    // An absent number reads as the local source, whose schedules no platform may replace.
    const int source = file->GetInt("UserType");
    if (source < 0) {
        kt_log_err("[%s-%s-%d], Schedule json file has no UserType.\n", KT_HERE);
        return -1;
    }

    const ScheduleSet schedules = ReadSchedules(*file, source);
    // A list that is there in another form would read as one without its schedules.
    if (file->PassedOverRecords()) {
        kt_log_err("[%s-%s-%d], Schedule json file has a list or an entry that is no JSON object.\n", KT_HERE);
        return -1;
    }
    const bool stored = cfg_replace_schedules(source, schedules) == 0;
    if (!stored)
        kt_log_err("[%s-%s-%d], cfg_replace_schedules failed.\n", KT_HERE);
    PostToLoop(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
    return stored ? 0 : -1;
}
