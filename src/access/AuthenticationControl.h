#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "access/Credentials.h"
#include "common/Lock.h"
#include "common/records/Access.h"
#include "common/records/Activity.h"
#include "common/records/FloorRequest.h"
#include "common/records/Reader.h"
#include "common/records/Relay.h"
#include "platform/config/Users.h"
#include "platform/util/Clock.h"
#include "platform/util/Singleton.h"

struct DoorPass;

/// What a reader hands to `AuthenticationControl::OnMessage`.
enum AuthenticationMessage : uint32_t {
    kAuthenticatePin = 0,
    kAuthenticateCard = 1,  ///< Whatever a card reader read: it may also be a plate, a wallet pass or a PIN.
    kAuthenticateLicensePlate = 2,
    kAuthenticateWallet = 3,
};

/// The outcome of the checks on a known user's credential.
enum class AuthenticationResult {
    Passed = 0,  ///< Open the user's `ScheduleRelay`; it is empty when a server is being asked about every relay.
    AwaitingCard = 1,
    AwaitingPin = 2,
    Invalid = -1,
    UnknownMode = -2,
    FirstFactorAgain = -3,
    OtherUsersSecondFactor = -5,
    LockDown = -6,
    NoDoorOfReader = -7,
    OutsideTimes = -8,
    Holiday = -9,
    ForbiddenUnlockType = -10,
    AntiPassback = -11,
    /// Outside the credential's own window.
    CredentialExpired = -12,
    AwaitingParking = -13,
    /// Outside the user's own validity window, which the door history tells apart from a schedule that does not hold.
    OutsideValidity = -14,
};

/// Which relays the activity of a refusal names.
enum class FailureReport { ReaderDoors = 0, WithoutRelays = 1, ServerInterlock = 2 };

/// Turns the codes that readers hand in into access decisions, opens the doors and records what happened.
///
/// It decides on the calling thread, and any thread may call it. Each reader (a Wiegand interface or an OSDP channel,
/// told apart by `FactorReaderOf` though their numbers are shared) has its own two-factor state and timer under its own
/// lock, which is never held across a call that could come back here. The decisions on known users are taken one at a
/// time.
class AuthenticationControl : public Singleton<AuthenticationControl> {
public:
    /// Gets the relays of an accepted card that keeps its doors open while it rests on the reader, and answers which
    /// of them it holds.
    using CardKeepActiveCallback =
        std::function<DoorsTried(int channel, std::string_view code, int userId, std::string_view relays, bool first)>;

    /// Until then every code is ignored: the readers start earlier, and nothing may open on the default settings.
    void Init();
    void DeInit();
    void ReloadCfg();

    /// The readers' entry. `wiegand` or `osdp` is `kNoChannel`; for a plate both may be. Returns 0 when the code was
    /// taken in, whatever was decided, and -1 for an invalid channel or an unknown plate.
    int OnMessage(uint32_t msg, int wiegand, int osdp, std::string_view code);
    /// Until it has started, authentication drops what the readers give.
    bool IsStarted() const { return m_started; }
    /// A PIN that a reader's keypad collected, with the times when its keys began and its Enter was typed. A PIN
    /// that comes in one piece, through `OnMessage`, counts as typed when it comes.
    int OnKeypadPin(std::string_view pin, PinTimes typed, int wiegand, int osdp);
    int OnPINAuthentication(std::string_view code, int wiegand, int osdp, PinTimes typed);
    int OnICKeyAuthentication(std::string_view code, int wiegand, int osdp);
    int OnAppleWalletAuthentication(std::string_view code, int wiegand, int osdp);
    int OnLicensePlateAuthentication(std::string_view code, int wiegand, int osdp);
    /// What a card reader read, `shownAt` on the uptime: a number that is taken as a PIN counts as typed then.
    int OnICKeyOrLicensePlateAuthentication(std::string_view code, int wiegand, int osdp,
                                            Duration shownAt = Clock::Uptime());
    /// Whether what a card reader read is taken as a PIN or a temporary key, and so must be kept out of the logs.
    static bool IsTakenAsPin(std::string_view code);

