// The end of a credential whose verdict comes from a server, and the history of the public PIN.

#include <memory>

#include "access/AntiPassbackControl.h"
#include "access/AuthenticationControl.h"
#include "access/Credentials.h"
#include "access/DoorPass.h"
#include "access/ICKeyControl.h"
#include "access/ParkingRestrictionControl.h"
#include "access/UserControl.h"
#include "common/Message.h"
#include "common/items/Access.h"
#include "common/messages/Door.h"
#include "doors/InterlockControl.h"
#include "doors/LiftControl.h"
#include "doors/MediaControl.h"
#include "doors/WebRelayControl.h"
#include "events/ActivityControl.h"
#include "events/DoorHistoryControl.h"
#include "management/DclientControl.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

using Type = OPEN_DOOR_TYPE_E;

/// The PINs that belong to nobody are known by the name of the user that stands in.
Type KindOfPin(const USER_DATA_T& user, bool tempKey) {
    // The name is tested before the flag, so the public PIN keeps its own kind even when `tempKey`
    // is set.
    if (TextOf(user.Name) == kPublicPinUserName)
        return Type::PublicPin;
    // The name counts as well as the flag, because failed history entries and the server
    // anti-passback check pass `false` for `tempKey` and can tell a temporary key by its name
    // alone.
    return tempKey || TextOf(user.Name) == kTempKeyUserName ? Type::TempKeyPin : Type::PrivatePin;
}

/// In two-factor mode a card or PIN stands for the whole entry that it completed.
Type WithFirstFactor(Type kind) {
    if (GetAuthenticationControl()->GetAuthenticateMode() != kCardAndPin)
        return kind;
    // The result gives both factors in the order they were presented: a PIN that completes the
    // entry becomes CardThenPin, a card becomes PinThenCard. Other kinds, such as a public PIN or
    // a plate, stay as they are in this mode too.
    if (kind == Type::PrivatePin)
        return Type::CardThenPin;
    return kind == Type::Card ? Type::PinThenCard : kind;
}

// A `CheckResult` of 0 stands for no value from the server. The history asks this before it stores
// the number as an anti-passback value, since the same field can also hold
// `kRefusedByServerInterlock`.
bool HasServerAntiPassbackValue(const USER_DATA_T& user) {
    return user.CheckResult != 0 && IsPlatformUser(user) &&
           CAntiPassbackControl::GetInstance()->CheckAntiPassbackIsOpen();
}

Activity ActivityOf(const USER_DATA_T& user, const CredentialTraits& credential, bool tempKey, READER_TYPE_T reader) {
    // The list that matches the credential's kind may be null, and the initiator is then left
    // blank. The caller fills in `relays` and, for a refusal, `result` and `failDetailCode`.
    const NEW_DOOR_KEY_T* key = user.*kCredentialLists[static_cast<int>(credential.kind)];
    return {.type = credential.IsPin() && tempKey ? ACTIVITY_EVENT_TYPE_E::TempKey : credential.activity,
            .initiator = key ? TextOf(key->Code) : "",
            .perId = TextOf(user.PerID),
            .area = static_cast<uint32_t>(user.CheckResult),
            .reader = reader};
}

// One code fills both fields whatever the credential is: code 1234 gives
// "card_sn:1234;code:1234;".
void RaiseUrl(const USER_DATA_T& user, const CredentialTraits& credential, bool accepted) {
    const std::string code = FirstCode(user, credential.kind);
    RaiseCredentialUrl(credential, accepted, Format("card_sn:%s;code:%s;", code.c_str(), code.c_str()));
}

std::string ShownCodeOf(const USER_DATA_T& user, const CredentialTraits& credential) {
    return ShownCode(credential.type, FirstCode(user, credential.kind));
}

// The log line tells just two types apart, so whatever is not a PIN is written as RF.
void LogRelays(const USER_DATA_T& user, const CredentialTraits& credential, const std::string& relays,
               const char* status) {
    kt_log_err("OPENDOOR_LOG:Type:%s KeyCode:%s Relay:%s Status:%s", credential.IsPin() ? "PIN" : "RF",
               ShownCodeOf(user, credential).c_str(), relays.c_str(), status);
}

/// A temporary key carries the floors that the platform's answer named. One that stands for a user whom the device
/// stores releases them on that user's behalf.
void ReleaseTempKeyFloors(const USER_DATA_T& key) {
    // An ID of 0 means that no stored user stands behind the key. The unit and floor still go out,
    // but the elevator access and the person's ID are sent empty.
    const bool stored = key.ID != 0;
    CDclientControl::GetInstance()->CheckSendLiftData(TextOf(key.UnitApt), TextOf(key.LiftFloorNum),
                                                      stored ? TextOf(key.ElevatorAccess) : "",
                                                      stored ? TextOf(key.PerID) : "");
}

}  // namespace

