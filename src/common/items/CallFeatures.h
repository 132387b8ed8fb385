#pragma once

#include <concepts>

#include "common/Item.h"

// Call features. Forwarding and do-not-disturb exist for the whole phone and for each account; their on and off codes
// are dialled to switch the feature at the server.

inline constexpr int kLongestNoAnswerSeconds = 120;
/// More redials in a row are a mistype: they would keep a round robin from moving on.
inline constexpr int kMostAutoRedials = 100;

namespace item {

/// One kind of forwarding: the keys of its switch, target, on code and off code.
struct ForwardItems {
    std::array<int, 4> wholePhone;  ///< In `section::kForward`.
    std::array<int, 4> account;
};
inline constexpr ForwardItems kAlwaysForward{.wholePhone = {1, 2, 3, 4}, .account = {352, 353, 354, 355}};
inline constexpr ForwardItems kBusyForward{.wholePhone = {16, 17, 18, 19}, .account = {356, 357, 358, 359}};
inline constexpr ForwardItems kNoAnswerForward{.wholePhone = {32, 33, 35, 36}, .account = {360, 361, 362, 363}};

/// The texts of a kind of forwarding: its target and its two codes, for the whole phone and for each account.
template <std::same_as<TextItem> Kind, class Visit>
constexpr void ForEachItem(const ForwardItems& items, Visit&& visit) {
    for (size_t text = 1; text < items.wholePhone.size(); ++text) {
        visit(TextItem{section::kForward, items.wholePhone[text]});
        for (int account = 0; account < kAccountCount; ++account)
            visit(TextItem{account, items.account[text]});
    }
}

/// 1: always, busy and no-answer forwarding are switched on, for the whole phone and for each account. A bad value
/// forwards: a call that goes elsewhere is not answered here, where its caller could key a door's code.
inline constexpr IntItems<3> kForwardEnable{
    .section = section::kForward, .keys = {1, 16, 32}, .rule = {.badText = LeastOpen(1)}};
inline constexpr AccountIntItem kAccountForwardEnable[] = {{.key = 352, .rule = {.badText = LeastOpen(1)}},
                                                           {.key = 356, .rule = {.badText = LeastOpen(1)}},
                                                           {.key = 360, .rule = {.badText = LeastOpen(1)}}};

/// 1: forwarding and do-not-disturb are set for each account.
inline constexpr IntItem kForwardPerAccount{
    .section = section::kForward, .key = 52, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kForwardAsTransfer{
    .section = section::kForward, .key = 64, .rule = {.badText = kDecidesNoDoor}};
/// Seconds, 0 to 120, for which a call rings before no-answer forwarding takes it; with 0 it is forwarded at once.
inline constexpr IntItem kNoAnswerTimeout{
    .section = section::kForward,
    .key = 34,
    .rule = {.fallback = kLongestNoAnswerSeconds, .min = 0, .max = kLongestNoAnswerSeconds, .badText = kDecidesNoDoor}};
inline constexpr IntItem kCallParkEnable{.section = section::kForward, .key = 49, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kCallParkNumber{.section = section::kForward, .key = 50};
/// The account, from 1, whose calls may be parked; 0 for any.
inline constexpr IntItem kCallParkAccount{
    .section = section::kForward, .key = 51, .rule = {.min = 0, .max = kAccountCount, .badText = kDecidesNoDoor}};

/// Do not disturb; a bad value refuses calls, as a caller who is answered could key a door's code.
inline constexpr IntItem kDndEnable{.section = section::kFeatures, .key = 48, .rule = {.badText = LeastOpen(1)}};
/// The SIP status with which calls are refused.
inline constexpr IntItem kDndReturnCode{.section = section::kFeatures, .key = 51, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kDndOnCode{.section = section::kFeatures, .key = 52};
inline constexpr TextItem kDndOffCode{.section = section::kFeatures, .key = 53};
inline constexpr AccountIntItem kAccountDndEnable{.key = 336, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountIntItem kAccountDndReturnCode{.key = 339, .rule = {.badText = kDecidesNoDoor}};
inline constexpr AccountTextItem kAccountDndOnCode{.key = 337};
inline constexpr AccountTextItem kAccountDndOffCode{.key = 338};
inline constexpr AccountIntItem kAccountNoAnswerTimeout{
    .key = 364,
    .rule = {.fallback = kLongestNoAnswerSeconds, .min = 0, .max = kLongestNoAnswerSeconds, .badText = kDecidesNoDoor}};

inline constexpr IntItem kCallWaitingEnable{
    .section = section::kFeatures, .key = 0, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kCallWaitingTone{.section = section::kFeatures, .key = 1, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kHotLineEnable{.section = section::kFeatures, .key = 16};
inline constexpr TextItem kHotLineNumber{.section = section::kFeatures, .key = 17};
inline constexpr TextItem kHotLineDelay{.section = section::kFeatures, .key = 18};
/// 1: a failed call is dialled again, up to `kAutoRedialTimes` times in a row.
inline constexpr IntItem kAutoRedialEnable{
    .section = section::kFeatures, .key = 32, .rule = {.min = 0, .max = 1, .badText = kDecidesNoDoor}};
inline constexpr TextItem kAutoRedialInterval{.section = section::kFeatures, .key = 33};
inline constexpr IntItem kAutoRedialTimes{
    .section = section::kFeatures, .key = 34, .rule = {.min = 0, .max = kMostAutoRedials, .badText = kDecidesNoDoor}};
inline constexpr TextItem kIntercomEnable{.section = section::kFeatures, .key = 64};
inline constexpr TextItem kIntercomMute{.section = section::kFeatures, .key = 65};
inline constexpr TextItem kIntercomOption{.section = section::kFeatures, .key = 68};
inline constexpr TextItems<12> kSpeedDialNumbers{.section = section::kFeatures, .keys = KeysFrom<12>(144)};
inline constexpr TextItems<12> kSpeedDialLabels{.section = section::kFeatures, .keys = KeysFrom<12>(160)};
inline constexpr TextItems<12> kSpeedDialAccounts{.section = section::kFeatures, .keys = KeysFrom<12>(176)};
inline constexpr TextItem kDialNowDelay{.section = section::kFeatures, .key = 192};
inline constexpr IntItem kDialNowForAllNumbers{
    .section = section::kFeatures, .key = 193, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kAcdTimerEnable{.section = section::kFeatures, .key = 224};
inline constexpr TextItem kAcdTimerInterval{.section = section::kFeatures, .key = 225};
inline constexpr TextItem kAcdTimerOption{.section = section::kFeatures, .key = 226};
/// 1: a trailing "#" dials; 2: a trailing "*" does.
inline constexpr IntItem kKeySend{
    .section = section::kFeatures, .key = 870, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
inline constexpr IntItem kCallCompletionEnable{
    .section = section::kFeatures, .key = 871, .rule = {.badText = kDecidesNoDoor}};
/// Minutes that a call may last; 0 ends every call at once. A bad value lasts the default five minutes, which bound how
/// long a caller may key a door's code: the 0 that would open least would end every call within a second, so that
/// nobody at the door could call for help or be let in by the one they call.
inline constexpr IntItem kMaxCallMinutes{
    .section = section::kFeatures, .key = 880, .rule = {.fallback = 5, .min = 0, .badText = LeastOpen(5)}};
/// Non-zero also keeps the calls up when the network is lost.
inline constexpr IntItem kPushButtonHangsUp{
    .section = section::kFeatures, .key = 881, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
/// 1: digits typed while a call rings are sent as DTMF.
inline constexpr IntItem kEarlyDtmf{.section = section::kFeatures, .key = 1281, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kDialSearchEnable{.section = section::kFeatures, .key = 1296, .fallback = "1"};
inline constexpr TextItem kDialSearchDelay{.section = section::kFeatures, .key = 1297, .fallback = "800"};
/// Non-zero: the idle screen offers to pick up a call that rings at the party of a BLF key.
inline constexpr IntItem kBlfPickUpPrompt{
    .section = section::kFeatures, .key = 97, .rule = {.badText = kDecidesNoDoor}};
/// 0 call, 1 blind transfer, 2 attended transfer.
inline constexpr IntItem kBlfCallType{.section = section::kFeatures, .key = 1312, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kAnswerModePriority{
    .section = section::kFeatures, .key = 1536, .rule = {.badText = kDecidesNoDoor}};
/// 1: a missed-call or forwarded-call notice opens only those calls.
inline constexpr IntItem kViewHistoryType{
    .section = section::kFeatures, .key = 1537, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kBalanceEnable{
    .section = section::kFeatures, .key = 1799, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
