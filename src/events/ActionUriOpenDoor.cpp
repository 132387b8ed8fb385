#include <algorithm>

#include "access/AuthenticationControl.h"
#include "common/Message.h"
#include "common/items/ActionUrl.h"
#include "common/items/Relays.h"
#include "common/messages/Door.h"
#include "common/messages/Web.h"
#include "common/records/DoorHistory.h"
#include "doors/InterlockControl.h"
#include "doors/MediaControl.h"
#include "doors/RelayControl.h"
#include "events/ActionUriCommands.h"
#include "events/ActivityControl.h"
#include "management/WebControl.h"
#include "platform/config/Users.h"
#include "platform/util/Log.h"

namespace action_uri {
namespace {

constexpr const char* kLogFile = "ActionURIControl";

/// In this security mode the web server has checked the caller, and passes on its verdict.
constexpr int kCheckedByWebServer = 1;

struct UnlockTypeName {
    std::string_view name;
    OPEN_DOOR_TYPE_E type;
};

constexpr UnlockTypeName kUnlockTypes[] = {
    {"Card", OPEN_DOOR_TYPE_E::Card},
    {"PrivatePIN", OPEN_DOOR_TYPE_E::PrivatePin},
    {"PublicPIN", OPEN_DOOR_TYPE_E::PublicPin},
    {"HTTP", OPEN_DOOR_TYPE_E::Http},
    {"Input", OPEN_DOOR_TYPE_E::Input},
    {"DTMF", OPEN_DOOR_TYPE_E::Dtmf},
    {"Api", OPEN_DOOR_TYPE_E::Api},
    {"Cloud", OPEN_DOOR_TYPE_E::Cloud},
    {"PIN", OPEN_DOOR_TYPE_E::TempKeyPin},
    {"Server", OPEN_DOOR_TYPE_E::Server},
    {"Face", OPEN_DOOR_TYPE_E::Face},
    {"QRCode", OPEN_DOOR_TYPE_E::QrCode},
    {"AppleWallet", OPEN_DOOR_TYPE_E::Wallet},
};

OPEN_DOOR_TYPE_E ChangeUnlockTypeToInt(std::string_view name) {
    const auto* found = std::ranges::find(kUnlockTypes, name, &UnlockTypeName::name);
    return found == std::end(kUnlockTypes) ? OPEN_DOOR_TYPE_E::Http : found->type;
}

bool IsPin(OPEN_DOOR_TYPE_E type) {
    return type == OPEN_DOOR_TYPE_E::PrivatePin || type == OPEN_DOOR_TYPE_E::PublicPin ||
           type == OPEN_DOOR_TYPE_E::TempKeyPin;
}

struct Opening {
    int doorNum;
    std::string name;  ///< Of the person for whom the door is opened.
    std::string code;  ///< Only for the record, so a PIN is masked.
    OPEN_DOOR_TYPE_E unlockType;
    int antiPassbackMode;  ///< 0 none; else the person must be in area `antiPassbackMode - 1`.
    USER_INFO_T user;      ///< Zeroed when nobody has that name.

