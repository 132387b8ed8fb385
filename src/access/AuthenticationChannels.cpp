// Two-factor entry: each reader waits for the second factor of at most one user.

#include <algorithm>
#include <utility>

#include "access/Attempt.h"
#include "access/Credentials.h"
#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/DoorTimers.h"
#include "common/Message.h"
#include "common/items/Access.h"
#include "core/DoorControl.h"
#include "platform/util/Log.h"

namespace {

using Type = OPEN_DOOR_TYPE_E;

/// A wallet pass counts as a card.
Type FactorOf(Type type) {
    // Because both count as the card, a card and a wallet pass of one user don't make two factors:
    // in card-and-PIN mode the second of them leaves the wait for the PIN running.
    return type == Type::Wallet ? Type::Card : type;
}

bool IsFactor(Type type) {
    return FactorOf(type) == Type::Card || type == Type::PrivatePin;
}

// Wiegand readers and the other readers number their channels separately, so the timer comes from
// a base of its own for each sort; channel 1 of both can wait at once.
uint32_t FactorTimerOf(int factorReader) {
    const int channel = ChannelOfFactorReader(factorReader);
    return IsFactorReaderWiegand(factorReader) ? TIMER_ID_WIEGAND_FACTOR_TIMEOUT + channel
                                               : TIMER_ID_AUTHENTICATION_TIMEOUT + channel;
}

bool IsFactorReader(int factorReader) {
    return factorReader >= 0 && factorReader < kFactorReaderCount;
}

}  // namespace

// Decides what a credential means for the two-factor entry at this reader. Passed does not end a
// wait: the pending user and the timer stay until the caller clears them, as Decide does with
// Reset.
AuthenticationResult AuthenticationControl::OnCheckAuthenticationType(const USER_DATA_T& user, OPEN_DOOR_TYPE_E type,
                                                                      int factorReader, READER_TYPE_T reader) {
    if (type == Type::LicensePlate) {
        kt_log_info("%s-%s-%d, License plate authentication is not subject to dual authentication restrictions\n",
                    KT_HERE);
        return AuthenticationResult::Passed;
    }
    if (!IsFactorReader(factorReader))
        return AuthenticationResult::Invalid;
    const int mode = GetAuthenticateMode();
    Channel& state = m_channels[factorReader];
    const AutoLock lock(state.lock);
    // While somebody waits, the reader noted for the first factor is kept, because
    // OnAuthenticationTimeout reports the refusal there.
    if (!state.pendingUser)
        state.firstReader = reader;
    if (user.TwoFactorByPass == 1)
        return AuthenticationResult::Passed;
    // Asked before the mode, so that a wait begun in card-and-PIN mode is still resolved when the
    // setting has changed to a single factor meanwhile.
    if (state.pendingUser)
        return CheckSecondFactor(user, type, factorReader);
    if (mode == kSingleFactor)
        return AuthenticationResult::Passed;
    if (mode != kCardAndPin || !IsFactor(type))
        return AuthenticationResult::UnknownMode;
    return AwaitSecondFactor(user, type, factorReader);
}

// The caller holds the reader's lock and has made sure that a user is pending. Say user 7 showed a
// card, so the PIN is expected: 7's PIN passes, 7's card again changes nothing, 8's PIN gives
// OtherUsersSecondFactor and leaves 7 waiting, and 8's card puts 8 in the place of 7 with a fresh
// timer.
AuthenticationResult AuthenticationControl::CheckSecondFactor(const USER_DATA_T& user, OPEN_DOOR_TYPE_E type,
                                                              int factorReader) {
    Channel& state = m_channels[factorReader];
    const bool sameUser = state.pendingUser->ID == user.ID;
    const bool ends =
        sameUser ? FactorOf(type) == state.expected || GetAuthenticateMode() == kSingleFactor : type == state.expected;
    if (ends) {
        // The credential that ends the wait is the second one, so a PIN here means that the card
        // came first.
        state.cardFirst = type == Type::PrivatePin;
        return sameUser ? AuthenticationResult::Passed : AuthenticationResult::OtherUsersSecondFactor;
    }
    if (!sameUser)
        AwaitSecondFactor(user, type, factorReader);
    return AuthenticationResult::FirstFactorAgain;
}

// Needs the reader's lock. The user is deep-copied because the caller's record goes on being
// narrowed and is released long before the second factor arrives.
AuthenticationResult AuthenticationControl::AwaitSecondFactor(const USER_DATA_T& user, OPEN_DOOR_TYPE_E type,
                                                              int factorReader) {
    const bool pinFirst = type == Type::PrivatePin;
    m_channels[factorReader].pendingUser = UserControl::DeepCopyUserData(&user);
    m_channels[factorReader].expected = pinFirst ? Type::Card : Type::PrivatePin;
    StartFactorTimer(factorReader);
    return pinFirst ? AuthenticationResult::AwaitingCard : AuthenticationResult::AwaitingPin;
}

// Needs the reader's lock and takes m_lock inside it through CurrentSettings, so m_lock must not
// be held while a reader's lock is requested. Time already gone since `since` is deducted: with a
// timeout of 15 s and a start 2 s ago, 13 s are left.
void AuthenticationControl::StartFactorTimer(int factorReader, Duration since) {
    const Duration now = Clock::Uptime();
    const Duration left = std::chrono::seconds(CurrentSettings().factorTimeoutSeconds) - (now - since);
    // Rounded up twice so that the wait is not cut short: at 100 ticks a second, 4995 ms become
    // 500 ticks, not 499. An overdue wait gives zero or less, which is raised to one tick below,
    // so the timeout still arrives through the timer.
    const auto ticks = (std::chrono::ceil<std::chrono::milliseconds>(left).count() * kTicksPerSecond + 999) / 1000;
    // The moment of setting the timer, not `since`, because CountFactorWaitFrom compares it with
    // the time of a decision.
    m_channels[factorReader].timerStartedAt = now;
    CDoorControl::GetInstance()->SetTimer(FactorTimerOf(factorReader),
                                          static_cast<uint32_t>(std::max<int64_t>(ticks, 1)));
}

