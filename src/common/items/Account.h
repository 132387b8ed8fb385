#pragma once

#include "common/Item.h"

// The items of a SIP account.

/// A SIP server's or peer's port unless another is given.
inline constexpr int kDefaultSipPort = 5060;

namespace item {

inline constexpr AccountIntItem kAccountEnable{.key = 1, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountTextItem kAccountLabel{.key = 2};
inline constexpr AccountTextItem kAccountDisplayName{.key = 3};
inline constexpr AccountTextItem kAccountUserName{.key = 4};
inline constexpr AccountTextItem kAccountAuthName{.key = 5};
inline constexpr AccountTextItem kAccountPassword{.key = 6};
inline constexpr AccountTextItem kAccountServer{.key = 16};
inline constexpr AccountIntItem kAccountServerPort{.key = 18,
                                                   .rule = {.fallback = kDefaultSipPort, .badText = kDecidesNoDoor}};
inline constexpr AccountTextItem kAccountSecondServer{.key = 17};
inline constexpr AccountIntItem kAccountSecondServerPort{
    .key = 19, .rule = {.fallback = kDefaultSipPort, .badText = kDecidesNoDoor}};
inline constexpr AccountIntItem kAccountProxyEnable{.key = 32, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountTextItem kAccountProxy{.key = 33};
inline constexpr AccountIntItem kAccountProxyPort{.key = 34,
                                                  .rule = {.fallback = kDefaultSipPort, .badText = kDecidesNoDoor}};
inline constexpr AccountTextItem kAccountSecondProxy{.key = 35};
inline constexpr AccountIntItem kAccountSecondProxyPort{
    .key = 36, .rule = {.fallback = kDefaultSipPort, .badText = kDecidesNoDoor}};
inline constexpr AccountIntItem kAccountAutoAnswer{.key = 64, .rule = {.badText = LeastOpen(0)}};

/// 1: conferences are held by the server at `kConferenceUri`.
inline constexpr AccountIntItem kConferenceType{.key = 240, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountTextItem kConferenceUri{.key = 241};
/// Not 0: a direct-IP caller who is not on the white list is refused, as one is for a bad value: answered, a caller
/// could open a door.
inline constexpr AccountIntItem kSipHackingProtection{.key = 313, .rule = {.badText = LeastOpen(1)}};
inline constexpr AccountTextItem kBlfListEnable{.key = 320};
inline constexpr AccountTextItem kBlfListUri{.key = 322};
inline constexpr AccountTextItem kBlfListPickupCode{.key = 323};
inline constexpr AccountTextItem kBlfListBargeCode{.key = 324};
/// 1: a BLF key follows all the calls of its party, not just the latest. Read once, at start-up.
inline constexpr AccountIntItem kBlfCombinesCalls{.key = 325, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountIntItem kAdviceOfChargeEnable{.key = 1024, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountTextItem kAccountRing{.key = 1040};
inline constexpr AccountIntItem kLogMissedCalls{.key = 1072, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
inline constexpr AccountIntItem kHotelingEnable{.key = 1088, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountTextItem kHotelingUser{.key = 1089};
inline constexpr AccountTextItem kHotelingPassword{.key = 1090};
inline constexpr AccountIntItem kHotelingOption{.key = 1091, .rule = {.badText = kDecidesNoDoor}};

/// `kAccountRegistered` once the server has accepted the account.
inline constexpr IntItems<kAccountCount> kRegistrationState{.section = section::kStatus,
                                                            .keys = KeysFrom<kAccountCount>(32),
                                                            .rule = {.fallback = -1, .badText = kDecidesNoDoor}};

}  // namespace item

enum RegistrationState {
    kAccountDisabled = 0,
    kAccountRegistering = 1,
    kAccountRegistered = 2,
    kAccountRegistrationFailed = 3,
};