    // Two-factor entry.
    int GetAuthenticateMode() const { return CurrentSettings().twoFactorMode; }
    // These take the reader as `FactorReaderOf` gives it.
    /// Forgets the reader's first factor.
    void Reset(int factorReader);
    /// Gives a waiting first factor its full time again, counted from `shownAt`, when the credential just decided
    /// was shown: one kept for the end of a call waits no longer than one decided as it came.
    void ResetTimer(int factorReader, Duration shownAt = Clock::Uptime());
    /// Counts the wait of a first factor from `shownAt`, when it was shown, when the decision at `decidedAt` began it.
    void CountFactorWaitFrom(int factorReader, Duration shownAt, Duration decidedAt);
    void OnAuthenticationTimeout(int factorReader);
    void SetIsCardFirst(int factorReader, bool cardFirst);
    bool GetIsCardFirst(int factorReader) const;
    /// The user whose first factor waits at the reader, if any.
    UserList CopyCurrentUser(int factorReader, bool updateCardFirst);

    /// Held from the reading of a user's anti-passback area to its turn by the opening that follows, by each decision
    /// on a known user here and by whoever else opens by anti-passback, so that no two let one person in at once.
    CLock& AreaLock() { return m_areaLock; }

    void SetCardKeepActiveCallback(CardKeepActiveCallback callback);
    bool IsCardKeepActiveEnabled(int wiegand) const;
    /// Whether a card that rests on a keep-active Wiegand reader may still hold `relays` open: it is still the card of
    /// the user who showed it, and its own window, that user's times and the doors' lockdowns let it pass now.
    bool MayRestingCardHold(int wiegand, std::string_view card, int userId, std::string_view relays) const;

    /// Runs the checks in their order. Each narrows the user's `ScheduleRelay`, refuses, or hands relays to a server.
    AuthenticationResult OnProcessAuthenticationType(USER_DATA_T* user, OPEN_DOOR_TYPE_E type, int channel,
                                                     bool fromWiegand, const NEW_DOOR_KEY_T* plateKey,
                                                     std::string_view code);
    /// Narrows the relays to the reader's doors. In reader-door mode (unless `userRelaysOnly`) and with
    /// `allReaderDoors` they become all of its doors. True when any are left.
    bool CheckVirtualDoorOpen(std::string& relays, READER_TYPE_T reader, bool userRelaysOnly,
                              bool allReaderDoors) const;
    /// Moves the relays in lockdown to `locked`, unless the user may pass them. False when that leaves none.
    bool OnCheckRelayLockDown(std::string& relays, std::string& locked, const USER_DATA_T* user) const;
    /// Takes the relays in lockdown off the user's `ScheduleRelay` and gives them, so that no server is asked to open
    /// them; the caller puts them back for the opening to refuse.
    std::string TakeLockedDownRelays(USER_DATA_T& user) const;
    /// Whether the credential that was shown, the plate that was found or the user's of its kind with its code, holds
    /// now by its own window.
    static bool IsShownCredentialValid(const USER_DATA_T& user, CredentialKind kind, std::string_view code,
                                       const NEW_DOOR_KEY_T* plateKey);
    /// A server's consent answers for the user as they were when it was asked. Narrows the relays to those that the
    /// user as stored now may open with that credential; false when that leaves none, or the user or code is gone.
    bool NarrowToUserAsStored(USER_DATA_T& user, CredentialKind kind, std::string_view code,
                              READER_TYPE_T reader) const;
    static AccessFailure CheckFailedReport(AuthenticationResult result);
    /// The type as the door history names it: in two-factor mode, the order of the factors.
    OPEN_DOOR_TYPE_E GetDoorLogType(OPEN_DOOR_TYPE_E type, int factorReader) const;

    /// Hands the relays in the user's `ScheduleRelay` that may open now to the loop, which opens them and records the
    /// pass; a card kept at the reader holds them itself. Without a `code`, that of the credential of this type is
    /// taken.
    void OnAuthenticationSucc(USER_DATA_T* user, OPEN_DOOR_TYPE_E type, int channel, int antiPassbackMode,
                              bool fromWiegand, READER_TYPE_T reader, std::string_view code = {});
    /// How long a first factor waits for the second (item 51 674); a credential kept for the end of a call waits no
    /// longer.
    Duration SecondFactorTimeout() const { return std::chrono::seconds(CurrentSettings().factorTimeoutSeconds); }
    /// `OnAuthenticationSucc` for a pass that a server consented to, held to the user as stored when the consent comes.
    void OnConsentedPass(USER_DATA_T* user, OPEN_DOOR_TYPE_E type, int channel, int antiPassbackMode, bool fromWiegand,
                         READER_TYPE_T reader, std::string_view code);
    /// On the loop: opens the doors of a pass that `OnAuthenticationSucc` posted, and records what they did.
    void OnPassAtTheDoors(DoorPass& pass);
    /// Reports and records a refusal, and resets the channel.
    void OnAuthenticationFailed(USER_DATA_T* user, OPEN_DOOR_TYPE_E type, int channel, int antiPassbackMode,
                                READER_TYPE_T reader, bool lockdown, FailureReport report, AccessFailure failure,
                                int unlockKind = 0, std::string_view code = {});
    void OnAddAuthenticationHistory(const USER_DATA_T* user, OPEN_DOOR_TYPE_E type, bool opened, int channel,
                                    int antiPassbackMode, std::string_view code, std::string_view relays,
                                    READER_TYPE_T reader, AccessFailure failure, int unlockKind);
    static void CheckSendLiftData(const USER_DATA_T* user, LIFT_TRIGGER_TYPE kind);

private:
    struct Attempt;

