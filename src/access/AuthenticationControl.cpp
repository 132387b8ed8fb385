/*
 * Takes a credential from a reader message or the keypad, finds out whose it is, and turns it into
 * a verdict that is shown and reported. OnMessage and OnKeypadPin lead to a handler for the kind
 * of credential, which wraps the input in an Attempt and looks up the code. PINs, cards and wallet
 * passes then go through Decide, while plates follow a path of their own. Both paths hold
 * m_areaLock from loading the user to the verdict, and use Grant and Refuse to announce it.
 * Settings are loaded as a whole by ReloadCfg and read as copies, and the two entry points turn
 * input away until Init has run.
 */
#include "access/AuthenticationControl.h"

#include <algorithm>

#include "access/Attempt.h"
#include "access/Credentials.h"
#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/items/Access.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "events/EventTriggerRuleControl.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/Osdp485Control.h"

namespace {

using Type = OPEN_DOOR_TYPE_E;

constexpr int kFactorTimeoutStepSeconds = 5;

bool HasDoorKeyOfType(std::string_view code, CredentialKind kind) {
    return GetUserControl()->GetDoorKeyByCode(code, kind) != nullptr;
}

// Stands in for a user where a refusal has to be reported but nobody is known. All other fields
// are zero, so it carries no relays.
USER_DATA_T Stranger(std::string_view name) {
    USER_DATA_T user{};
    CopyText(user.Name, name);
    return user;
}

}  // namespace

// A Wiegand number other than kNoChannel marks the attempt as coming from Wiegand. The code is
// copied, so the Attempt does not depend on the caller's buffer, and cut to kMaxCodeLength.
AuthenticationControl::Attempt AuthenticationControl::Attempt::From(OPEN_DOOR_TYPE_E type, std::string_view code,
                                                                    int wiegand, int osdp) {
    const int channel = ChannelOf(wiegand, osdp);
    const bool fromWiegand = wiegand != kNoChannel;
    return {.type = type,
            .channel = channel,
            .fromWiegand = fromWiegand,
            .reader = ICKeyControl::GetReaderTypeByType(channel, fromWiegand),
            .code = std::string(code.substr(0, kMaxCodeLength)),
            .antiPassbackMode = AntiPassbackModeOf(wiegand)};
}

bool AuthenticationControl::Attempt::HasUsableChannel() const {
    return IsPlate() || CheckChannel(channel);
}

// A plate that did not come over Wiegand has no reader to show anything on.
void AuthenticationControl::Attempt::Show(bool granted) const {
    if (fromWiegand)
        ShowVerdictOnWiegand(channel, granted);
    else if (!IsPlate())
        granted ? GetOsdp485Control()->OsdpOpenSuccStatus(channel) : GetOsdp485Control()->OsdpOpenFailStatus(channel);
}

void AuthenticationControl::Init() {
    ReloadCfg();
    // Set last, so that input is not accepted before the settings are in place.
    m_started = true;
}

void AuthenticationControl::DeInit() {
    // Drops each pending first factor and kills its timer.
    for (int factorReader = 0; factorReader < kFactorReaderCount; ++factorReader)
        Reset(factorReader);
}

void AuthenticationControl::ReloadCfg() {
    // The stored value counts from zero in steps: 0 means 5 seconds and 2 means 15.
    const int timeoutSteps = item::kSecondFactorTimeout.Get() + 1;
    Settings settings{.twoFactorMode = item::kTwoFactorMode.Get(),
                      .factorTimeoutSeconds = timeoutSteps * kFactorTimeoutStepSeconds,
                      .adminDisarm = item::kAdminDisarm.IsOn(),
                      .readerDoorMode = item::kReaderDoorMode.IsOn()};
    for (int relay = 0; relay < kRelayCount; ++relay)
        settings.lockDown[relay] = item::kRelayLockDown[relay].IsOn();
    for (int port = 0; port < kReaderPortCount; ++port)
        settings.cardKeepActive[port] = item::kCardKeepActive[port].IsOn();
    // The items are read before the lock is taken, and the finished set is put in place in one go,
    // so a reader gets either the old settings or the new ones, not a mixture.
    const AutoLock lock(m_lock);
    m_settings = settings;
}

AuthenticationControl::Settings AuthenticationControl::CurrentSettings() const {
    const AutoLock lock(m_lock);
    return m_settings;
}

void AuthenticationControl::SetCardKeepActiveCallback(CardKeepActiveCallback callback) {
    const AutoLock lock(m_lock);
    m_cardKeepActiveCallback = std::move(callback);
}

