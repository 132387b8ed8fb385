// The checks that narrow a user's relays to those that the credential may open now.

#include "access/AntiPassbackControl.h"
#include "access/Attempt.h"
#include "access/Credentials.h"
#include "access/ICKeyControl.h"
#include "access/ParkingRestrictionControl.h"
#include "access/UserControl.h"
#include "doors/InterlockControl.h"
#include "doors/MediaControl.h"
#include "doors/RelayControl.h"
#include "events/ActivityControl.h"
#include "platform/config/CredentialRule.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/WiegandControl.h"

namespace {

using Type = OPEN_DOOR_TYPE_E;
using enum AuthenticationResult;

/// The kinds that belong to a user, and so can be checked.
bool IsUsersCredential(Type type) {
    return type == Type::Card || type == Type::PrivatePin || type == Type::LicensePlate || type == Type::Wallet;
}

bool PassesUnlockTypes(USER_DATA_T& user, const CredentialTraits& credential, std::string_view code) {
    // The relay lists are handed over as writable buffers with their sizes. A PIN goes in without
    // its code.
    return GetRelayControl()->OnCheckRelayUnlockType(user.ScheduleRelay, sizeof user.ScheduleRelay, user.RefusedRelay,
                                                     sizeof user.RefusedRelay, credential.activity,
                                                     credential.IsPin() ? std::string_view() : code, user.SourceType);
}

/// The lift request and a server's late answer find the code there.
void PutCodeFirst(USER_DATA_T& user, CredentialKind kind, std::string_view code) {
    // The list may be empty, and then there is nowhere to put the code. This overwrites the code
    // that the first key held, so the comparison of the shown code with the user's keys has to be
    // finished before.
    if (NEW_DOOR_KEY_T* first = user.*kCredentialLists[static_cast<int>(kind)])
        CopyText(first->Code, code);
}

bool IsInScheduledLockDown(int relay) {
    if (GetRelayControl()->GetDoorStatusMode(relay) != DoorMode::Lockdown)
        return false;
    kt_log_info("%s-%s-%d: relay:%d in door schedule lock down\n", KT_HERE, relay);
    return true;
}

// A wallet pass falls under the card selector, in line with its counting as a card for two-factor
// entry.
KeySelector SelectorOf(Type type) {
    if (type == Type::PrivatePin)
        return KeySelector::Pin;
    return type == Type::LicensePlate ? KeySelector::LicensePlate : KeySelector::Card;
}

}  // namespace

// Runs the checks in a fixed order, each working on what the one before left in
// user.ScheduleRelay. The first refusal ends the run, so it decides the reason that is reported.
// The record is changed in place, on refusals too, so pass a copy that nobody else reads.
AuthenticationResult AuthenticationControl::OnProcessAuthenticationType(USER_DATA_T* user, OPEN_DOOR_TYPE_E type,
                                                                        int channel, bool fromWiegand,
                                                                        const NEW_DOOR_KEY_T* plateKey,
                                                                        std::string_view code) {
    const Attempt attempt = Attempt::From(type, code, fromWiegand ? channel : kNoChannel, channel);
    if (!user)
        kt_log_err("[%s-%d] User is null!", __func__, __LINE__);
    if (!user || !attempt.HasUsableChannel() || !IsUsersCredential(type))
        return Invalid;
    // Dereferenced without a test: a kind that IsUsersCredential lets through must have an entry
    // in the traits.
    const CredentialTraits& credential = *FindCredentialTraits(type);

    if (const AuthenticationResult times = CheckTimesAndDoors(*user, attempt.reader); times != Passed)
        return times;
    // Comes before the factor check, so that an expired card neither starts a two-factor wait nor
    // completes one.
    if (!IsShownCredentialValid(*user, credential.kind, code, plateKey))
        return CredentialExpired;
    const AuthenticationResult factor = OnCheckAuthenticationType(*user, type, attempt.FactorReader(), attempt.reader);
    // Depends on the order in which AuthenticationResult is declared. Results placed before Passed
    // skip the unlock types and are returned as they are by the next test; those from Passed
    // upwards can still turn into ForbiddenUnlockType. Keep this in mind when adding a result.
    if (factor >= Passed && !PassesUnlockTypes(*user, credential, code))
        return ForbiddenUnlockType;
    if (factor != Passed)
        return factor;
    if (!PassesLockDown(attempt, *user))
        return LockDown;

    // Not earlier, because IsShownCredentialValid compares the shown code with the codes that this
    // overwrites.
    PutCodeFirst(*user, credential.kind, code);
    const AuthenticationResult result = CheckAntiPassbackAndParking(attempt, *user);
    // A plate that still waits for the parking answer is not handed to the interlock here.
    if (result == Passed)
        HandOverInterlockedRelays(attempt, *user);
    return result;
}

