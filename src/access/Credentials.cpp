#include "access/Credentials.h"

#include <algorithm>
#include <array>

#include "access/AntiPassbackControl.h"
#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/Message.h"
#include "common/messages/Door.h"
#include "doors/AlarmControl.h"
#include "doors/LedControl.h"
#include "doors/RelayControl.h"
#include "events/ActionUrlControl.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "platform/util/Text.h"
#include "readers/VirtualDoorControl.h"
#include "readers/WiegandControl.h"

namespace {

using Type = OPEN_DOOR_TYPE_E;
using ActivityType = ACTIVITY_EVENT_TYPE_E;

constexpr CredentialTraits kCredentials[] = {
    {Type::Card, "RF", "Card", ActivityType::Rfcard, CredentialKind::Card},
    {Type::PrivatePin, "PIN", "PIN", ActivityType::LocalKey, CredentialKind::Pin},
    {Type::PublicPin, "PublicKey", "PublicKey", ActivityType::LocalKey, CredentialKind::Pin},
    {Type::QrCode, "TEMPKEY", "TEMPKEY", ActivityType::TempKey, CredentialKind::Pin},
    {Type::LicensePlate, "LicensePlate", "license plate", ActivityType::LicensePlate, CredentialKind::LicensePlate},
    {Type::Wallet, "AppleWallet", "AppleWallet", ActivityType::AppleWallet, CredentialKind::Wallet},
};

constexpr size_t kTempKeyLength = 8;

bool IsWiegandIndex(int index) {
    return index >= 0 && index < kReaderPortCount;
}

}  // namespace

const CredentialTraits* FindCredentialTraits(OPEN_DOOR_TYPE_E type) {
    const CredentialTraits* traits = std::ranges::find(kCredentials, type, &CredentialTraits::type);
    return traits == std::end(kCredentials) ? nullptr : traits;
}

std::string ShownCode(OPEN_DOOR_TYPE_E type, std::string_view code) {
    const CredentialTraits* traits = FindCredentialTraits(type);
    return traits && !traits->IsPin() ? std::string(code) : Masked(code);
}

std::string FirstCode(const USER_DATA_T& user, CredentialKind kind) {
    const NEW_DOOR_KEY_T* key = user.*kCredentialLists[static_cast<int>(kind)];
    return std::string(key ? TextOf(key->Code) : "");
}

bool IsPlatformUser(const USER_DATA_T& user) {
    return user.SourceType == source::kCloud || user.SourceType == source::kFerd;
}

bool LooksLikeTempKey(std::string_view code) {
    return code.size() == kTempKeyLength && code.front() == '9';
}

void GetRand(char (&traceId)[32]) {
    CopyText(traceId, RandomText("0123456789", sizeof traceId - 1));
}

bool CheckChannel(int channel) {
    if (!IsValidChannel(channel))
        kt_log_err("[%s-%s-%d] Invalid Channel Id, Current Channel Id %d", KT_HERE, channel);
    return IsValidChannel(channel);
}

int AntiPassbackModeOf(int wiegand) {
    return IsWiegandIndex(wiegand) ? GetWiegandControl()->GetAntiPassbackMode(wiegand) : 0;
}

void ShowVerdictOnWiegand(int wiegand, bool granted) {
    if (IsWiegandIndex(wiegand))
        GetLedControl()->UpdateWiegandRGBState(wiegand, granted ? ReaderLight::Granted : ReaderLight::Refused, false);
}

std::string SelectRelays(std::string_view relays, const std::function<bool(int)>& test) {
    std::string selected;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (Contains(relays, RelayDigit(relay)) && test(relay))
            selected += RelayDigit(relay);
    }
    return selected;
}

std::string DoorsOfReader(READER_TYPE_T reader) {
    std::string doors;
    for (const auto& [door, direction] : VirtualDoorControl::GetInstance()->GetAccessibleDoors(reader)) {
        if (!Contains(doors, door))
            doors += door;
    }
    return doors;
}

