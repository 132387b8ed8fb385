#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/records/Access.h"
#include "common/records/Activity.h"
#include "common/records/FloorRequest.h"
#include "common/records/Reader.h"
#include "platform/config/Users.h"
#include "platform/util/Clock.h"

// The steps that authentication and the key checks have in common. Any thread may call them.

/// The longest code that a key record holds; a longer one that is presented is cut to it.
inline constexpr size_t kMaxCodeLength = sizeof(NEW_DOOR_KEY_T::Code) - 1;

/// When a PIN was typed, on the uptime: its first key since the keypad last lay silent for its time-out, and its Enter.
struct PinTimes {
    Duration since{};
    Duration enteredAt{};

    /// For a PIN that comes in one piece.
    static PinTimes Now() {
        const Duration now = Clock::Uptime();
        return {now, now};
    }
};

/// What differs between the kinds of credential when one is reported.
struct CredentialTraits {
    OPEN_DOOR_TYPE_E type;
    const char* logName;     ///< In the "OPENDOOR_LOG" lines.
    const char* unlockName;  ///< In the action URL.
    ACTIVITY_EVENT_TYPE_E activity;
    CredentialKind kind;

    bool IsPin() const { return kind == CredentialKind::Pin; }
};

/// Null for a type that is no credential.
const CredentialTraits* FindCredentialTraits(OPEN_DOOR_TYPE_E type);

/// The code as logs and the door history may show it: a PIN of any kind is masked.
std::string ShownCode(OPEN_DOOR_TYPE_E type, std::string_view code);

/// The checks leave the code that was presented at the head of the user's list of its kind.
std::string FirstCode(const USER_DATA_T& user, CredentialKind kind);

bool IsPlatformUser(const USER_DATA_T& user);

/// Whether the code has the form of a temporary key: eight characters, the first a 9.
bool LooksLikeTempKey(std::string_view code);

/// Fills a trace id with random digits.
void GetRand(char (&traceId)[32]);

/// The channel of a code that came with a Wiegand index or an OSDP channel.
constexpr int ChannelOf(int wiegand, int osdp) {
    return wiegand != kNoChannel ? wiegand : osdp;
}

constexpr bool IsValidChannel(int channel) {
    return channel >= 0 && channel < kReaderChannelCount;
}

/// Two-factor entry waits at each reader on its own: the Wiegand interfaces, then the OSDP channels, which have the
/// same numbers.
inline constexpr int kFactorReaderCount = kReaderPortCount + kReaderChannelCount;

/// The reader's place among those of two-factor entry; -1 for what is no reader.
constexpr int FactorReaderOf(int channel, bool fromWiegand) {
    if (fromWiegand)
        return channel >= 0 && channel < kReaderPortCount ? channel : -1;
    return IsValidChannel(channel) ? kReaderPortCount + channel : -1;
}

constexpr bool IsFactorReaderWiegand(int factorReader) {
    return factorReader < kReaderPortCount;
}

/// The Wiegand index or OSDP channel of a reader of two-factor entry.
constexpr int ChannelOfFactorReader(int factorReader) {
    return IsFactorReaderWiegand(factorReader) ? factorReader : factorReader - kReaderPortCount;
}

/// `IsValidChannel`, with a log line when it is not.
bool CheckChannel(int channel);

/// 0 for what is no Wiegand index.
int AntiPassbackModeOf(int wiegand);
/// Lights a Wiegand reader in the colour of the verdict.
void ShowVerdictOnWiegand(int wiegand, bool granted);

/// The digits of those relays in the text whose index passes the test, once each and in ascending order.
std::string SelectRelays(std::string_view relays, const std::function<bool(int)>& test);
inline constexpr std::string_view kAllRelays = "12345678";

/// The digits of the reader's doors, once each, in the order of the map.
std::string DoorsOfReader(READER_TYPE_T reader);
bool IsDoor(int relay);

/// The relays that the local interlock keeps shut now.
std::string InterlockedRelays();
/// The relays without those that are bound to another Wiegand interface.
std::string WithoutOtherReadersRelays(std::string_view relays, int wiegand);

/// Moves the user to the other side, when the reader has a local anti-passback mode and no server keeps track.
void FlipAntiPassbackArea(const USER_DATA_T& user, int wiegand);
/// Whether, since the user's `Area` was read, another pass has moved them to the other side where the reader keeps
/// track of sides: the pass is then refused as a passback.
bool HasChangedSides(const USER_DATA_T& user, int wiegand);
void DisarmIfAdministrator(const USER_DATA_T& user);

/// Raises the action URL of an accepted or refused credential, if action URLs are on.
void RaiseCredentialUrl(const CredentialTraits& credential, bool accepted, std::string_view variables);

/// Asks for the user's floors. `platformFloorsSize` bounds a platform user's floor text.
void PostLiftRequest(const USER_DATA_T& user, LIFT_TRIGGER_TYPE kind, std::string_view code, size_t platformFloorsSize);
/// The kind of lift request for a user's card or PIN.
LIFT_TRIGGER_TYPE LiftTriggerOf(const USER_DATA_T& user, CredentialKind kind);
