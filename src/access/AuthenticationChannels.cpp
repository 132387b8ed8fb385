// Two-factor entry: each channel waits for the second factor of at most one user.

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
    return type == Type::Wallet ? Type::Card : type;
}

bool IsFactor(Type type) {
    return FactorOf(type) == Type::Card || type == Type::PrivatePin;
}

}  // namespace

AuthenticationResult AuthenticationControl::OnCheckAuthenticationType(const USER_DATA_T& user, OPEN_DOOR_TYPE_E type,
                                                                      int channel, READER_TYPE_T reader) {
    if (type == Type::LicensePlate) {
        kt_log_info("%s-%s-%d, License plate authentication is not subject to dual authentication restrictions\n",
                    KT_HERE);
        return AuthenticationResult::Passed;
    }
    const int mode = GetAuthenticateMode();
    Channel& state = m_channels[channel];
    const AutoLock lock(state.lock);
    if (!state.pendingUser)
        state.firstReader = reader;
    if (user.TwoFactorByPass == 1)
        return AuthenticationResult::Passed;
    if (state.pendingUser)
        return CheckSecondFactor(user, type, channel);
    if (mode == kSingleFactor)
        return AuthenticationResult::Passed;
    if (mode != kCardAndPin || !IsFactor(type))
        return AuthenticationResult::UnknownMode;
    return AwaitSecondFactor(user, type, channel);
}

AuthenticationResult AuthenticationControl::CheckSecondFactor(const USER_DATA_T& user, OPEN_DOOR_TYPE_E type,
                                                              int channel) {
    Channel& state = m_channels[channel];
    const bool sameUser = state.pendingUser->ID == user.ID;
    const bool ends =
        sameUser ? FactorOf(type) == state.expected || GetAuthenticateMode() == kSingleFactor : type == state.expected;
    if (ends) {
        state.cardFirst = type == Type::PrivatePin;
        return sameUser ? AuthenticationResult::Passed : AuthenticationResult::OtherUsersSecondFactor;
    }
    if (!sameUser)
        AwaitSecondFactor(user, type, channel);
    return AuthenticationResult::FirstFactorAgain;
}

AuthenticationResult AuthenticationControl::AwaitSecondFactor(const USER_DATA_T& user, OPEN_DOOR_TYPE_E type,
                                                              int channel) {
    const bool pinFirst = type == Type::PrivatePin;
    m_channels[channel].pendingUser = UserControl::DeepCopyUserData(&user);
    m_channels[channel].expected = pinFirst ? Type::Card : Type::PrivatePin;
    StartFactorTimer(channel);
    return pinFirst ? AuthenticationResult::AwaitingCard : AuthenticationResult::AwaitingPin;
}

void AuthenticationControl::StartFactorTimer(int channel) const {
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_AUTHENTICATION_TIMEOUT + channel,
                                          CurrentSettings().factorTimeoutSeconds * kTicksPerSecond);
}

UserList AuthenticationControl::TakeFirstFactor(int channel) {
    CDoorControl::GetInstance()->KillTimer(TIMER_ID_AUTHENTICATION_TIMEOUT + channel);
    m_channels[channel].expected = Type::None;
    return std::move(m_channels[channel].pendingUser);
}

void AuthenticationControl::Reset(int channel) {
    if (!CheckChannel(channel))
        return;
    const AutoLock lock(m_channels[channel].lock);
    TakeFirstFactor(channel);
}

void AuthenticationControl::ResetTimer(int channel) {
    if (!CheckChannel(channel))
        return;
    const AutoLock lock(m_channels[channel].lock);
    if (m_channels[channel].pendingUser)
        StartFactorTimer(channel);
}

void AuthenticationControl::OnAuthenticationTimeout(int channel) {
    if (!CheckChannel(channel))
        return;
    Channel& state = m_channels[channel];
    std::unique_lock<Mutex> lock(state.lock);
    const READER_TYPE_T reader = std::exchange(state.firstReader, kInternalReader);
    const Type missing = state.expected;
    const UserList user = TakeFirstFactor(channel);
    if (!user)
        return;
    state.cardFirst = missing != Type::Card;
    lock.unlock();

    // The refusal is reported as that of the missing factor, which has no code.
    GetICKeyControl()->ResetCurCode(channel);
    GetPrivateKeyControl()->ResetCurCode(channel);
    OnAuthenticationFailed(user.get(), missing, channel, 0, reader, false, FailureReport::ReaderDoors,
                           AccessFailure::SecondFactorTimeout);
}

void AuthenticationControl::SetIsCardFirst(int channel, bool cardFirst) {
    if (!IsValidChannel(channel))
        return;
    const AutoLock lock(m_channels[channel].lock);
    m_channels[channel].cardFirst = cardFirst;
}

bool AuthenticationControl::GetIsCardFirst(int channel) const {
    if (!IsValidChannel(channel))
        return false;
    const AutoLock lock(m_channels[channel].lock);
    return m_channels[channel].cardFirst;
}

void AuthenticationControl::NoteOrderOfRefusedFactor(const Attempt& attempt) {
    const bool twoFactors = GetAuthenticateMode() == kCardAndPin;
    Channel& state = m_channels[attempt.channel];
    const AutoLock lock(state.lock);
    const bool cameSecond = twoFactors && state.pendingUser;
    state.cardFirst = attempt.type == Type::PrivatePin ? cameSecond : !cameSecond;
}

UserList AuthenticationControl::CopyCurrentUser(int channel, bool updateCardFirst) {
    if (!IsValidChannel(channel))
        return nullptr;
    Channel& state = m_channels[channel];
    const AutoLock lock(state.lock);
    if (!state.pendingUser)
        return nullptr;
    if (updateCardFirst)
        state.cardFirst = state.expected != Type::Card;
    return UserControl::DeepCopyUserData(state.pendingUser.get());
}

OPEN_DOOR_TYPE_E AuthenticationControl::GetDoorLogType(OPEN_DOOR_TYPE_E type, int channel) const {
    if (type == Type::LicensePlate)
        return type;
    if (!CheckChannel(channel))
        return Type::None;
    if (type == Type::PublicPin || type == Type::QrCode || GetAuthenticateMode() != kCardAndPin)
        return type;
    return GetIsCardFirst(channel) ? Type::CardThenPin : Type::PinThenCard;
}
