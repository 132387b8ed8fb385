// The commands that change schedules, cards and passwords.

#include <map>

#include "common/items/ActionUrl.h"
#include "common/items/Readers.h"
#include "common/messages/Web.h"
#include "events/ActionUriCommands.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/Schedules.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace action_uri {
namespace {

/// How the web server says that a value was not given.
constexpr std::string_view kNotGiven = "null";
/// Where an id with more to it than digits ("3x") goes, rather than the schedule of its leading digits.
constexpr int kUnusedScheduleSlot = 0;

NEW_DOOR_SCHEDULE_T GetTagValue_AddSchedule(const ActionUriQuery& query) {
    NEW_DOOR_SCHEDULE_T schedule{.Index = query.Number("ScheduleID"),
                                 .ID = query.Number("ScheduleDisplayID"),
                                 .SourceType = source::kLocal,
                                 .Type = static_cast<AccessScheduleType>(query.Number("ScheduleType"))};
    CopyText(schedule.Name, query.Text("ScheduleName"));
    CopyText(schedule.Date, query.Text("ScheduleDate"));
    CopyText(schedule.Weekly, query.Text("ScheduleWeekDay"));
    CopyText(schedule.Daily, query.Text("ScheduleTime"));
    return schedule;
}

int StoreSchedule(NEW_DOOR_SCHEDULE_T schedule, bool isNew) {
    if (!isNew)
        return cfg_update_schedules(&schedule);
    schedule.ID = cfg_get_recommend_schedule_display_id();
    return cfg_add_schedules(&schedule);
}

/// The request counts from Sunday as "0"; a key's week begins on Monday.
void SetWeekDays(DOOR_KEY_T& key, std::string_view digits) {
    constexpr std::string_view kDigitOfDay = "1234560";
    for (size_t day = 0; day < kDigitOfDay.size(); ++day)
        key.Week[day] = Contains(digits, kDigitOfDay[day]);
}

void SetScheduleIds(DOOR_KEY_T& key, std::string_view list) {
    const std::vector<std::string_view> ids = Split(list, "/");
    for (size_t i = 0; i < std::min(ids.size(), std::size(key.ScheduleID)); ++i)
        key.ScheduleID[i] = ParseDigits(ids[i]).value_or(kUnusedScheduleSlot);
}

DOOR_KEY_T GetTagValue_AddCard(const ActionUriQuery& query) {
    DOOR_KEY_T key{.ID = query.Number("KeyID"),
                   .Relay = query.Text("DoorNum").empty() ? kDefaultKeyRelay : query.Number("DoorNum"),
                   .WebRelay = query.Number("DoorWebRelay"),
                   .ScheduleMode = query.Number("DoorTags"),
                   .Frequency = query.Number("DoorFrequency"),
                   .KeyKind = query.Number("CardType")};
    CopyText(key.Code, query.Text("CardID"));
    CopyText(key.Name, query.Text("CardName"));
    CopyText(key.DailyBegin, query.Text("startTime"));
    CopyText(key.DailyEnd, query.Text("endTime"));
    SetWeekDays(key, query.Text("DoorDay"));
    SetScheduleIds(key, query.Text("ScheduleIDList"));
    return key;
}

int StoreCard(const DOOR_KEY_T& key, bool isNew) {
    if (TextOf(key.Code).empty())
        return -1;
    if (isNew)
        return cfg_add_ic_doorkey(&key);
    const DoorKeyList sameCode{cfg_get_ic_doorkey_list_bycode(key.Code)};
    return sameCode && sameCode->ID != key.ID ? kKeyExists : cfg_set_ic_doorkey(&key);
}

/// Clears the request for a new password and stores the new one, if given, all or none: the answer says what the
/// store holds.
ActionUriResult SavePasswordChoice(const TextItem* password = nullptr, const std::string& value = {}) {
    std::map<int, std::string> values{{item::kAskForNewPassword.key, "0"}};
    if (password)
        values[password->key] = value;
    return cfg_store_strings(section::kPhone, values) == 0 ? ActionUriResult::Done : ActionUriResult::Refused;
}

}  // namespace

ActionUriResult AddSchedule(const ActionUriQuery& query) {
    switch (StoreSchedule(GetTagValue_AddSchedule(query), query.Text("ScheduleID").empty())) {
    case 0:
        kt_log_info("%s::Set User Schedule is successful", kLogName);
        ipc_send(peer::kPhone, MSG_W2P_RELOAD_RELAY_SCHEDULE, 0, 0);
        return ActionUriResult::Done;
    case kScheduleExists:
        kt_log_err("%s::Schedule has already existed", kLogName);
        return ActionUriResult::AlreadyExists;
    case kSchedulesFull:
        kt_log_err("%s::The number of schedule reaches the maximum", kLogName);
        return ActionUriResult::LimitReached;
    default:
        kt_log_err("%s::Failed to set User Schedule", kLogName);
        return ActionUriResult::Refused;
    }
}

ActionUriResult AddCard(const ActionUriQuery& query) {
    if (!item::kAdminCardMode.IsOn()) {
        kt_log_err("%s::Fail to add card as it is not in issuing state", kLogName);
        return ActionUriResult::NotIssuingCards;
    }
    switch (StoreCard(GetTagValue_AddCard(query), query.Text("KeyID").empty())) {
    case 0:
        kt_log_info("%s::Set Key is successful", kLogName);
        ipc_send(peer::kPhone, MSG_W2P_CARD_LIST_CHANGED, 0, 0);
        return ActionUriResult::Done;
    case kKeyExists:
        kt_log_info("%s::Failed to set key, key data already existed", kLogName);
        return ActionUriResult::AlreadyExists;
    case kKeyListFull:
        kt_log_info("%s::Failed to set key, key data reach the maximum", kLogName);
        return ActionUriResult::LimitReached;
    default:
        kt_log_err("%s::Failed to set key", kLogName);
        return ActionUriResult::Refused;
    }
}

ActionUriResult ModifyPassword(const ActionUriQuery& query) {
    const std::string userType = query.Text("UserType");
    if (userType != "admin" && userType != "user")
        return ActionUriResult::Refused;
    const std::string oldPassword = query.Text("OldPassword");
    const std::string newPassword = query.Text("NewPassword");
    if (oldPassword == kNotGiven && newPassword == kNotGiven)
        return SavePasswordChoice();

    const TextItem& password = userType == "admin" ? item::kWebAdminPassword : item::kWebUserPassword;
    // An account without a password would go to whoever asks first; its first one is set with the settings.
    const std::string stored = password.Get();
    if (stored.empty() || oldPassword != stored)
        return ActionUriResult::WrongPassword;
    if (newPassword.empty() || newPassword == kNotGiven)
        return ActionUriResult::Refused;
    return SavePasswordChoice(&password, newPassword);
}

}  // namespace action_uri
