#include "management/PlatformUser.h"

#include <optional>
#include <ranges>
#include <string>

#include "common/records/FloorRequest.h"
#include "platform/config/PlatformUsers.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr const char* kAllDoors = "12345678";

int IntOrZero(const JsonData& element, const char* key) {
    const int value = element.GetInt(key);
    return value == JsonData::kAbsent ? 0 : value;
}

NEW_DOOR_KEY_T NewKey(std::string_view code, int perType, int userId) {
    NEW_DOOR_KEY_T key{};
    CopyText(key.Code, code);
    key.PerType = perType;
    key.UserID = userId;
    return key;
}

/// One credential for each code between ";", last first. A text of separators alone counts as one code.
NEW_DOOR_KEY_T* ParseCode(std::string_view codes, int perType, int userId) {
    std::vector<std::string_view> pieces = Split(codes, ";");
    if (pieces.empty() && !codes.empty())
        pieces.push_back(codes);

    NEW_DOOR_KEY_T* keys = nullptr;
    ChainBuilder chain(keys);
    for (const std::string_view code : pieces | std::views::reverse)
        chain.Add(NewKey(code, perType, userId));
    return keys;
}

/// An absent time leaves that side of the window open; one that cannot be read has the credential rule refuse the user.
int64_t CarTime(const JsonData& car, std::string_view plate, const char* field) {
    const std::string_view text = car.GetText(field);
    if (text.empty())
        return kOpenBound;
    const std::optional<int64_t> seconds = ParseDateTime(text);
    if (!seconds) {
        kt_log_err("%s-%s-%d, the %s \"%s\" of the car %s is no date and time from 1970 on.\n", KT_HERE, field,
                   std::string(text).c_str(), std::string(plate).c_str());
    }
    return seconds.value_or(kUnreadableBound);
}

std::optional<NEW_DOOR_KEY_T> ParseLicensePlate(const JsonData& car, int perType, int userId) {
    const std::string_view uhfCard = car.GetText("UFHCard");
    const std::string_view code = uhfCard.empty() ? car.GetText("LicensePlate") : uhfCard;
    if (code.empty()) {
        kt_log_err("%s-%s-%d, a car not have license plate or ufh card.\n", KT_HERE);
        return std::nullopt;
    }

    NEW_DOOR_KEY_T key = NewKey(code, perType, userId);
    key.BeginTime = CarTime(car, code, "BeginTime");
    key.EndTime = CarTime(car, code, "EndTime");
    key.AlwaysValid = key.BeginTime == kOpenBound && key.EndTime == kOpenBound;
    return key;
}

NEW_DOOR_KEY_T* GetCarListFromJsonData(const std::vector<JsonData>& cars, int perType, int userId) {
    NEW_DOOR_KEY_T* keys = nullptr;
    ChainBuilder chain(keys);
    for (const JsonData& car : cars | std::views::reverse)
        if (const auto key = ParseLicensePlate(car, perType, userId))
            chain.Add(*key);
    return keys;
}

void ReadCredentials(const JsonData& element, USER_DATA_T& user) {
    const int perType = IntOrZero(element, "PerType");
    user.pICKey = ParseCode(element.GetText("Card"), perType, user.ID);
    user.pPrivateKey = ParseCode(element.GetText("PriKey"), perType, user.ID);
    user.pWalletKey = ParseCode(element.GetText("AppleWalletCard"), perType, user.ID);
    user.pLicensePlate = GetCarListFromJsonData(element.GetArrayObject("Cars"), perType, user.ID);
}

void AppendToList(std::string& list, std::string_view entry) {
    if (!entry.empty())
        list.append(list.empty() ? "" : ";").append(entry);
}

std::string ElevatorAccess(const JsonData& element) {
    std::string floors;
    for (const std::string_view floor : element.GetArray("ElevatorAccess"))
        AppendToList(floors, floor);
    return floors;
}

std::string ScheduleRelays(const JsonData& element) {
    std::string pairs;
    for (const JsonData& pair : element.GetArrayObject("ScheduleRelay")) {
        const char* schedule = pair.GetString("ScheduleID");
        const char* relays = pair.GetString("Relay");
        if (schedule && relays)
            AppendToList(pairs, Format("%s-%s", schedule, relays));
    }
    return pairs;
}

}  // namespace

void GetUserInfoFromJsonData(const JsonData& element, USER_DATA_T& user) {
    CopyText(user.PerID, element.GetText("PerID"));
    CopyText(user.Name, element.GetText("Name"));
    CopyText(user.UnitApt, element.GetText("UnitApt"));
    CopyText(user.LiftFloorNum, WholeFloors(element.GetText("LiftFloorNum"), sizeof user.LiftFloorNum - 1));
    CopyText(user.CompanyUUID, element.GetText("CompanyUUID"));
    CopyText(user.ValidTimeStart, element.GetText("ValidTimeStart"));
    CopyText(user.ValidTimeEnd, element.GetText("ValidTimeEnd"));
    CopyText(user.ElevatorAccess, ElevatorAccess(element));
    CopyText(user.ScheduleRelay, ScheduleRelays(element));

    const int activation = element.GetInt("DoorScheduleActivation");
    CopyText(user.DoorScheduleActivation, activation == 1 || activation == JsonData::kAbsent ? kAllDoors : "");
    user.LockDownByPass = element.GetInt("LockDownByPass") == 1;
    user.WebRelay = IntOrZero(element, "WebRelay");
    ReadCredentials(element, user);
}
