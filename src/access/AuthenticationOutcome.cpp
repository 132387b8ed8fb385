// What follows a decision: the doors open, and the log, the history, the platform and the lifts are told.

#include "access/Attempt.h"
#include "access/Credentials.h"
#include "access/DoorPass.h"
#include "access/ICKeyControl.h"
#include "common/Message.h"
#include "common/items/Access.h"
#include "common/messages/Door.h"
#include "doors/LiftControl.h"
#include "doors/MediaControl.h"
#include "doors/WebRelayControl.h"
#include "events/ActivityControl.h"
#include "events/DoorHistoryControl.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

using Type = OPEN_DOOR_TYPE_E;
using ActivityType = ACTIVITY_EVENT_TYPE_E;

// What the receivers of action URLs, reports and lift requests have always been sent at most.
constexpr size_t kMaxPassUrlText = 255;
// Applied to the finished string, so a long code can push the unlock type and the user id at its
// end out of the text.
constexpr size_t kMaxRefusalUrlText = 63;
constexpr size_t kPlatformFloorsSize = 64;

/// The code to report. A card never stands in for a PIN, nor a PIN for a card.
std::string CodeOf(const USER_DATA_T& user, Type type, int channel, std::string_view given) {
    const CredentialTraits* credential = FindCredentialTraits(type);
    if (!given.empty() || !credential)
        return std::string(given);
    // Asks for the channel's current card instead of the first card stored for the user, who may
    // have several.
    if (type == Type::Card)
        return GetICKeyControl()->GetCurCode(channel);
    if (type == Type::PrivatePin || type == Type::PublicPin)
        return GetPrivateKeyControl()->GetCurCode(channel);
    // Types that keep no current code per channel fall back on the first code of that kind stored
    // with the user.
    return FirstCode(user, credential->kind);
}

// Builds the `name:value;` text that action URLs carry. The code goes in as it is, since only the
// logs use `ShownCode`.
std::string UrlVariables(Type type, const char* unlockName, const std::string& code, const USER_DATA_T& user) {
    const char* text = code.c_str();
    if (type == Type::LicensePlate)
        return Format("license plate:%s;unlocktype:%s;userid:%s;", text, unlockName, user.PerID);
    if (type == Type::PublicPin)
        return Format("code:%s;unlocktype:%s;userid:%s;", text, unlockName, user.PerID);
    // The same code fills both `card_sn` and `code`, so a PIN also shows up as `card_sn`. Names
    // and separators take 35 characters, which leaves 28 of the 63 of a refusal for the code
    // twice, the unlock name and the user id.
    return Format("card_sn:%s;code:%s;unlocktype:%s;userid:%s;", text, text, unlockName, user.PerID);
}

void LogInvalidType(Type type) {
    kt_log_err("[%s-%d] Invalid Open Door Type %d", __func__, __LINE__, static_cast<int>(type));
}

// Tells the web relay, the action URL, the lifts and the log of a pass. `ReportPass` calls it once
// a door has opened, so `ScheduleRelay` names the opened relays by now.
void AnnouncePass(const USER_DATA_T& user, const CredentialTraits& credential, const std::string& code) {
    const Type type = credential.type;
    if (type == Type::PublicPin)
        GetWebRelayControl()->OpenRelay(0);
    RaiseCredentialUrl(credential, true,
                       UrlVariables(type, credential.unlockName, code, user).substr(0, kMaxPassUrlText));
    // A public PIN and a temporary key ask for no lift.
    if (type != Type::PublicPin && type != Type::QrCode)
        AuthenticationControl::CheckSendLiftData(&user, LiftTriggerOf(user, credential.kind));

    const std::string shown = ShownCode(type, code);
    if (type == Type::QrCode)
        kt_log_err("OPENDOOR_LOG:Type:TEMPKEY KeyCode:%s Status:Successful", shown.c_str());
    else
        kt_log_err("OPENDOOR_LOG:Type:%s KeyCode:%s Relay:%s Status:Successful", credential.logName, shown.c_str(),
                   user.ScheduleRelay);
}