bool IsDoor(int relay) {
    return GetRelayControl()->IsDoor(relay);
}

std::string InterlockedRelays() {
    return SelectRelays(kAllRelays, [](int relay) { return GetRelayControl()->CheckRelayInterlock(relay); });
}

std::string WithoutOtherReadersRelays(std::string_view relays, int wiegand) {
    std::array<bool, kRelayCount> enabled;
    enabled.fill(true);
    GetRelayControl()->CoverWiegandRelayEnable(wiegand, enabled.data(), kRelayCount);
    return SelectRelays(relays, [&](int relay) { return enabled[relay]; });
}

void FlipAntiPassbackArea(const USER_DATA_T& user, int wiegand) {
    if (!CAntiPassbackControl::GetInstance()->CheckAntiPassbackIsOpen() && AntiPassbackModeOf(wiegand) != 0)
        cfg_set_area_by_id(user.ID, user.Area == 0);
}

bool HasChangedSides(const USER_DATA_T& user, int wiegand) {
    if (CAntiPassbackControl::GetInstance()->CheckAntiPassbackIsOpen() || AntiPassbackModeOf(wiegand) == 0)
        return false;
    const UserList stored = GetUserControl()->GetUserById(user.ID);
    return stored && stored->Area != user.Area;
}

void DisarmIfAdministrator(const USER_DATA_T& user) {
    if (user.TwoFactorByPass == 1 && user.AlarmDisarm == 1)
        GetAlarmControl()->AdminUserDisarm(&user);
}

void RaiseCredentialUrl(const CredentialTraits& credential, bool accepted, std::string_view variables) {
    CActionUrlCtrl* sender = CActionUrlCtrl::GetInstance();
    if (!sender->GetActionURLEnabled())
        return;
    const int ofCode = accepted ? ACTION_URL_VALIDCODEENTERED : ACTION_URL_INVALIDCODEENTERED;
    const int ofCard = accepted ? ACTION_URL_VALIDCARDENTERED : ACTION_URL_INVALIDCARDENTERED;
    sender->TriggerActionUrlEvent(credential.IsPin() ? ofCode : ofCard, 0, variables);
}

LIFT_TRIGGER_TYPE LiftTriggerOf(const USER_DATA_T& user, CredentialKind kind) {
    switch (kind) {
    case CredentialKind::Pin:
        return IsPlatformUser(user) ? LIFT_TRIGGER_TYPE::PlatformPin : LIFT_TRIGGER_TYPE::LocalPin;
    case CredentialKind::Card:
        return IsPlatformUser(user) ? LIFT_TRIGGER_TYPE::PlatformCard : LIFT_TRIGGER_TYPE::LocalCard;
    case CredentialKind::LicensePlate:
        return LIFT_TRIGGER_TYPE::LicensePlate;
    case CredentialKind::Wallet:
        return LIFT_TRIGGER_TYPE::Wallet;
    }
    return LIFT_TRIGGER_TYPE::None;
}

void PostLiftRequest(const USER_DATA_T& user, LIFT_TRIGGER_TYPE kind, std::string_view code,
                     size_t platformFloorsSize) {
    FLOOR_CTRL_DATA_T request{.Kind = kind};
    CopyText(request.Code, code);
    std::string floors(TextOf(user.LiftFloorNum));
    if (IsPlatformUser(user)) {
        floors = floors.empty() ? std::to_string(ICKeyControl::ParseUnitApt(TextOf(user.UnitApt)))
                                : WholeFloors(floors, platformFloorsSize - 1);
        CopyText(request.UnitApt, TextOf(user.UnitApt));
    }
    if (user.SourceType == source::kCloud) {
        CopyText(request.ElevatorAccess, TextOf(user.ElevatorAccess));
        CopyText(request.PerID, TextOf(user.PerID));
    }
    request.SetFloors(floors);
    PostToLoop(MSG_CTRL_DOORPHONE_SEND_LIFT_DATA, 0, 0, request);
}
