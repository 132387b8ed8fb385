#include "schedules/RelaySchedule.h"

#include <algorithm>

#include "access/UserControl.h"
#include "common/Message.h"
#include "common/items/Relays.h"
#include "common/items/Schedules.h"
#include "common/messages/Door.h"
#include "doors/DoorLock.h"
#include "doors/RelayControl.h"
#include "platform/device/Device.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "schedules/RelayScheduleConversion.h"

namespace {

/// A relay schedule holds its door open while it holds.
constexpr WindowEffect kHoldsOpen = WindowEffect::LetsIn;

constexpr const char* kConversionMarker = "/config/Door/Key/doorschedule.trans.flag";

TextItem IdsItem(int relay, int sourceType) {
    return (sourceType == source::kLocal ? item::kLocalRelayScheduleIds : item::kCloudRelayScheduleIds)[relay];
}

bool IsDoor(int relay) {
    return IsRelayIndex(relay) && (relay < kDoorRelayCount || GetRelayControl()->IsDoor(relay));
}

const NEW_DOOR_SCHEDULE_T* FindSchedule(const ScheduleList& stored, std::string_view id) {
    if (!IsDigits(id)) {
        kt_log_err("%s: %d, pszParam = %s, pszParam is not digit. \n", __FILE_NAME__, __LINE__,
                   std::string(id).c_str());
        return nullptr;
    }
    const Linked schedules(stored);
    const auto found = std::ranges::find(schedules, ToInt(id), &NEW_DOOR_SCHEDULE_T::ID);
    return found == schedules.end() ? nullptr : &*found;
}

bool Holds(const RELAY_SCHEDULE_T& schedule, const LocalMoment& now) {
    switch (schedule.type) {
    case AccessScheduleType::Date:
        return CRelaySchedule::CheckRelayScheduleDate(schedule, now) == 0;
    case AccessScheduleType::Weekly:
        return CRelaySchedule::CheckRelayScheduleWeek(schedule, now) == 0;
    case AccessScheduleType::Daily:
        return CRelaySchedule::CheckRelayScheduleTime(schedule, now) == 0;
    default:
        return false;
    }
}

}  // namespace