bool AuthenticationControl::IsCardKeepActiveEnabled(int wiegand) const {
    // The range is tested first, since the number is used as an index and kNoChannel may be
    // passed.
    return wiegand >= 0 && wiegand < kReaderPortCount && CurrentSettings().cardKeepActive[wiegand];
}

int AuthenticationControl::OnMessage(uint32_t msg, int wiegand, int osdp, std::string_view code) {
    if (!m_started)
        return -1;
    switch (msg) {
    case kAuthenticatePin:
        return OnPINAuthentication(code, wiegand, osdp, PinTimes::Now());
    // A card message may carry another kind of credential, so it goes through the lookup that
    // tells them apart.
    case kAuthenticateCard:
        return OnICKeyOrLicensePlateAuthentication(code, wiegand, osdp);
    case kAuthenticateLicensePlate:
        return OnLicensePlateAuthentication(code, wiegand, osdp);
    case kAuthenticateWallet:
        return OnAppleWalletAuthentication(code, wiegand, osdp);
    default:
        kt_log_err("[%s-%d] Invalid Authentication Msg %d", __func__, __LINE__, static_cast<int>(msg));
        return 0;
    }
}

int AuthenticationControl::OnKeypadPin(std::string_view pin, PinTimes typed, int wiegand, int osdp) {
    return m_started ? OnPINAuthentication(pin, wiegand, osdp, typed) : -1;
}

// The first match wins: plate, wallet pass, PIN, and a card if nothing else fits. An unknown code
// is therefore refused as a card. The result is 0 even if the chosen handler returns -1.
int AuthenticationControl::OnICKeyOrLicensePlateAuthentication(std::string_view code, int wiegand, int osdp,
                                                               Duration shownAt) {
    if (HasDoorKeyOfType(code, CredentialKind::LicensePlate))
        OnLicensePlateAuthentication(code, wiegand, osdp);
    else if (HasDoorKeyOfType(code, CredentialKind::Wallet))
        OnAppleWalletAuthentication(code, wiegand, osdp);
    else if (IsTakenAsPin(code))
        OnPINAuthentication(code, wiegand, osdp, {shownAt, shownAt});
    else
        OnICKeyAuthentication(code, wiegand, osdp);
    return 0;
}

bool AuthenticationControl::IsTakenAsPin(std::string_view code) {
    using enum CredentialKind;
    const auto isStoredAs = [&](CredentialKind kind) { return HasDoorKeyOfType(code, kind); };
    // A code of digits that looks like a temporary key may be a PIN without being in the store.
    const bool mayBePin = isStoredAs(Pin) || (LooksLikeTempKey(code) && IsDigits(code));
    // A stored card, plate or wallet pass takes precedence: if "4321" is both a PIN and a card, it
    // is handled as a card.
    return mayBePin && std::ranges::none_of(std::array{Card, LicensePlate, Wallet}, isStoredAs);
}

int AuthenticationControl::OnPINAuthentication(std::string_view code, int wiegand, int osdp, PinTimes typed) {
    const Attempt attempt = Attempt::From(Type::PrivatePin, code, wiegand, osdp);
    if (!attempt.HasUsableChannel())
        return -1;
    GetEventTriggerRuleControl()->NotifyCredentialInput(EventLogType::PinAttempt, code);
    const int found = GetPrivateKeyControl()->IsExisted(code, wiegand, osdp, attempt.reader, typed);
    if (found == ICKeyControl::kHandled)
        Reset(attempt.channel);
    else if (found != ICKeyControl::kPending)
        Decide(attempt, found);
    return 0;
}

int AuthenticationControl::OnICKeyAuthentication(std::string_view code, int wiegand, int osdp) {
    const Attempt attempt = Attempt::From(Type::Card, code, wiegand, osdp);
    if (!attempt.HasUsableChannel())
        return -1;
    Decide(attempt, GetICKeyControl()->IsExisted(code, wiegand, osdp, attempt.reader));
    return 0;
}

int AuthenticationControl::OnAppleWalletAuthentication(std::string_view code, int wiegand, int osdp) {
    const Attempt attempt = Attempt::From(Type::Wallet, code, wiegand, osdp);
    if (!attempt.HasUsableChannel())
        return -1;
    const KeyList keys = GetUserControl()->GetDoorKeyByCode(code, CredentialKind::Wallet);
    Decide(attempt, keys ? keys->UserID : ICKeyControl::kUnknownCode);
    return 0;
}