// Fills user.ScheduleRelay with the relays open to this user at this reader now and names the
// first reason against it. The order of the tests sets the reason: somebody at a reader without a
// matching door gets NoDoorOfReader even when the time is wrong as well.
AuthenticationResult AuthenticationControl::CheckTimesAndDoors(USER_DATA_T& user, READER_TYPE_T reader) const {
    const UserControl* users = GetUserControl();
    std::string relays;
    bool holidayExempt = false;
    const UserTime time = users->CheckUserTimeAvailable(&user, relays, holidayExempt);

    // A user outside its validity has no relays, which would leave no door of the reader to tell as the reason.
    AuthenticationResult result = Passed;
    if (time == UserTime::OutsideValidity) {
        kt_log_err("[%s-%s-%d] Not in the allowed time range", KT_HERE);
        result = OutsideValidity;
    } else if (!CheckVirtualDoorOpen(relays, reader, false, false)) {
        // CheckVirtualDoorOpen has narrowed the relays by now, so the holiday test further down
        // looks at the doors of this reader and not at everything the user may open.
        result = NoDoorOfReader;
    } else if (time != UserTime::Available) {
        kt_log_err("[%s-%s-%d] Not in the allowed time range", KT_HERE);
        result = OutsideTimes;
    } else if (!holidayExempt && users->CheckInHoliday(user.CompanyUUID, true) &&
               users->OnCheckRelayInOneTimeRuns(relays)) {
        kt_log_err("[%s-%s-%d] Not in the holiday allowed time range", KT_HERE);
        result = Holiday;
    }
    // Written on refusals too, so that the record then holds the relays which the refusal is
    // about.
    CopyText(user.ScheduleRelay, relays);
    return result;
}

// Replaces the relays by doors of the reader and tells whether any are left. With user relays "13"
// and reader doors "12", the usual result is "1". In reader door mode at a Wiegand or OSDP reader,
// or with allReaderDoors, it is "12": the reader's doors count whether or not the user has them,
// unless userRelaysOnly asks for the overlap and allReaderDoors is off.
bool AuthenticationControl::CheckVirtualDoorOpen(std::string& relays, READER_TYPE_T reader, bool userRelaysOnly,
                                                 bool allReaderDoors) const {
    const bool isExternal = IsWiegandReader(reader) || IsOsdpReader(reader);
    const bool readerDoorMode = isExternal && CurrentSettings().readerDoorMode;
    std::string doors = DoorsOfReader(reader);
    // An external reader without doors of its own leaves the user's relays as they are in these
    // two cases. Otherwise an empty door list empties the relays, and the result is false.
    if (doors.empty() && (readerDoorMode || (isExternal && allReaderDoors)))
        return !relays.empty();
    if (!allReaderDoors && (userRelaysOnly || !readerDoorMode))
        std::erase_if(doors, [&](char door) { return !Contains(relays, door); });
    relays = doors;
    return !relays.empty();
}

// Takes locked relays out of user.ScheduleRelay. If none remain, they join the refused relays and
// the whole attempt fails. If some remain, the attempt goes on with those, and the locked ones get
// an activity event of their own, since the later success does not cover them.
bool AuthenticationControl::PassesLockDown(const Attempt& attempt, USER_DATA_T& user) const {
    std::string relays(TextOf(user.ScheduleRelay));
    std::string locked;
    const bool anyLeft = OnCheckRelayLockDown(relays, locked, &user);
    CopyText(user.ScheduleRelay, relays);
    if (!anyLeft) {
        // Appended, because RefusedRelay may already hold relays from the unlock-type check. The
        // text is put together in a new string first, as TextOf looks into the very buffer that
        // CopyText writes.
        CopyText(user.RefusedRelay, std::string(TextOf(user.RefusedRelay)) + locked);
        GetMediaControl()->PlayLockDownAlarm(true);
    } else if (!locked.empty()) {
        GetActivityControlInstance()->OnActivityEvent({.type = FindCredentialTraits(attempt.type)->activity,
                                                       .result = ActivityResult::LockedDown,
                                                       .initiator = attempt.code,
                                                       .perId = TextOf(user.PerID),
                                                       .relays = locked,
                                                       .area = static_cast<uint32_t>(user.CheckResult),
                                                       .reader = attempt.reader,
                                                       .failDetailCode = AccessFailure::LockDown});
    }
    return anyLeft;
}