/// To action URLs and reports, a refused temporary key is a refused PIN.
const CredentialTraits& TraitsOfRefusal(Type type) {
    // The lookup is dereferenced unchecked, so callers must have asked `CanBeRefused` about the
    // type first.
    return *FindCredentialTraits(type == Type::QrCode ? Type::PrivatePin : type);
}

// Guards each use of `TraitsOfRefusal`. A public PIN has traits but still answers false, so its
// refusal raises no URL and is logged as an invalid type.
bool CanBeRefused(Type type) {
    return type != Type::PublicPin && FindCredentialTraits(type);
}

void AnnounceRefusal(const USER_DATA_T& user, Type type, const std::string& code) {
    const CredentialTraits& credential = TraitsOfRefusal(type);
    RaiseCredentialUrl(credential, false,
                       UrlVariables(type, credential.unlockName, code, user).substr(0, kMaxRefusalUrlText));
    // The log keeps the type's own name, so a temporary key is told apart here though its URL
    // calls it a PIN.
    kt_log_err("OPENDOOR_LOG:Type:%s KeyCode:%s Status:Failed", FindCredentialTraits(type)->logName,
               ShownCode(type, code).c_str());
}

// Zero means that the user has no web relay of their own, and the local-only setting turns the
// trigger off for everyone.
void TriggerWebRelayOf(const USER_DATA_T& user) {
    if (user.WebRelay != 0 && GetWebRelayControl()->GetWebRelayType() != kLocalRelaysOnly)
        GetWebRelayControl()->AddTrigID(user.WebRelay);
}

}  // namespace

// Wiegand and OSDP channels share their numbers, so the reader must be checked before the channel
// number says anything about the keep-active setting.
bool AuthenticationControl::KeepsActive(OPEN_DOOR_TYPE_E type, int channel, READER_TYPE_T reader) const {
    return type == Type::Card && IsWiegandReader(reader) && IsCardKeepActiveEnabled(channel);
}

void AuthenticationControl::OnAuthenticationSucc(USER_DATA_T* user, OPEN_DOOR_TYPE_E type, int channel,
                                                 int antiPassbackMode, bool fromWiegand, READER_TYPE_T reader,
                                                 std::string_view code) {
    // The code stays empty until the user and channel have been checked, because `CodeOf` needs
    // both.
    Attempt attempt{type, channel, fromWiegand, reader, {}, antiPassbackMode};
    if (!user || !attempt.HasUsableChannel())
        return;
    attempt.code = CodeOf(*user, type, channel, code);
    // The door may have been locked down while a server decided.
    if (!PassesLockDown(attempt, *user))
        return OnAuthenticationFailed(user, type, channel, antiPassbackMode, reader, false, FailureReport::ReaderDoors,
                                      AccessFailure::LockDown, 0, attempt.code);

    // A copy, because `ScheduleRelay` is overwritten below while the log of a pass that opens
    // nothing still names the relays as they were.
    const std::string allowed(TextOf(user->ScheduleRelay));
    const std::string interlocked = InterlockedRelays();
    // A Wiegand pass first loses the relays that belong to other readers, then any pass loses the
    // interlocked ones. With 1, 2 and 3 allowed and 2 interlocked, 1 and 3 stay.
    const std::string opened = SelectRelays(fromWiegand ? WithoutOtherReadersRelays(allowed, channel) : allowed,
                                            [&](int relay) { return !Contains(interlocked, RelayDigit(relay)); });
    // Everything after this takes the relays to open from the user, so the narrowed list has to be
    // written back.
    CopyText(user->ScheduleRelay, opened);
    if (opened.empty())
        return ReportNothingOpened(attempt, *user, allowed, interlocked);
    // An ordinary pass ends here on the calling thread, and its record is made on the loop once
    // the doors have been tried. Only a resting card is held and recorded at once.
    if (!KeepsActive(type, channel, reader))
        return PostPass(attempt, *user);
    RecordDoorsTried(attempt, *user, HoldWhileCardRests(attempt, *user));
}