// Has no channel check, as plates are accepted without a reader. The key found here is passed on,
// so its own window is what counts.
int AuthenticationControl::OnLicensePlateAuthentication(std::string_view code, int wiegand, int osdp) {
    const Attempt attempt = Attempt::From(Type::LicensePlate, code, wiegand, osdp);
    const KeyList keys = GetUserControl()->GetDoorKeyByCode(code, CredentialKind::LicensePlate);
    if (!keys) {
        USER_DATA_T unknown = Stranger("Unknown");
        Refuse(attempt, unknown, AccessFailure::NotFound);
        return -1;
    }
    // Held from loading the user to the verdict, so that another attempt can't be decided on the
    // same area in between.
    const AutoLock area(m_areaLock);
    const UserList user = GetUserControl()->GetUserById(keys->UserID);
    if (!user)
        return 0;
    const AuthenticationResult result =
        OnProcessAuthenticationType(user.get(), attempt.type, attempt.channel, attempt.fromWiegand, keys.get(), code);
    // A plate waiting for the parking answer is neither granted nor refused here.
    if (result != AuthenticationResult::Passed && result != AuthenticationResult::AwaitingParking) {
        Refuse(attempt, *user, CheckFailedReport(result));
    } else if (result == AuthenticationResult::Passed && Grant(attempt, *user) && IsValidChannel(attempt.channel)) {
        Reset(attempt.channel);
    }
    return 0;
}

void AuthenticationControl::Decide(const Attempt& attempt, int userId) {
    if (userId == ICKeyControl::kUnknownCode)
        return RefuseUnknown(attempt);
    // Taken before the lock of a reader, which OnCheckAuthenticationType requests further in. Keep
    // this order, or two threads can block each other.
    const AutoLock area(m_areaLock);
    const UserList user = GetUserControl()->GetUserById(userId);
    if (!user)
        return;

    using enum AuthenticationResult;
    switch (const AuthenticationResult result = OnProcessAuthenticationType(
                user.get(), attempt.type, attempt.channel, attempt.fromWiegand, nullptr, attempt.code)) {
    case Passed:
        Grant(attempt, *user);
        // The wait is cleared even if Grant found no relay to open.
        return Reset(attempt.FactorReader());
    // Clears the wait without showing or reporting a verdict.
    case UnknownMode:
        return Reset(attempt.FactorReader());
    case AwaitingCard:
    case AwaitingPin:
    case FirstFactorAgain:
        return;
    case OtherUsersSecondFactor:
        // The refusal goes to the user who is waiting, not to the one whose credential was shown,
        // and the wait goes on. It may have ended meanwhile, and then nothing is reported.
        if (const UserList waiting = CopyCurrentUser(attempt.FactorReader(), false))
            Refuse(attempt, *waiting, AccessFailure::NotFound);
        return;
    default:
        // Must come before the refusal is reported, because GetDoorLogType names the entry by this
        // order.
        NoteOrderOfRefusedFactor(attempt);
        return Refuse(attempt, *user, CheckFailedReport(result));
    }
}

bool AuthenticationControl::Grant(const Attempt& attempt, USER_DATA_T& user) {
    // With no relay left, neither a verdict nor a report is given, and false tells the caller so.
    if (TextOf(user.ScheduleRelay).empty())
        return false;
    attempt.Show(true);
    OnAuthenticationSucc(&user, attempt.type, attempt.channel, attempt.antiPassbackMode, attempt.fromWiegand,
                         attempt.reader, attempt.CodeToReport());
    return true;
}

void AuthenticationControl::Refuse(const Attempt& attempt, USER_DATA_T& user, AccessFailure failure) {
    attempt.Show(false);
    OnAuthenticationFailed(&user, attempt.type, attempt.channel, attempt.antiPassbackMode, attempt.reader, false,
                           FailureReport::ReaderDoors, failure, 0, attempt.CodeToReport());
}

// An unknown code during a wait counts as a failed second factor of the waiting user, who may try
// again until the timer ends. With nobody waiting it is a failed first factor of a visitor.
void AuthenticationControl::RefuseUnknown(const Attempt& attempt) {
    if (const UserList waiting = CopyCurrentUser(attempt.FactorReader(), true))
        return Refuse(attempt, *waiting, AccessFailure::NotFound);
    SetIsCardFirst(attempt.FactorReader(), attempt.type != Type::PrivatePin);
    USER_DATA_T visitor = Stranger("Visitor");
    Refuse(attempt, visitor, AccessFailure::NotFound);
}