// The order decides: an instance for PINs ignores both arguments, and a wallet stays a wallet even
// with `plate` set. Any other `type` is dropped in favour of plate or card. Callers dereference
// the traits found for the result without a check, so a type added here needs traits of its own.
OPEN_DOOR_TYPE_E ICKeyControl::CredentialType(bool plate, OPEN_DOOR_TYPE_E type) const {
    if (IsForPins())
        return Type::PrivatePin;
    if (type == Type::Wallet)
        return type;
    return plate ? Type::LicensePlate : Type::Card;
}

void ICKeyControl::OnAuthenticationSuccWrapper(USER_DATA_T& user, int wiegand, bool tempKey, bool plate,
                                               READER_TYPE_T reader, OPEN_DOOR_TYPE_E type) {
    // Only a plate asks about parking. On `Pending` the parking control finishes the credential
    // itself, so going on here would handle it twice; `Success` and `Offline` both carry on below.
    if (plate &&
        CParkingRestrictionControl::GetInstance()->OnCheckParkingRestrict(
            user, FirstCode(user, CredentialKind::LicensePlate), reader) == PARKING_RESTRICTION_RESULT::Pending)
        return;
    // A door locked down while the server decided is refused, not asked for.
    const std::string locked = GetAuthenticationControl()->TakeLockedDownRelays(user);
    // With relays "123", 3 locked down and 1 under the server interlock, this asks for 1 and
    // leaves "2". The locked digit is then put back, and "23" goes on to `OnCheckSucc`.
    const bool asked = HandOverInterlockedRelays(user, wiegand, tempKey, plate, reader, type);
    // The locked digits return to the list so that the lockdown check in `OnCheckSucc` meets them
    // and refuses with the alarm.
    CopyText(user.ScheduleRelay, std::string(TextOf(user.ScheduleRelay)) + locked);
    // An empty list ends the work here only if the interlock was asked. A user who had no relay
    // from the start still goes on, so that `OnCheckSucc` reports the refusal.
    if (asked && TextOf(user.ScheduleRelay).empty())
        return;
    OnCheckSucc(user, wiegand, tempKey, plate, reader, "", type);
}

// The server's anti-passback has let the person through, and the server interlock has still to let the door open.
bool ICKeyControl::HandOverInterlockedRelays(USER_DATA_T& user, int wiegand, bool tempKey, bool plate,
                                             READER_TYPE_T reader, OPEN_DOOR_TYPE_E type) {
    CInterlockControl* interlock = CInterlockControl::GetInstance();
    std::string relays(TextOf(user.ScheduleRelay));
    const size_t count = relays.size();
    // The predicate does the asking as a side effect: it runs once for each digit, sends that
    // relay's request and drops the digit from the list. What remains needs no consent from the
    // server.
    std::erase_if(relays, [&](char digit) {
        const int relay = digit - RelayDigit(0);
        if (!interlock->IsRelayNeedInterlock(relay))
            return false;
        // The answer may come after the caller's `user` is gone, so each request owns a deep copy.
        // It is shared because copies of the callback must refer to one record, which
        // `cfg_destroy_user_list` frees with the last of them.
        const std::shared_ptr<USER_DATA_T> waiting(UserControl::DeepCopyUserData(&user).release(),
                                                   cfg_destroy_user_list);
        // The copy is cut down to this one relay, so that a consent cannot open the others on the
        // list.
        CopyText(waiting->ScheduleRelay, std::string(1, digit));
        interlock->CheckRelayOpenInterlock(relay, [=, this](bool allowed) {
            // Consent is not yet an open door: `OnCheckSucc` looks up the stored user, the
            // lockdown and the local interlock again, as they may have changed during the wait.
            if (allowed)
                return OnCheckSucc(*waiting, wiegand, tempKey, plate, reader, "", type);
            // Set before both reports, since the activity takes its area from this field and the
            // history recognises the server's refusal by it.
            waiting->CheckResult = kRefusedByServerInterlock;
            OnFailed(*waiting, tempKey, plate, reader, TextOf(waiting->ScheduleRelay), true,
                     AccessFailure::RelayInterlock, type);
            AddICKeyFailedHistory(*waiting, kNoChannel, plate, reader, AccessFailure::RelayInterlock, 0, type);
        });
        return true;
    });
    // Written back after the walk, so `user` keeps its full list while the copies are made. The
    // shorter list tells whether any relay was handed over.
    CopyText(user.ScheduleRelay, relays);
    return relays.size() != count;
}