void AuthenticationControl::OnConsentedPass(USER_DATA_T* user, OPEN_DOOR_TYPE_E type, int channel, int antiPassbackMode,
                                            bool fromWiegand, READER_TYPE_T reader, std::string_view code) {
    if (!user)
        return;
    // Settled before the user is narrowed, since the stored user is searched for this very code.
    const std::string shown = CodeOf(*user, type, channel, code);
    if (const CredentialTraits* credential = FindCredentialTraits(type);
        credential && !NarrowToUserAsStored(*user, credential->kind, shown, reader))
        return OnAuthenticationFailed(user, type, channel, antiPassbackMode, reader, false, FailureReport::ReaderDoors,
                                      AccessFailure::NotFound, 0, shown);
    // An empty `code` is passed on as it came, and `OnAuthenticationSucc` settles it again through
    // `CodeOf`.
    OnAuthenticationSucc(user, type, channel, antiPassbackMode, fromWiegand, reader, code);
}

void AuthenticationControl::PostPass(const Attempt& attempt, const USER_DATA_T& user) const {
    // The channel goes into either the `wiegand` or the `osdp` field. `OnPassAtTheDoors` tells the
    // kind of reader from which one is set, so the other must stay `kNoChannel`.
    DoorPass pass = DoorPass::Of(PassRecorder::Authentication, user);
    pass.type = attempt.type;
    (attempt.fromWiegand ? pass.wiegand : pass.osdp) = attempt.channel;
    pass.reader = attempt.reader;
    pass.antiPassbackMode = attempt.antiPassbackMode;
    CopyText(pass.code, attempt.code);
    PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOORS_OF_PASS, 0, 0, pass);
}

void AuthenticationControl::OnPassAtTheDoors(DoorPass& pass) {
    // Rebuilds the attempt that `PostPass` took apart. A field added to one must be added to the
    // other, or it is lost on the way to the loop.
    const Attempt attempt{pass.type,   ChannelOf(pass.wiegand, pass.osdp), pass.wiegand != kNoChannel,
                          pass.reader, std::string(TextOf(pass.code)),     pass.antiPassbackMode};
    USER_DATA_T user = pass.User();
    // Held until the area has been flipped, so that no other opening by anti-passback comes
    // between the check and the flip.
    const AutoLock area(m_areaLock);
    // Two passes of one user can both be decided before either reaches the loop. The area is
    // therefore looked at again here, and the later pass is refused if the earlier one has moved
    // the user.
    if (HasChangedSides(user, attempt.Wiegand()))
        return OnAuthenticationFailed(&user, attempt.type, attempt.channel, attempt.antiPassbackMode, attempt.reader,
                                      false, FailureReport::ReaderDoors, AccessFailure::AntiPassback, 0, attempt.code);
    RecordDoorsTried(attempt, user, TryDoors(user));
}

void AuthenticationControl::RecordDoorsTried(const Attempt& attempt, USER_DATA_T& user, const DoorsTried& tried) {
    // A pass that only shut doors is no entry: it leaves the area, the history and the activity
    // alone.
    if (tried.OnlyShut())
        return LogShut(attempt, tried.shut);
    if (tried.NoneOpened()) {
        // The alarm is played here because the refusal below is sent with `lockdown` false. With
        // true, `OnAuthenticationFailed` would play it but leave out the activity.
        if (tried.reason == AccessFailure::LockDown)
            GetMediaControl()->PlayLockDownAlarm(true);
        // `ReportRefusal` reads the refused relays from the user, so they must be set before the
        // call.
        CopyText(user.RefusedRelay, tried.refused);
        return OnAuthenticationFailed(&user, attempt.type, attempt.channel, attempt.antiPassbackMode, attempt.reader,
                                      false, FailureReport::ReaderDoors, tried.reason, 0, attempt.code);
    }
    // From here on the user carries only what really opened. If 1 and 3 were tried and 3 was
    // refused, the reports name 1.
    CopyText(user.ScheduleRelay, tried.opened);
    TriggerWebRelayOf(user);
    // Flipped only now that a door has opened, as a user who was kept out is still on the same
    // side.
    FlipAntiPassbackArea(user, attempt.Wiegand());
    if (CurrentSettings().adminDisarm)
        DisarmIfAdministrator(user);
    ReportPass(attempt, user);
}