// Splits the relays into locked and free: "123" with relay 2 locked gives "2" and "13" and returns
// true, while "2" alone leaves nothing and returns false. A relay counts as locked by its setting
// or by its door schedule.
bool AuthenticationControl::OnCheckRelayLockDown(std::string& relays, std::string& locked,
                                                 const USER_DATA_T* user) const {
    // No relays at all is not a lock-down, so it returns true as well. On this path `locked` is
    // not written; callers pass it in empty.
    if (relays.empty() || (user && user->LockDownByPass == 1))
        return true;
    // One copy of the settings serves the whole split, so a reload in the middle can't judge two
    // relays by different settings.
    const Settings settings = CurrentSettings();
    locked = SelectRelays(relays, [&](int relay) { return settings.lockDown[relay] || IsInScheduledLockDown(relay); });
    relays = SelectRelays(relays, [&](int relay) { return !Contains(locked, RelayDigit(relay)); });
    return !relays.empty();
}

// Says nothing about whether a relay is left; the caller reads that from user.ScheduleRelay, which
// is narrowed here.
std::string AuthenticationControl::TakeLockedDownRelays(USER_DATA_T& user) const {
    std::string relays(TextOf(user.ScheduleRelay));
    std::string locked;
    OnCheckRelayLockDown(relays, locked, &user);
    CopyText(user.ScheduleRelay, relays);
    return locked;
}

namespace {

/// Whether the key is the one that was shown: its code, or the last step of an apartment's PIN.
bool IsShownKey(const NEW_DOOR_KEY_T& key, CredentialKind kind, std::string_view code) {
    const std::string_view held = TextOf(key.Code);
    // The plus sign makes the last part match as a whole: a held "101+4321" is matched by "4321"
    // but not by "321".
    return EqualsIgnoringCase(held, code) ||
           (kind == CredentialKind::Pin && held.ends_with(std::string("+").append(code)));
}

}  // namespace

// With a plate key, that key's window alone decides. Otherwise one matching key within its window
// is enough, even if another key with the same code has expired. With key A expired and key B
// current, showing A fails and showing B passes.
bool AuthenticationControl::IsShownCredentialValid(const USER_DATA_T& user, CredentialKind kind, std::string_view code,
                                                   const NEW_DOOR_KEY_T* plateKey) {
    // Read once, so that the keys are compared with the same moment.
    const LocalMoment now = LocalMoment::Now();
    bool valid = plateKey && IsWithinOwnWindow(*plateKey, now);
    if (!plateKey) {
        // A code that matches none of the user's own is held to all of them.
        bool anyShown = false;
        bool allHold = true;
        for (const NEW_DOOR_KEY_T& key : Linked(user.*kCredentialLists[static_cast<int>(kind)])) {
            const bool isShown = IsShownKey(key, kind, code);
            const bool holds = IsWithinOwnWindow(key, now);
            valid |= isShown && holds;
            anyShown |= isShown;
            allHold &= holds;
        }
        // Reached by a code that none of the keys holds: one expired key then refuses it, and a
        // user with no keys of this kind passes.
        valid |= !anyShown && allHold;
    }
    if (!valid)
        kt_log_err("%s-%s-%d,OPENDOOR FAILED  Reason: the credential is not in its own time\n", KT_HERE);
    return valid;
}

// Applied to a user record that was held while a server was asked. The user is read from the store
// again and put through the code, validity and time checks, and the relays are cut down to those
// that both records allow: "12" held and "23" stored leave "2".
bool AuthenticationControl::NarrowToUserAsStored(USER_DATA_T& user, CredentialKind kind, std::string_view code,
                                                 READER_TYPE_T reader) const {
    if (user.ID <= 0)
        return true;  // Nobody of the store: a temporary key, which its own server vouched for.
    const UserList stored = GetUserControl()->GetUserById(user.ID);
    const auto holdsCode = [&] {
        const NEW_DOOR_KEY_T* keys = (*stored).*kCredentialLists[static_cast<int>(kind)];
        return std::ranges::any_of(Linked(keys),
                                   [&](const NEW_DOOR_KEY_T& key) { return IsShownKey(key, kind, code); });
    };
    // The order matters. `stored` has to be tested first because holdsCode dereferences it, and
    // the PerID comparison catches an ID that now belongs to somebody else. CheckTimesAndDoors
    // also writes the current relays into the stored record, which are read below.
    const bool stillPasses = stored && TextOf(stored->PerID) == TextOf(user.PerID) && holdsCode() &&
                             IsShownCredentialValid(*stored, kind, code, nullptr) &&
                             CheckTimesAndDoors(*stored, reader) == Passed;
    if (!stillPasses) {
        kt_log_err("[%s-%s-%d] user %s was changed or removed while a server was asked", KT_HERE, user.PerID);
        return false;
    }
    const std::string_view now = TextOf(stored->ScheduleRelay);
    CopyText(user.ScheduleRelay,
             SelectRelays(TextOf(user.ScheduleRelay), [&](int relay) { return Contains(now, RelayDigit(relay)); }));
    // False as well when the two records have no relay in common.
    return *user.ScheduleRelay != 0;
}