void ICKeyControl::OnAuthenticationFailedWrapper(USER_DATA_T& user, bool tempKey, bool plate, READER_TYPE_T reader,
                                                 std::string_view relays, OPEN_DOOR_TYPE_E type) const {
    OnFailed(user, tempKey, plate, reader, relays, true, AccessFailure::AntiPassback, type);
    // Cleared between the two reports: `relays` may be a view of this very field, so `OnFailed`
    // has to read it first, and the history entry that follows then names no relay.
    CopyText(user.ScheduleRelay, "");
    AddICKeyFailedHistory(user, kNoChannel, plate, reader, AccessFailure::AntiPassback, 0, type);
}

void ICKeyControl::OnCheckSucc(USER_DATA_T& user, int wiegand, bool tempKey, bool plate, READER_TYPE_T reader,
                               std::string_view refused, OPEN_DOOR_TYPE_E type) {
    const CredentialTraits& credential = *FindCredentialTraits(CredentialType(plate, type));
    // A temporary key has no stored record to be compared with, so it skips this step. For the
    // others the user is looked up anew, and a failure is reported as `NotFound`.
    if (!tempKey && !GetAuthenticationControl()->NarrowToUserAsStored(user, credential.kind,
                                                                      FirstCode(user, credential.kind), reader)) {
        OnFailed(user, tempKey, plate, reader, user.ScheduleRelay, true, AccessFailure::NotFound, type);
        return AddICKeyFailedHistory(user, wiegand, plate, reader, AccessFailure::NotFound, 0, type);
    }
    // The door may have been locked down while a server decided.
    std::string allowed(TextOf(user.ScheduleRelay));
    // This comes before the interlock and reader filters, so a lockdown is reported as such and
    // not as a relay that cannot be used.
    if (std::string locked; !GetAuthenticationControl()->OnCheckRelayLockDown(allowed, locked, &user))
        return RefuseLockedDown(user, tempKey ? kNoChannel : wiegand, tempKey, plate, reader, locked, type);
    const std::string interlocked = InterlockedRelays();
    // Three filters apply in turn: relays that belong to other readers go first, then those held
    // by the local interlock, then numbers that are no door. With "123" allowed, 2 interlocked and
    // the rest usable doors of this reader, "13" is left.
    const std::string opened = SelectRelays(WithoutOtherReadersRelays(allowed, wiegand), [&](int relay) {
        return !Contains(interlocked, RelayDigit(relay)) && IsDoor(relay);
    });
    CopyText(user.ScheduleRelay, opened);
    if (opened.empty()) {
        // A temporary key has no side of the door to be on.
        const int areaReader = tempKey ? kNoChannel : wiegand;
        const std::string relays = std::string(refused) + interlocked;
        LogRelays(user, credential, allowed, "Invalid Relay Number!");
        AddICKeyFailedHistory(user, areaReader, plate, reader, AccessFailure::None, 0, type);
        // The activity is sent only if some relay can be named. An interlocked relay gives the
        // reason `RelayInterlock`; with nothing but `refused` to name, the reason is `None`.
        return OnFailed(user, tempKey, plate, reader, relays, !relays.empty(),
                        interlocked.empty() ? AccessFailure::None : AccessFailure::RelayInterlock, type);
    }
    // No door is opened here. The pass takes the user and all the arguments that
    // `OnPassAtTheDoors` needs to work out the same credential again, because this call has
    // returned by the time the message is handled.
    DoorPass pass = DoorPass::Of(IsForPins() ? PassRecorder::PinKeys : PassRecorder::CardKeys, user);
    pass.type = type;
    pass.wiegand = wiegand;
    pass.reader = reader;
    pass.tempKey = tempKey;
    pass.plate = plate;
    PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOORS_OF_PASS, 0, 0, pass);
}