    int Relay() const { return doorNum - 1; }
};

Opening GetTagValue_OpenRelay(const ActionUriQuery& query) {
    const OPEN_DOOR_TYPE_E type = ChangeUnlockTypeToInt(query.Text("UnlockType"));
    // A door number with more to it ("1x") names no door rather than the door of its leading digits.
    return {.doorNum = ParseDigits(query.Text("DoorNum")).value_or(0),
            .name = query.Text("Name"),
            .code = IsPin(type) ? Masked(query.Text("Code")) : query.Text("Code"),
            .unlockType = type,
            .antiPassbackMode = query.Number("AntiPassbackMode"),
            .user = cfg_search_user_info_by_name(query.Text("Name"))};
}

bool IsAuthorized(const ActionUriQuery& query) {
    if (query.Number("SecurityMode") == kCheckedByWebServer)
        return query.Number("AuthResult") != 0;
    const std::string user = item::kHttpOpenUser.Get();
    const std::string password = item::kHttpOpenPassword.Get();
    // Without a login of its own the device would open to anybody, where it is meant to open to somebody.
    return (!user.empty() || !password.empty()) && query.Text("UserName") == user && query.Text("Password") == password;
}

/// The history names the relay only of a request that got as far as the interlock.
void AddOpenDoorHistory(const Opening& opening, AccessFailure failure) {
    const bool opened = failure == AccessFailure::None;
    DOOR_HISTORY_DATA_T entry = NewDoorHistory(opening.unlockType, opened, opening.name, opening.code);
    entry.AntiPassback = opening.antiPassbackMode;
    entry.Failure = failure;
    CopyText(entry.PerID, opening.user.PerID);
    if (opened || failure == AccessFailure::RelayInterlock)
        CopyText(entry.Relays, std::to_string(opening.doorNum));
    CWebControl::GetInstance()->AddDoorHistory(entry);
}

void RaiseActivity(std::string_view relays, AccessFailure failure) {
    GetActivityControlInstance()->OnActivityEvent({
        .type = ACTIVITY_EVENT_TYPE_E::Http,
        .result = failure == AccessFailure::None ? ActivityResult::Success : ActivityResult::Refused,
        .relays = relays,
        .failDetailCode = failure,
    });
}

ActionUriResult Finish(const Opening& opening, AccessFailure failure, ActionUriResult result) {
    AddOpenDoorHistory(opening, failure);
    RaiseActivity(std::to_string(opening.doorNum), failure);
    return result;
}

ActionUriResult RefuseAsDisabled(const Opening& opening, std::string_view reportedRelays) {
    kt_log_err("[%s-%s-%d], http open door failed, http not enabled.\n", kLogFile, kLogName, __LINE__);
    AddOpenDoorHistory(opening, AccessFailure::HttpDisabled);
    RaiseActivity(reportedRelays, AccessFailure::HttpDisabled);
    return ActionUriResult::HttpDisabled;
}

/// Returns whether the platform has been asked. The interlock then opens or refuses, and keeps the record.
bool HandOverToServerInterlock(const Opening& opening) {
    return CInterlockControl::GetInstance()->CheckHTTPRelayOpenDoorInterlock(
               opening.Relay(), opening.name, opening.user.PerID, opening.code, opening.unlockType,
               opening.antiPassbackMode, opening.user.ID, opening.user.Area) == 0;
}

ActionUriResult OpenUnlessInterlocked(const Opening& opening) {
    if (GetRelayControl()->CheckRelayInterlock(opening.Relay()))
        return Finish(opening, AccessFailure::RelayInterlock, ActionUriResult::Done);
    if (CInterlockControl::GetInstance()->IsRelayNeedInterlock(opening.Relay())) {
        return HandOverToServerInterlock(opening)
                   ? ActionUriResult::Done
                   : Finish(opening, AccessFailure::RelayInterlock, ActionUriResult::Done);
    }
    // The loop opens the door, and records what it did.
    CInterlockControl::HttpOpening door{.relay = opening.Relay(),
                                        .historyKind = opening.unlockType,
                                        .apbMode = opening.antiPassbackMode,
                                        .userId = opening.user.ID,
                                        .currentArea = opening.user.Area};
    CopyText(door.name, opening.name);
    CopyText(door.perId, TextOf(opening.user.PerID));
    CopyText(door.code, opening.code);
    PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOOR_FOR_HTTP, 0, 0, door);
    return ActionUriResult::Done;
}

ActionUriResult OpenWithAntiPassback(const Opening& opening) {
    if (TextOf(opening.user.PerID).empty()) {
        kt_log_err("%s: %d - %s, user not found \n", kLogFile, __LINE__, kLogName);
        return Finish(opening, AccessFailure::NotFound, ActionUriResult::NoSuchUser);
    }
    if (opening.user.Area + 1 != opening.antiPassbackMode) {
        kt_log_err("%s: %d - %s, the user area is %d  \n", kLogFile, __LINE__, kLogName, opening.user.Area);
        return Finish(opening, AccessFailure::NotFound, ActionUriResult::WrongArea);
    }
    return OpenUnlessInterlocked(opening);
}

}  // namespace

ActionUriResult OpenDoor(const ActionUriQuery& query) {
    const AutoLock area(GetAuthenticationControl()->AreaLock());
    const Opening opening = GetTagValue_OpenRelay(query);
    kt_log_debug("=====This is Open Door Action======");
    kt_log_debug("UserName=%s DoorNum=%d SecurityMode=%d Name=%s UnlockType=%d AntiPassbackMode=%d",
                 query.Text("UserName").c_str(), opening.doorNum, query.Number("SecurityMode"), opening.name.c_str(),
                 static_cast<int>(opening.unlockType), opening.antiPassbackMode);

    if (!item::kHttpOpenEnabled.IsOn())
        return RefuseAsDisabled(opening, std::to_string(opening.doorNum));
    if (opening.doorNum < 1 || opening.doorNum > kRelayCount)
        return ActionUriResult::NoSuchDoor;
    if (GetRelayControl()->GetRelayOpenStatus(opening.Relay()) == kRelayDisabled)
        return RefuseAsDisabled(opening, {});
    if (!IsAuthorized(query))
        return Finish(opening, AccessFailure::NotFound, ActionUriResult::Refused);
    if (GetRelayControl()->IsRelayLockDown(opening.Relay())) {
        kt_log_err("OPENDOOR_LOG:Type: HTTP, Relay: %d, Status: Failed, relay lockdown\n", opening.doorNum);
        GetMediaControl()->PlayLockDownAlarm(true);
        return Finish(opening, AccessFailure::LockDown, ActionUriResult::LockedDown);
    }

    if (opening.antiPassbackMode != 0)
        return OpenWithAntiPassback(opening);
    kt_log_err("[IPC]: OpenDoor Msg has been sent");
    return OpenUnlessInterlocked(opening);
}

}  // namespace action_uri
