#pragma once

#include "common/Item.h"

// Phone-wide settings.

inline constexpr int kMaxVolume = 15;
/// Offsets, 1 to 35, turn a volume into the level that the device gets.
inline constexpr int kMaxVolumeOffset = 35;
inline constexpr int kVolumeOffsetMiddle = 18;
/// Backlight times that count no seconds.
inline constexpr int kBacklightAtFixedLevel = -1;
inline constexpr int kBacklightAlwaysOn = 0;

namespace item {

inline constexpr IntItem kLanguage{.section = section::kPhone, .key = 0, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kTimeFormat{.section = section::kPhone, .key = 33};
inline constexpr TextItem kDateFormat{.section = section::kPhone, .key = 34};
inline constexpr TextItem kTimeZoneOffset{.section = section::kPhone, .key = 64};
inline constexpr TextItem kTimeZoneName{.section = section::kPhone, .key = 65};
/// Non-zero: daylight saving is in force.
inline constexpr IntItem kDaylightSaving{.section = section::kPhone, .key = 73, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kPrimarySntpServer{.section = section::kPhone, .key = 66};
inline constexpr TextItem kSecondarySntpServer{.section = section::kPhone, .key = 67};
inline constexpr TextItem kSntpInterval{.section = section::kPhone, .key = 68};
/// "1": the time comes from SNTP.
inline constexpr TextItem kTimeMode{.section = section::kPhone, .key = 72};
/// 0 none, 1 weekday, 2 date, 3 both in turn.
inline constexpr IntItem kDateDisplayMode{
    .section = section::kPhone, .key = 768, .rule = {.min = 0, .max = 3, .badText = kDecidesNoDoor}};
inline constexpr IntItem kBacklightLevel{
    .section = section::kPhone, .key = 80, .rule = {.fallback = 4, .min = 0, .badText = kDecidesNoDoor}};
/// Seconds that the backlight stays on after a key or a call, up to a day; 0 keeps it on, -1 at its fixed level.
inline constexpr IntItem kBacklightTime{
    .section = section::kPhone,
    .key = 81,
    .rule = {.fallback = 15, .min = kBacklightAtFixedLevel, .max = kSecondsPerDay, .badText = kDecidesNoDoor}};
inline constexpr IntItem kDirectIpEnable{
    .section = section::kPhone, .key = 144, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
inline constexpr TextItem kConfiguredModel{.section = section::kPhone, .key = 145};
/// 1: "*" stands for "." when an IP address is dialled.
inline constexpr IntItem kStarDialsDot{
    .section = section::kPhone, .key = 149, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
inline constexpr IntItem kLogLevel{
    .section = section::kPhone, .key = 160, .rule = {.fallback = 6, .badText = kDecidesNoDoor}};
inline constexpr TextItem kLoginUser{.section = section::kPhone, .key = 321};
inline constexpr TextItem kLoginPassword{.section = section::kPhone, .key = 322};
inline constexpr TextItem kPhonePin{.section = section::kPhone, .key = 1282};

inline constexpr TextItem kRingTone{.section = section::kPhone, .key = 224, .fallback = "Ring1.wav"};
inline constexpr IntItem kPlayRingType{.section = section::kPhone, .key = 297, .rule = {.badText = kDecidesNoDoor}};
/// An incoming call with one of these alert-info texts rings with the file at the same place.
inline constexpr TextItems<12> kDistinctiveRingTexts{
    .section = section::kPhone, .keys = {352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 1296, 1298}};
inline constexpr TextItems<12> kDistinctiveRingFiles{
    .section = section::kPhone, .keys = {368, 369, 370, 371, 372, 373, 374, 375, 376, 377, 1297, 1299}};

inline constexpr IntItem kKeyVolume{.section = section::kPhone,
                                    .key = 258,
                                    .rule = {.fallback = 8, .min = 0, .max = kMaxVolume, .badText = kDecidesNoDoor}};
inline constexpr IntItem kRingVolume{.section = section::kPhone,
                                     .key = 266,
                                     .rule = {.fallback = 8, .min = 0, .max = kMaxVolume, .badText = kDecidesNoDoor}};
/// Turns the key volume into a gain.
inline constexpr IntItem kKeyToneOffset{
    .section = section::kPhone,
    .key = 268,
    .rule = {.fallback = kVolumeOffsetMiddle, .min = 1, .max = kMaxVolumeOffset, .badText = kDecidesNoDoor}};
// The talk volume, the tone volume and a third level of each voice mode.
inline constexpr IntItems<3> kHandsetVolumes{
    .section = section::kPhone,
    .keys = {304, 308, 305},
    .rule = {.fallback = 8, .min = 1, .max = kMaxVolume, .badText = kDecidesNoDoor}};
inline constexpr IntItems<3> kHeadsetVolumes{
    .section = section::kPhone,
    .keys = {291, 295, 292},
    .rule = {.fallback = 8, .min = 1, .max = kMaxVolume, .badText = kDecidesNoDoor}};
inline constexpr IntItems<3> kHandsFreeVolumes{
    .section = section::kPhone,
    .keys = {272, 276, 273},
    .rule = {.fallback = 8, .min = 1, .max = kMaxVolume, .badText = kDecidesNoDoor}};

inline constexpr IntItems<9> kHotDeskingOptions{.section = section::kPhone,
                                                .keys = {512, 513, 515, 516, 514, 517, 518, 519, 520},
                                                .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kQuickResetMode{
    .section = section::kPhone, .key = 1031, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
inline constexpr IntItem kCallVoiceMailFirst{
    .section = section::kPhone, .key = 1033, .rule = {.badText = kDecidesNoDoor}};
/// 1: the history keys open the remote XML history.
inline constexpr IntItem kViewRemoteHistory{
    .section = section::kPhone, .key = 1034, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kOkKeyResets{.section = section::kPhone, .key = 1035, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kShortTextType{.section = section::kPhone, .key = 1037, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kGreetingText{.section = section::kPhone, .key = 1039};
inline constexpr IntItem kGreetingEnable{.section = section::kPhone, .key = 1040, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kInputIdleEnable{.section = section::kPhone, .key = 2576, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItems<2> kInputIdleTexts{.section = section::kPhone, .keys = KeysFrom<2>(2577)};

inline constexpr IntItem kPagingPriorityActive{
    .section = section::kPaging, .key = 1, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
inline constexpr IntItem kBargePriority{
    .section = section::kPaging, .key = 2, .rule = {.fallback = 3, .badText = kDecidesNoDoor}};
inline constexpr IntItem kMulticastCodec{.section = section::kPaging, .key = 8, .rule = {.badText = kDecidesNoDoor}};

inline constexpr TextItem kAreaCode{.section = section::kAreaCode, .key = 0};
inline constexpr IntItem kAreaCodeMaxLength{
    .section = section::kAreaCode, .key = 1, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kAreaCodeMinLength{
    .section = section::kAreaCode, .key = 2, .rule = {.badText = kDecidesNoDoor}};
/// 0 for any line, else the account plus 1.
inline constexpr IntItem kAreaCodeLine{.section = section::kAreaCode, .key = 3, .rule = {.badText = kDecidesNoDoor}};

inline constexpr TextItem kLdapMaxHits{.section = section::kDirectory, .key = 12, .fallback = "500"};

inline constexpr TextItem kXmlHistoryUrl{.section = section::kXmlBrowser, .key = 256};
inline constexpr TextItem kXmlPhoneBookUrl{.section = section::kXmlBrowser, .key = 257};
inline constexpr TextItem kXmlMissedCallsUrl{.section = section::kXmlBrowser, .key = 258};

inline constexpr IntItem kHasTransferKey{
    .section = section::kDeviceTexts, .key = 20, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kLocalDndAndForward{
    .section = section::kDeviceTexts, .key = 21, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
/// 1: account labels are underlined, not framed.
inline constexpr IntItem kAccountLabelType{
    .section = section::kDeviceTexts, .key = 22, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kListFrameType{
    .section = section::kDeviceTexts, .key = 23, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};

}  // namespace item