void ICKeyControl::OnPassAtTheDoors(DoorPass& pass) const {
    USER_DATA_T user = pass.User();
    const CredentialTraits& credential = *FindCredentialTraits(CredentialType(pass.plate, pass.type));
    const int areaReader = pass.tempKey ? kNoChannel : pass.wiegand;
    // Held until the method returns, so that checking the side, opening the doors and flipping the
    // side form one step. Otherwise two passes by the same person could both be checked against
    // the old side.
    const AutoLock area(GetAuthenticationControl()->AreaLock());
    if (HasChangedSides(user, areaReader)) {
        OnFailed(user, pass.tempKey, pass.plate, pass.reader, TextOf(user.ScheduleRelay), true,
                 AccessFailure::AntiPassback, pass.type);
        return AddICKeyFailedHistory(user, areaReader, pass.plate, pass.reader, AccessFailure::AntiPassback, 0,
                                     pass.type);
    }
    const DoorsTried tried = TryDoors(user);
    // This outcome is only logged: it leaves no history entry, activity or URL, and the person's
    // side does not change.
    if (tried.OnlyShut())
        return LogRelays(user, credential, tried.shut, "Closed");
    if (tried.NoneOpened()) {
        // The history copies its relays from this field, so it has to hold the refused ones before
        // either report is made.
        CopyText(user.ScheduleRelay, tried.refused);
        if (tried.reason == AccessFailure::LockDown)
            return RefuseLockedDown(user, areaReader, pass.tempKey, pass.plate, pass.reader, tried.refused, pass.type);
        OnFailed(user, pass.tempKey, pass.plate, pass.reader, tried.refused, true, tried.reason, pass.type);
        return AddICKeyFailedHistory(user, areaReader, pass.plate, pass.reader, tried.reason, 0, pass.type);
    }
    // One opened door makes the pass a success. From here on the field holds just the relays that
    // opened, and the history entry lists those alone.
    CopyText(user.ScheduleRelay, tried.opened);
    for (const char digit : tried.opened)
        LogRelays(user, credential, {digit}, "Successful");
    const Settings settings = CurrentSettings();
    if (user.WebRelay != 0 && settings.hasWebRelay)
        GetWebRelayControl()->AddTrigID(user.WebRelay);
    if (pass.tempKey)
        ReleaseTempKeyFloors(user);
    // The side changes only after a door has opened, so a refused person can try again from the
    // same side.
    FlipAntiPassbackArea(user, areaReader);
    if (settings.adminDisarm)
        DisarmIfAdministrator(user);
    AddICKeyHistory(user, areaReader, true, pass.plate, pass.reader, pass.tempKey, pass.type);
    Activity activity = ActivityOf(user, credential, pass.tempKey, pass.reader);
    activity.relays = tried.opened;
    GetActivityControlInstance()->OnActivityEvent(activity);
    RaiseUrl(user, credential, true);
}

// The alarm and the activity concern `locked`, while the history entry takes its relays from
// `user.ScheduleRelay`, which the caller sets beforehand.
void ICKeyControl::RefuseLockedDown(const USER_DATA_T& user, int wiegand, bool tempKey, bool plate,
                                    READER_TYPE_T reader, std::string_view locked, OPEN_DOOR_TYPE_E type) const {
    GetMediaControl()->PlayLockDownAlarm(true);
    OnFailed(user, tempKey, plate, reader, locked, true, AccessFailure::LockDown, type);
    AddICKeyFailedHistory(user, wiegand, plate, reader, AccessFailure::LockDown, 0, type);
}

void ICKeyControl::OnFailed(const USER_DATA_T& user, bool tempKey, bool plate, READER_TYPE_T reader,
                            std::string_view relays, bool withRelays, AccessFailure reason,
                            OPEN_DOOR_TYPE_E type) const {
    const CredentialTraits& credential = *FindCredentialTraits(CredentialType(plate, type));
    if (!IsForPins())
        kt_log_err("OPENDOOR_LOG:Type:%s KeyCode:%s Status:Failed", credential.logName,
                   ShownCodeOf(user, credential).c_str());
    RaiseUrl(user, credential, false);
    // The log line and the URL go out for each failure; the activity is sent only when the caller
    // asks for it.
    if (!withRelays)
        return;
    // With no relay named, the refusal is put down to the doors of the reader where the credential
    // was shown.
    const std::string concerned = relays.empty() ? DoorsOfReader(reader) : std::string(relays);
    Activity activity = ActivityOf(user, credential, tempKey, reader);
    activity.result = ActivityResult::Refused;
    activity.relays = concerned;
    activity.failDetailCode = reason;
    GetActivityControlInstance()->OnActivityEvent(activity);
}

DOOR_HISTORY_DATA_T ICKeyControl::NewHistory(const USER_DATA_T& user, bool opened, bool plate, READER_TYPE_T reader,
                                             bool tempKey, OPEN_DOOR_TYPE_E type) const {
    const CredentialTraits& credential = *FindCredentialTraits(CredentialType(plate, type));
    const Type kind = IsForPins() ? KindOfPin(user, tempKey) : credential.type;
    // The two-factor kinds are used only with a non-zero `CheckResult`; with 0 a PIN or card is
    // recorded under its own kind.
    DOOR_HISTORY_DATA_T entry = NewDoorHistory(user.CheckResult != 0 ? WithFirstFactor(kind) : kind, opened,
                                               TextOf(user.Name), ShownCodeOf(user, credential));
    entry.Reader = reader;
    CopyText(entry.PerID, TextOf(user.PerID));
    CopyText(entry.Relays, TextOf(user.ScheduleRelay));
    return entry;
}