void AuthenticationControl::LogShut(const Attempt& attempt, std::string_view shut) {
    const CredentialTraits* credential = FindCredentialTraits(attempt.type);
    kt_log_err("OPENDOOR_LOG:Type:%s KeyCode:%s Relay:%s Status:Closed", credential ? credential->logName : "RF",
               ShownCode(attempt.type, attempt.code).c_str(), std::string(shut).c_str());
    // No history entry is written for a closing, and that is where the current codes are otherwise
    // cleared, so it is done here.
    if (IsValidChannel(attempt.channel)) {
        GetICKeyControl()->ResetCurCode(attempt.channel);
        GetPrivateKeyControl()->ResetCurCode(attempt.channel);
    }
}

void AuthenticationControl::ReportNothingOpened(const Attempt& attempt, const USER_DATA_T& user,
                                                const std::string& allowed, const std::string& interlocked) {
    kt_log_err("OPENDOOR_LOG:Type:%s KeyCode:%s Relay:%s Status:Invalid Relay Number!",
               attempt.type == Type::Card ? "RF" : "PIN", ShownCode(attempt.type, attempt.code).c_str(),
               allowed.c_str());
    // Any interlocked relay makes the interlock the reason. Without one, the relays were lost to
    // the schedule or to other readers.
    const AccessFailure failure = interlocked.empty() ? AccessFailure::NotInSchedule : AccessFailure::RelayInterlock;
    OnAddAuthenticationHistory(&user, attempt.type, false, attempt.channel, attempt.antiPassbackMode, attempt.code, "",
                               attempt.reader, failure, 0);
    // A resting card gets its history entry but no activity, as in `ReportPass` and
    // `OnAuthenticationFailed`.
    if (KeepsActive(attempt.type, attempt.channel, attempt.reader))
        return;
    // Also keeps the lookup below from being dereferenced for a type without traits. Those types,
    // public PINs and temporary keys are reported as a card.
    const bool hasOwnActivity = CanBeRefused(attempt.type) && attempt.type != Type::QrCode;
    GetActivityControlInstance()->OnActivityEvent(
        {.type = hasOwnActivity ? FindCredentialTraits(attempt.type)->activity : ActivityType::Rfcard,
         .result = ActivityResult::Refused,
         .initiator = attempt.code,
         .perId = TextOf(user.PerID),
         .relays = interlocked,
         .reader = attempt.reader,
         .failDetailCode = failure});
}

// Announces the pass, then reports the activity, then writes the history, which clears the
// channel's current codes at its end.
void AuthenticationControl::ReportPass(const Attempt& attempt, const USER_DATA_T& user) {
    if (const CredentialTraits* credential = FindCredentialTraits(attempt.type))
        AnnouncePass(user, *credential, attempt.code);
    else
        LogInvalidType(attempt.type);
    const std::string_view opened = TextOf(user.ScheduleRelay);
    if (!KeepsActive(attempt.type, attempt.channel, attempt.reader)) {
        GetActivityControlInstance()->OnActivityEvent({.type = ActivityOfPass(attempt, user),
                                                       .initiator = attempt.code,
                                                       .perId = TextOf(user.PerID),
                                                       .relays = opened,
                                                       .reader = attempt.reader});
    }
    OnAddAuthenticationHistory(&user, attempt.type, true, attempt.channel, attempt.antiPassbackMode, attempt.code,
                               opened, attempt.reader, AccessFailure::None, 0);
}