    struct Settings {
        int twoFactorMode = 0;
        int factorTimeoutSeconds = 5;
        bool adminDisarm = false;
        bool readerDoorMode = false;
        std::array<bool, kRelayCount> lockDown{};
        std::array<bool, kReaderPortCount> cardKeepActive{};
    };

    struct Channel {
        mutable CLock lock;
        UserList pendingUser;                                ///< Whose first factor waits for its second.
        OPEN_DOOR_TYPE_E expected = OPEN_DOOR_TYPE_E::None;  ///< `Card` or `PrivatePin` while one does.
        READER_TYPE_T firstReader = kInternalReader;
        bool cardFirst = false;
        Duration timerStartedAt{};  ///< On the uptime.
    };

    Settings CurrentSettings() const;

    void Decide(const Attempt& attempt, int userId);
    /// False when every relay is left to a server's answer.
    bool Grant(const Attempt& attempt, USER_DATA_T& user);
    void Refuse(const Attempt& attempt, USER_DATA_T& user, AccessFailure failure);
    void RefuseUnknown(const Attempt& attempt);
    void NoteOrderOfRefusedFactor(const Attempt& attempt);

    AuthenticationResult CheckTimesAndDoors(USER_DATA_T& user, READER_TYPE_T reader) const;
    bool PassesLockDown(const Attempt& attempt, USER_DATA_T& user) const;
    static AuthenticationResult CheckAntiPassbackAndParking(const Attempt& attempt, USER_DATA_T& user);
    static void HandOverInterlockedRelays(const Attempt& attempt, USER_DATA_T& user);

    AuthenticationResult OnCheckAuthenticationType(const USER_DATA_T& user, OPEN_DOOR_TYPE_E type, int factorReader,
                                                   READER_TYPE_T reader);
    // These need the reader's lock held.
    AuthenticationResult CheckSecondFactor(const USER_DATA_T& user, OPEN_DOOR_TYPE_E type, int factorReader);
    AuthenticationResult AwaitSecondFactor(const USER_DATA_T& user, OPEN_DOOR_TYPE_E type, int factorReader);
    /// The reader's wait for a second factor ends the timeout after `since`, and no sooner than the next tick.
    void StartFactorTimer(int factorReader, Duration since = Clock::Uptime());
    UserList TakeFirstFactor(int factorReader);

    bool KeepsActive(OPEN_DOOR_TYPE_E type, int channel, READER_TYPE_T reader) const;
    ACTIVITY_EVENT_TYPE_E ActivityOfPass(const Attempt& attempt, const USER_DATA_T& user) const;
    ACTIVITY_EVENT_TYPE_E ActivityOfRefusal(const Attempt& attempt, const USER_DATA_T& user) const;
    void ReportPass(const Attempt& attempt, const USER_DATA_T& user);
    void ReportRefusal(const Attempt& attempt, USER_DATA_T& user, FailureReport report, AccessFailure failure,
                       int unlockKind) const;
    void ReportNothingOpened(const Attempt& attempt, const USER_DATA_T& user, const std::string& allowed,
                             const std::string& interlocked);
    DoorsTried HoldWhileCardRests(const Attempt& attempt, const USER_DATA_T& user) const;
    void PostPass(const Attempt& attempt, const USER_DATA_T& user) const;
    /// Records the pass from what its doors did; only a door that opened moves anything else.
    void RecordDoorsTried(const Attempt& attempt, USER_DATA_T& user, const DoorsTried& tried);
    static void LogShut(const Attempt& attempt, std::string_view shut);

    std::atomic<bool> m_started = false;
    mutable CLock m_lock;  ///< For the settings and the callback.
    CLock m_areaLock;
    Settings m_settings;
    CardKeepActiveCallback m_cardKeepActiveCallback;
    std::array<Channel, kFactorReaderCount> m_channels;
};

inline AuthenticationControl* GetAuthenticationControl() {
    return AuthenticationControl::GetInstance();
}