void ICKeyControl::AddICKeyHistory(const USER_DATA_T& user, int wiegand, bool opened, bool plate, READER_TYPE_T reader,
                                   bool tempKey, OPEN_DOOR_TYPE_E type) const {
    DOOR_HISTORY_DATA_T entry = NewHistory(user, opened, plate, reader, tempKey, type);
    // The server's value takes precedence. The local mode is filled in for a plain card or private
    // PIN only, so public PINs, temporary keys, plates and two-factor kinds keep what `NewHistory`
    // gave them.
    if (HasServerAntiPassbackValue(user))
        entry.AntiPassback = user.CheckResult;
    else if (entry.Type == Type::Card || entry.Type == Type::PrivatePin)
        entry.AntiPassback = AntiPassbackModeOf(wiegand);
    GetDoorHistoryControl()->Add(entry);
}

void ICKeyControl::AddICKeyFailedHistory(const USER_DATA_T& user, int wiegand, bool plate, READER_TYPE_T reader,
                                         AccessFailure reason, int unlockKind, OPEN_DOOR_TYPE_E type) const {
    DOOR_HISTORY_DATA_T entry = NewHistory(user, false, plate, reader, false, type);
    if (TextOf(user.Name).empty())
        CopyText(entry.Name, "Visitor");
    // An interlock refusal counts as the server's value even when anti-passback is off, so its
    // marker reaches the entry instead of the local mode.
    const bool fromServer = HasServerAntiPassbackValue(user) || user.CheckResult == kRefusedByServerInterlock;
    entry.AntiPassback = fromServer ? user.CheckResult : AntiPassbackModeOf(wiegand);
    entry.Failure = reason;
    entry.UnlockKind = unlockKind;
    GetDoorHistoryControl()->Add(entry);
}

void ICKeyControl::OnCheckRelayIsOpenAntiPassback(USER_DATA_T* user, bool plate, READER_TYPE_T reader, int wiegand,
                                                  OPEN_DOOR_TYPE_E type) const {
    if (!user)
        return kt_log_debug("%s-%s-%d, pszUserData is empty", KT_HERE);
    const Type kind = WithFirstFactor(IsForPins() ? KindOfPin(*user, false) : CredentialType(plate, Type::None));
    // The selector tells which keys the answer belongs to: plates have their own, and other
    // credentials use the kind of this instance.
    const KeySelector selector = plate ? KeySelector::LicensePlate : m_kind;
    const Settings settings = CurrentSettings();

    std::string relays(TextOf(user->ScheduleRelay));
    for (int relay = 0; relay < kRelayCount; ++relay) {
        const int accessMode = settings.serverAntiPassback[relay];
        // The order matters: a relay whose mode is 0 must stay in `relays`, so the erase runs only
        // for the others. An erase count of 0 means that the user has no right to this relay, and
        // nothing is asked.
        if (accessMode == 0 || std::erase(relays, RelayDigit(relay)) == 0)
            continue;
        const std::string digit{RelayDigit(relay)};
        // The user's list is narrowed to one relay for the length of the call, so each request
        // concerns a single door. With "12" and a mode set for relay 1 alone, "1" is asked about
        // and "2" is left to the caller.
        CopyText(user->ScheduleRelay, digit);
        CAntiPassbackControl::GetInstance()->CheckAntiPassbackByServer(*user, digit, accessMode, kind, selector, reader,
                                                                       wiegand, type);
    }
    CopyText(user->ScheduleRelay, relays);
    // The relays left over are not decided by the server, so its value must not reach their
    // history entries. If none is left, `CheckResult` stays as it was.
    if (!relays.empty())
        user->CheckResult = 0;
}

void ICKeyControl::CheckSendLiftData(const USER_DATA_T* user) const {
    if (!user || !GetLiftControl()->GetLiftControlEnabled())
        return;
    // The kind selects both the trigger and the code that is sent. An instance that is not for
    // PINs sends the card code.
    const CredentialKind kind = IsForPins() ? CredentialKind::Pin : CredentialKind::Card;
    PostLiftRequest(*user, LiftTriggerOf(*user, kind), FirstCode(*user, kind), sizeof(FLOOR_CTRL_DATA_T::Floors));
}