ACTIVITY_EVENT_TYPE_E AuthenticationControl::ActivityOfPass(const Attempt& attempt, const USER_DATA_T& user) const {
    // A user who needs no second factor passed with one, as the history says too.
    if (GetAuthenticateMode() != kSingleFactor && user.TwoFactorByPass != 1) {
        // The credential in hand is the second factor, so a PIN means that the card came first. A
        // wallet pass can stand on either side, and the order kept at the reader decides.
        if (attempt.type == Type::PrivatePin ||
            (attempt.type == Type::Wallet && GetIsCardFirst(attempt.FactorReader())))
            return ActivityType::CardAndPin;
        if (attempt.type == Type::Card || attempt.type == Type::Wallet)
            return ActivityType::PinAndCard;
    }
    const CredentialTraits* credential = FindCredentialTraits(attempt.type);
    return credential ? credential->activity : ActivityType::Rfcard;
}

DoorsTried AuthenticationControl::HoldWhileCardRests(const Attempt& attempt, const USER_DATA_T& user) const {
    // The callback is copied under the lock and called without it, so it can call back into this
    // class without a deadlock.
    std::unique_lock<Mutex> lock(m_lock);
    const CardKeepActiveCallback callback = m_cardKeepActiveCallback;
    lock.unlock();
    // With nobody to hold the doors, all the relays count as refused, and `RecordDoorsTried` turns
    // that into a refusal.
    if (!callback)
        return DoorsTried{.refused = std::string(TextOf(user.ScheduleRelay))};
    kt_log_info("[%s-%s-%d] KeepActive auth succ, reader id:%d, user:%d, relay:%s\n", KT_HERE, attempt.channel, user.ID,
                user.ScheduleRelay);
    return callback(attempt.channel, attempt.code, user.ID, TextOf(user.ScheduleRelay), true);
}

void AuthenticationControl::OnAuthenticationFailed(USER_DATA_T* user, OPEN_DOOR_TYPE_E type, int channel,
                                                   int antiPassbackMode, READER_TYPE_T reader, bool lockdown,
                                                   FailureReport report, AccessFailure failure, int unlockKind,
                                                   std::string_view code) {
    // There is no `fromWiegand` parameter here, so the kind of reader is taken from `reader`.
    Attempt attempt{type, channel, IsWiegandReader(reader), reader, {}, antiPassbackMode};
    if (!user || !attempt.HasUsableChannel())
        return;
    if (CanBeRefused(type)) {
        attempt.code = CodeOf(*user, type, channel, code);
        // Replaces whatever kind the caller gave. Only a type that cannot be refused keeps the
        // caller's value.
        unlockKind = static_cast<int>(TraitsOfRefusal(type).activity);
        AnnounceRefusal(*user, type, attempt.code);
    } else {
        LogInvalidType(type);
    }

    // A lockdown refusal at the reader's own doors sends no activity, but it still sounds the
    // alarm and enters the history.
    if (lockdown && report == FailureReport::ReaderDoors)
        kt_log_info("%s-%s-%d, not need report.\n", KT_HERE);
    else if (!KeepsActive(type, channel, reader))
        ReportRefusal(attempt, *user, report, failure, unlockKind);
    if (lockdown)
        GetMediaControl()->PlayLockDownAlarm(true);
    OnAddAuthenticationHistory(user, type, false, channel, antiPassbackMode, attempt.code, "", reader, failure,
                               unlockKind);
    // Comes last, because the activity and the history above still ask for the order of the
    // factors at this reader.
    Reset(attempt.FactorReader());
}

void AuthenticationControl::ReportRefusal(const Attempt& attempt, USER_DATA_T& user, FailureReport report,
                                          AccessFailure failure, int unlockKind) const {
    std::string relays(report == FailureReport::WithoutRelays ? "" : TextOf(user.RefusedRelay));
    if (report == FailureReport::ReaderDoors) {
        // The last argument widens the list to all of the reader's doors, so the report names the
        // doors the person stood at. The answer is ignored, since an empty list may be reported
        // too.
        CheckVirtualDoorOpen(relays, attempt.reader, false, true);
        CopyText(user.RefusedRelay, relays);
        // The user keeps the full list, while the activity gets at most one character for each
        // relay.
        relays = relays.substr(0, kRelayCount);
    }
    // The anti-passback mode is sent as the area only when a server's interlock refused; otherwise
    // the area is 0.
    const int area = report == FailureReport::ServerInterlock ? attempt.antiPassbackMode : 0;
    GetActivityControlInstance()->OnActivityEvent({.type = ActivityOfRefusal(attempt, user),
                                                   .result = ActivityResult::Refused,
                                                   .initiator = attempt.code,
                                                   .perId = TextOf(user.PerID),
                                                   .relays = relays,
                                                   .area = static_cast<uint32_t>(area),
                                                   .reader = attempt.reader,
                                                   .failDetailCode = failure,
                                                   .failType = unlockKind});
}