// Repeats the checks for a card that stays on the reader, without two-factor entry, anti-passback
// or interlock. All the given relays must still be allowed; losing one of them ends the hold.
bool AuthenticationControl::MayRestingCardHold(int wiegand, std::string_view card, int userId,
                                               std::string_view relays) const {
    const KeyList key = GetUserControl()->GetDoorKeyByCode(card, CredentialKind::Card);
    // The card may have been given to another user since, so its present owner must be the one it
    // was accepted for.
    const UserList user = key && key->UserID == userId ? GetUserControl()->GetUserById(userId) : nullptr;
    if (!user || !IsShownCredentialValid(*user, CredentialKind::Card, card, nullptr) ||
        CheckTimesAndDoors(*user, ICKeyControl::GetReaderTypeByType(wiegand, true)) != Passed)
        return false;
    std::string allowed(TextOf(user->ScheduleRelay));
    std::string locked;
    // The result can be ignored: if everything is locked, `allowed` is empty and the comparison
    // below fails for any relay asked about.
    OnCheckRelayLockDown(allowed, locked, user.get());
    return std::ranges::all_of(relays, [&](char relay) { return Contains(allowed, relay); });
}

AuthenticationResult AuthenticationControl::CheckAntiPassbackAndParking(const Attempt& attempt, USER_DATA_T& user) {
    // This branch replaces the local area check and the parking check. Passed here does not
    // promise an open door: Grant turns down a user whose ScheduleRelay is empty.
    if (IsPlatformUser(user) && CAntiPassbackControl::GetInstance()->CheckAntiPassbackIsOpen()) {
        const bool isPin = attempt.type == Type::PrivatePin;
        const ICKeyControl* keys = isPin ? GetPrivateKeyControl() : GetICKeyControl();
        keys->OnCheckRelayIsOpenAntiPassback(&user, attempt.IsPlate(), attempt.reader, attempt.Wiegand(),
                                             isPin ? Type::None : attempt.type);
        return Passed;
    }
    if (attempt.fromWiegand && !GetWiegandControl()->CheckAntiPassbackMode(attempt.channel, user.Area)) {
        kt_log_err("[%s-%s-%d], %s pass back is not allowed, the real area is %d \n", KT_HERE, user.Name, user.Area);
        // Emptied so that no later step finds a relay to open for this user.
        CopyText(user.ScheduleRelay, "");
        return AntiPassback;
    }
    // Parking is asked about for plates alone, and Pending is the one answer that holds the
    // attempt back; with any other the plate goes on as Passed.
    const bool asked =
        attempt.IsPlate() && CParkingRestrictionControl::GetInstance()->OnCheckParkingRestrict(
                                 user, attempt.code, attempt.reader) == PARKING_RESTRICTION_RESULT::Pending;
    return asked ? AwaitingParking : Passed;
}

void AuthenticationControl::HandOverInterlockedRelays(const Attempt& attempt, USER_DATA_T& user) {
    CInterlockControl* interlock = CInterlockControl::GetInstance();
    if (!interlock->CheckInterlockIsOpen())
        return;
    interlock->CheckRelayIsOpenInterlock(&user, attempt.type, SelectorOf(attempt.type), attempt.channel,
                                         attempt.antiPassbackMode, attempt.fromWiegand, false, attempt.IsPlate(),
                                         attempt.reader, attempt.Wiegand(), attempt.code);
}

// Turns a refusal into the reason for the log. A reader without a matching door is reported as out
// of schedule, and results without a case of their own, such as Invalid, as not found.
AccessFailure AuthenticationControl::CheckFailedReport(AuthenticationResult result) {
    switch (result) {
    case CredentialExpired:
        return AccessFailure::NotInValidTime;
    case AntiPassback:
        return AccessFailure::AntiPassback;
    case ForbiddenUnlockType:
        return AccessFailure::ForbiddenUnlockType;
    case Holiday:
        return AccessFailure::InHoliday;
    case OutsideValidity:
        return AccessFailure::NotInUserValidTime;
    case OutsideTimes:
    case NoDoorOfReader:
        return AccessFailure::NotInSchedule;
    case LockDown:
        return AccessFailure::LockDown;
    default:
        return AccessFailure::NotFound;
    }
}