DateRange RELAY_SCHEDULE_T::Dates() const {
    int v[6] = {};
    std::ignore = sscanf(dates.c_str(), "%4d%2d%2d-%4d%2d%2d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    return {Format("%04d-%02d-%02d", v[0], v[1], v[2]), Format("%04d-%02d-%02d", v[3], v[4], v[5])};
}

std::pair<std::string, std::string> RELAY_SCHEDULE_T::Times() const {
    char begin[12] = {};
    char end[12] = {};
    std::ignore = sscanf(times.c_str(), "%11[0-9:]-%11[0-9:]", begin, end);
    return {begin, end};
}

void CRelaySchedule::Start() {
    ReloadCfg();
    if (!FileExists(kConversionMarker))
        m_conversion.Start("ScheduleConvert", [this] { OnThreadTransOldDataRun(); });
}

void CRelaySchedule::ReloadCfg() {
    const AutoLock guard(m_reloadLock);
    for (int relay = 0; relay < kRelayCount; ++relay) {
        m_local[relay].enabled = item::kLocalRelayScheduleEnabled[relay].IsOn();
        m_cloud[relay].enabled = item::kCloudRelayScheduleEnabled[relay].IsOn();
        for (const int sourceType : {source::kLocal, source::kCloud})
            ReloadIfChanged(relay, sourceType, IdsItem(relay, sourceType).Get());
    }
}

void CRelaySchedule::ReloadIfChanged(int relay, int source, const std::string& ids) {
    if (std::exchange(TimetablesOf(source)[relay].ids, ids) != ids)
        ReloadRelaySchedule(relay, source);
}

void CRelaySchedule::ReloadSchedule() {
    ReloadAll(source::kLocal);
}

void CRelaySchedule::ReloadCloudSchedule() {
    ReloadAll(source::kCloud);
}

void CRelaySchedule::ReloadAll(int source) {
    const AutoLock guard(m_reloadLock);
    for (int relay = 0; relay < kRelayCount; ++relay)
        ReloadRelaySchedule(relay, source);
}

void CRelaySchedule::ReloadRelaySchedule(int relay, int source) {
    const ScheduleList stored(cfg_get_schedule_list_by_source(source));
    if (!stored)
        kt_log_info("%s-%d psScheduleHeader is null", __func__, __LINE__);

    Timetable& timetable = TimetablesOf(source)[relay];
    List schedules;
    std::string foundIds;
    for (const std::string_view id : Split(timetable.ids, "/")) {
        if (const NEW_DOOR_SCHEDULE_T* found = FindSchedule(stored, id)) {
            schedules.push_back({found->Type, found->Name, found->Date, found->Weekly, found->Daily});
            foundIds += Format("%d/", found->ID);
        }
    }
    // Writing the same ids back could undo a change of the item that has not been announced yet. Those dropped are
    // saved at once, so that the ids that another process saves later take the place of these.
    if (std::exchange(timetable.ids, foundIds) != foundIds) {
        IdsItem(relay, source).Set(foundIds);
        SaveDoorSettingsInBackground();
    }

    const AutoLock guard(m_lock);
    timetable.schedules = std::move(schedules);
}

bool CRelaySchedule::GetRelayScheduleEnable(int relay) const {
    return IsDoor(relay) && m_local[relay].enabled;
}

bool CRelaySchedule::GetCloudRelayScheduleEnable(int relay) const {
    return IsDoor(relay) && m_cloud[relay].enabled;
}

int CRelaySchedule::CheckRelaySchedule(int relay, bool cloud) const {
    if (!IsRelayIndex(relay))
        kt_log_info("(%s-%s-%d): Unknown RelayId=%d", KT_HERE, relay);
    if (!IsDoor(relay))
        return 0;
    const LocalMoment now = LocalMoment::Now();
    const AutoLock guard(m_lock);
    const bool holds = std::ranges::any_of((cloud ? m_cloud : m_local)[relay].schedules,
                                           [&](const RELAY_SCHEDULE_T& schedule) { return Holds(schedule, now); });
    return holds && !GetUserControl()->CheckInHoliday({}, false) ? 0 : -1;
}

int CRelaySchedule::CheckRelayScheduleTime(const RELAY_SCHEDULE_T& schedule, const LocalMoment& now) {
    const auto [begin, end] = schedule.Times();
    return schedule.times.empty() || IsWithinMinutes(begin, end, now, kHoldsOpen) ? 0 : -1;
}

int CRelaySchedule::CheckRelayScheduleWeek(const RELAY_SCHEDULE_T& schedule, const LocalMoment& now) {
    if (schedule.weekDays.empty())
        return 0;
    return ListsWeekDay(schedule.weekDays, now.Parsed().wday) ? CheckRelayScheduleTime(schedule, now) : -1;
}

int CRelaySchedule::CheckRelayScheduleDate(const RELAY_SCHEDULE_T& schedule, const LocalMoment& now) {
    const DateRange range = schedule.Dates();
    if (!IsWithinDates(range.start, range.end, now, kHoldsOpen) || CheckRelayScheduleWeek(schedule, now) != 0)
        return -1;
    return CheckRelayScheduleTime(schedule, now);
}

void CRelaySchedule::OnThreadTransOldDataRun() {
    std::vector<DoorRelaySchedules> doors;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (m_local[relay].enabled)
            doors.push_back({relay + 1, LocalSchedules(relay)});
    }
    // The store knows whether they were converted: the mark only spares the next start a look.
    if (TransOldData(doors) && TouchFile(kConversionMarker))
        kt_log_info("[%s-%s-%d]: File created successfully: %s ", KT_HERE, kConversionMarker);
    else
        kt_log_err("[%s-%s-%d]: Failed to create file: %s ", KT_HERE, kConversionMarker);
    kt_log_err("%s-%s-%d: trans doorschedule old date finish\n", KT_HERE);
    PostToLoop(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
}

CRelaySchedule::List CRelaySchedule::LocalSchedules(int relay) const {
    const AutoLock guard(m_lock);
    return m_local[relay].schedules;
}