// Needs the reader's lock. Ownership of the pending user passes to the caller, and the reader is
// left with no wait; the result is null if nobody waited.
UserList AuthenticationControl::TakeFirstFactor(int factorReader) {
    CDoorControl::GetInstance()->KillTimer(FactorTimerOf(factorReader));
    m_channels[factorReader].expected = Type::None;
    return std::move(m_channels[factorReader].pendingUser);
}

void AuthenticationControl::Reset(int factorReader) {
    if (!IsFactorReader(factorReader))
        return;
    const AutoLock lock(m_channels[factorReader].lock);
    TakeFirstFactor(factorReader);
}

void AuthenticationControl::ResetTimer(int factorReader, Duration shownAt) {
    if (!IsFactorReader(factorReader))
        return;
    const AutoLock lock(m_channels[factorReader].lock);
    if (m_channels[factorReader].pendingUser)
        StartFactorTimer(factorReader, shownAt);
}

void AuthenticationControl::CountFactorWaitFrom(int factorReader, Duration shownAt, Duration decidedAt) {
    if (!IsFactorReader(factorReader))
        return;
    const Channel& state = m_channels[factorReader];
    const AutoLock lock(state.lock);
    // A timer set before the decision belongs to an earlier wait, and its remaining time is left
    // alone.
    if (state.pendingUser && state.timerStartedAt >= decidedAt)
        StartFactorTimer(factorReader, shownAt);
}

void AuthenticationControl::OnAuthenticationTimeout(int factorReader) {
    if (!IsFactorReader(factorReader))
        return;
    const int channel = ChannelOfFactorReader(factorReader);
    Channel& state = m_channels[factorReader];
    std::unique_lock<Mutex> lock(state.lock);
    // Taken out and put back to the internal reader in one step, while the lock still keeps a new
    // first factor from writing it.
    const READER_TYPE_T reader = std::exchange(state.firstReader, kInternalReader);
    // Must be read before TakeFirstFactor, which sets the expected factor to None.
    const Type missing = state.expected;
    const UserList user = TakeFirstFactor(factorReader);
    // The second factor or a Reset may have come just before the timeout got the lock; then there
    // is nothing to refuse.
    if (!user)
        return;
    state.cardFirst = missing != Type::Card;
    // Released before the report, so that what runs from there can ask for this reader's state,
    // such as GetIsCardFirst, which takes the same lock.
    lock.unlock();

    // The refusal is reported as that of the missing factor, which has no code.
    GetICKeyControl()->ResetCurCode(channel);
    GetPrivateKeyControl()->ResetCurCode(channel);
    OnAuthenticationFailed(user.get(), missing, channel, 0, reader, false, FailureReport::ReaderDoors,
                           AccessFailure::SecondFactorTimeout);
}

void AuthenticationControl::SetIsCardFirst(int factorReader, bool cardFirst) {
    if (!IsFactorReader(factorReader))
        return;
    const AutoLock lock(m_channels[factorReader].lock);
    m_channels[factorReader].cardFirst = cardFirst;
}

bool AuthenticationControl::GetIsCardFirst(int factorReader) const {
    if (!IsFactorReader(factorReader))
        return false;
    const AutoLock lock(m_channels[factorReader].lock);
    return m_channels[factorReader].cardFirst;
}

// Works out which factor came first when the current one is refused. A PIN refused while a first
// factor waits came second, so the card was first; a PIN refused with nobody waiting was itself
// first. For the other kinds it is the reverse.
void AuthenticationControl::NoteOrderOfRefusedFactor(const Attempt& attempt) {
    const bool twoFactors = GetAuthenticateMode() == kCardAndPin;
    if (!IsFactorReader(attempt.FactorReader()))
        return;
    Channel& state = m_channels[attempt.FactorReader()];
    const AutoLock lock(state.lock);
    const bool cameSecond = twoFactors && state.pendingUser;
    state.cardFirst = attempt.type == Type::PrivatePin ? cameSecond : !cameSecond;
}

// Hands out a deep copy, so the caller can use it after the lock is gone, even if a Reset frees
// the pending user meanwhile. The wait itself goes on.
UserList AuthenticationControl::CopyCurrentUser(int factorReader, bool updateCardFirst) {
    if (!IsFactorReader(factorReader))
        return nullptr;
    Channel& state = m_channels[factorReader];
    const AutoLock lock(state.lock);
    if (!state.pendingUser)
        return nullptr;
    // The refused credential is taken to stand for the missing factor: if the PIN is expected, the
    // card came first.
    if (updateCardFirst)
        state.cardFirst = state.expected != Type::Card;
    return UserControl::DeepCopyUserData(state.pendingUser.get());
}

OPEN_DOOR_TYPE_E AuthenticationControl::GetDoorLogType(OPEN_DOOR_TYPE_E type, int factorReader) const {
    // Answered before the index is checked, since a plate may come without a usable reader
    // channel.
    if (type == Type::LicensePlate)
        return type;
    if (!IsFactorReader(factorReader))
        return Type::None;
    if (type == Type::PublicPin || type == Type::QrCode || GetAuthenticateMode() != kCardAndPin)
        return type;
    return GetIsCardFirst(factorReader) ? Type::CardThenPin : Type::PinThenCard;
}
