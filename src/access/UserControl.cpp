#include "access/UserControl.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "access/AccessTimes.h"
#include "access/Credentials.h"
#include "doors/RelayControl.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

/// Reads "3-12;7-1;". A later item replaces an earlier one with the same id. An item whose id has more to it than
/// digits ("3x") names no schedule, rather than the one of its leading digits.
std::map<int, std::string> RelaysBySchedule(std::string_view scheduleRelay) {
    std::map<int, std::string> relaysById;
    for (const std::string_view entry : Split(scheduleRelay, ";")) {
        const size_t dash = entry.find('-');
        const std::optional<int> id = ParseDigits(entry.substr(0, dash));
        if (!id) {
            kt_log_err("[%s-%s-%d] no schedule id in %s", KT_HERE, std::string(entry).c_str());
            continue;
        }
        relaysById[*id] = dash == std::string_view::npos ? std::string_view() : entry.substr(dash + 1);
    }
    return relaysById;
}

std::string GetTrigRelay(std::string_view digits) {
    return SelectRelays(digits, [](int) { return true; });
}

}  // namespace

KeyList UserControl::GetDoorKeyByCode(std::string_view code, CredentialKind kind) const {
    return KeyList(code.empty() ? nullptr : cfg_get_doorkeys_by_code(kind, code));
}

UserList UserControl::GetUserById(int id) const {
    return UserList(id < 0 ? nullptr : cfg_get_user_by_id(id));
}

KeyList UserControl::DeepCopyPrivateICKeyList(const NEW_DOOR_KEY_T* source) {
    if (!source)
        kt_log_err("[%s-%s-%d]: pSrcKey is null, DeepCopyPrivateICKeyList failed", KT_HERE);
    NEW_DOOR_KEY_T* head = nullptr;
    ChainBuilder copies(head);
    for (const NEW_DOOR_KEY_T& key : Linked(source))
        copies.Add(key);
    return KeyList(head);
}

UserList UserControl::DeepCopyUserData(const USER_DATA_T* source) {
    if (!source)
        kt_log_err("[%s-%s-%d]: pSrcUserData is null, DeepCopyUserData failed", KT_HERE);
    USER_DATA_T* head = nullptr;
    ChainBuilder copies(head);
    for (const USER_DATA_T& user : Linked(source)) {
        USER_DATA_T& copy = copies.Add(user);
        for (const auto list : kCredentialLists)
            copy.*list = user.*list ? DeepCopyPrivateICKeyList(user.*list).release() : nullptr;
    }
    return UserList(head);
}

UserTime UserControl::CheckUserTimeAvailable(const USER_DATA_T* user, std::string& relays, bool& holidayExempt) const {
    relays.clear();
    if (!user) {
        kt_log_err("[%s-%s-%d],pUserData is NULL.\n", KT_HERE);
        return UserTime::OutsideValidity;
    }
    if (!CheckValidTime(TextOf(user->ValidTimeStart), TextOf(user->ValidTimeEnd), LocalMoment::Now())) {
        kt_log_info("%s-%s-%d, During the invalid time\n", KT_HERE);
        return UserTime::OutsideValidity;
    }
    const bool matched =
        CheckDoorKeySchedule(RelaysBySchedule(TextOf(user->ScheduleRelay)), relays, user->SourceType, holidayExempt);
    return matched ? UserTime::Available : UserTime::NotInSchedule;
}

bool UserControl::CheckDoorKeySchedule(const std::map<int, std::string>& relaysById, std::string& relays,
                                       int sourceType, bool& holidayExempt) {
    std::vector<int> ids;
    ids.reserve(relaysById.size());
    for (const auto& entry : relaysById)
        ids.push_back(entry.first);
    const ScheduleList schedules{cfg_get_schedule_list_by_id(ids, sourceType)};
    const LocalMoment now = LocalMoment::Now();

    bool matched = false;
    std::string digits;
    std::map<int, std::string> missing = relaysById;
    for (const NEW_DOOR_SCHEDULE_T& schedule : Linked(schedules)) {
        missing.erase(schedule.ID);
        if (!OnCheckSchedule(schedule, now))
            continue;
        matched = true;
        digits += relaysById.at(schedule.ID);
        holidayExempt |= schedule.HolidayExemption == 1;
    }
    // A platform may name a schedule before it delivers it: the user is kept, and the schedule opens nothing meanwhile.
    for (const auto& [id, schedulesRelays] : missing)
        kt_log_warn("[%s-%s-%d] no schedule %d of the user's source is stored: relays %s open nothing by it", KT_HERE,
                    id, schedulesRelays.c_str());
    relays = GetTrigRelay(digits);
    return matched;
}

bool UserControl::CheckInHoliday(const char* companyUuid, bool useWorkingHours) const {
    const HolidayList holidays{cfg_get_holiday_by_source_type_and_company(source::kAny, companyUuid)};
    const LocalMoment now = LocalMoment::Now();
    // A holiday refuses, so a day that a midnight of summer time leaves in doubt counts as well.
    std::vector<std::string> days;
    for (const int64_t day : now.Days(WindowEffect::KeepsShut))
        days.push_back(kt_get_timestring2(day, TimeText::Date));

    bool inHoliday = false;
    for (const HOLIDAY_DATA_T& holiday : Linked(holidays)) {
        if (std::ranges::none_of(days, [&](const std::string& day) { return holiday.Covers(day); }))
            continue;
        if (useWorkingHours && holiday.WorkTime == 1 &&
            CheckInHolidayWorkingHours(TextOf(holiday.WorkBegin), TextOf(holiday.WorkEnd), now)) {
            kt_log_info("[%s-%s-%d] not in holiday\n", KT_HERE);
            return false;
        }
        inHoliday = true;
    }
    if (inHoliday)
        kt_log_info("[%s-%s-%d] in holiday\n", KT_HERE);
    return inHoliday;
}

bool UserControl::OnCheckRelayInOneTimeRuns(std::string& relays) const {
    relays =
        SelectRelays(relays, [](int relay) { return IsDoor(relay) && GetRelayControl()->CheckInOneTimeRuns(relay); });
    if (!relays.empty())
        kt_log_info("%s-%s-%d: relay:%s in one time runs, holiday are not valid\n", KT_HERE, relays.c_str());
    return relays.empty();
}