ACTIVITY_EVENT_TYPE_E AuthenticationControl::ActivityOfRefusal(const Attempt& attempt, const USER_DATA_T& user) const {
    if (!CanBeRefused(attempt.type))
        return ActivityType::Rfcard;
    // A user who is exempt from two-factor entry is reported by the credential alone, whatever
    // order the reader remembers.
    const Type logType =
        user.TwoFactorByPass == 1 ? attempt.type : GetDoorLogType(attempt.type, attempt.FactorReader());
    if (logType == Type::CardThenPin)
        return ActivityType::CardAndPin;
    return logType == Type::PinThenCard ? ActivityType::PinAndCard : TraitsOfRefusal(attempt.type).activity;
}

void AuthenticationControl::OnAddAuthenticationHistory(const USER_DATA_T* user, OPEN_DOOR_TYPE_E type, bool opened,
                                                       int channel, int antiPassbackMode, std::string_view code,
                                                       std::string_view relays, READER_TYPE_T reader,
                                                       AccessFailure failure, int unlockKind) {
    // A plate may come without any channel, so it alone is let through unchecked.
    if (!user || (type != Type::LicensePlate && !CheckChannel(channel)))
        return;
    Type logType =
        user->TwoFactorByPass == 1 ? type : GetDoorLogType(type, FactorReaderOf(channel, IsWiegandReader(reader)));
    // Overrides the two-factor names, so that the history tells a resting card from an ordinary
    // one.
    if (KeepsActive(type, channel, reader))
        logType = Type::KeepActiveCard;
    const std::string shown = code.empty() ? "--" : ShownCode(type, code);

    // A public PIN is left out of the entry altogether, and another credential without a code is
    // entered as `--`.
    DOOR_HISTORY_DATA_T entry =
        NewDoorHistory(logType, opened, TextOf(user->Name), type == Type::PublicPin ? "" : shown);
    entry.AntiPassback = antiPassbackMode;
    entry.Reader = reader;
    entry.Failure = failure;
    entry.UnlockKind = unlockKind;
    CopyText(entry.PerID, TextOf(user->PerID));
    // A refusal names no relays in the history, even if the caller passed some.
    CopyText(entry.Relays, opened ? relays : "");
    GetDoorHistoryControl()->Add(entry);

    // Cleared only after the entry is made. A code left here would be taken by `CodeOf` for the
    // next credential that comes without one.
    if (IsValidChannel(channel)) {
        GetICKeyControl()->ResetCurCode(channel);
        GetPrivateKeyControl()->ResetCurCode(channel);
    }
}

// Finds the code that belongs to the trigger by asking which kind of credential would give it,
// then posts the request.
void AuthenticationControl::CheckSendLiftData(const USER_DATA_T* user, LIFT_TRIGGER_TYPE kind) {
    if (!user || !GetLiftControl()->GetLiftControlEnabled())
        return kt_log_debug("[%s-%d] Lift Protocol is None", __func__, __LINE__);
    std::string code;
    for (const CredentialKind credential :
         {CredentialKind::Pin, CredentialKind::Card, CredentialKind::LicensePlate, CredentialKind::Wallet}) {
        // There is no early exit, so if several kinds share the trigger the last in the list wins,
        // and if none matches the code stays empty.
        if (LiftTriggerOf(*user, credential) == kind)
            code = FirstCode(*user, credential);
    }
    PostLiftRequest(*user, kind, code, kPlatformFloorsSize);
}
