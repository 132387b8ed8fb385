#pragma once

#include "common/Item.h"

// The items behind `CDoorSetting` that no door component owns. "Carried" items mean nothing to this library: it keeps
// them for the device's other processes.

namespace item {

/// The acceleration from which the device counts as tampered with.
inline constexpr IntItem kTamperThreshold{.key = 11, .rule = {.fallback = 32, .badText = kDecidesNoDoor}};
inline constexpr IntItem kLightSensorMax{.key = 9, .rule = {.fallback = 37, .badText = kDecidesNoDoor}};
inline constexpr IntItem kLightSensorMin{.key = 10, .rule = {.fallback = 5, .badText = kDecidesNoDoor}};
// Carried.
inline constexpr IntItem kGeneralOptionA{.key = 0, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kGeneralOptionB{.key = 1, .rule = {.fallback = 4, .badText = kDecidesNoDoor}};
inline constexpr IntItem kGeneralOptionC{.key = 5, .rule = {.fallback = 60, .badText = kDecidesNoDoor}};
inline constexpr IntItem kGeneralOptionD{.key = 6, .rule = {.fallback = 20, .badText = kDecidesNoDoor}};
inline constexpr TextItem kGeneralText{.key = 7};

/// Carried. The public code, which opens doors, is an item of its own.
inline constexpr TextItems<3> kAccessCodes{.keys = KeysFrom<3>(218)};
/// What `GetDoorPassword` shows for the three access codes and the public code while they are not set.
inline constexpr TextItems<4> kFactoryAccessCodes{.section = section::kKeyDefaults, .keys = KeysFrom<4>(218)};

// The lock group of the single-relay models.
inline constexpr IntItem kLockLevel{.key = 222, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
inline constexpr IntItem kLockDelay{.key = 223, .rule = {.badText = kDecidesNoDoor}};
// Carried.
inline constexpr IntItem kLockOptionA{.key = 224, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kLockOptionB{.key = 225, .rule = {.fallback = 20, .badText = kDecidesNoDoor}};
inline constexpr IntItem kLockOptionC{.key = 230, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kThirdDtmfKey{.key = 233};
inline constexpr TextItems<3> kLockKeySequences{.keys = KeysFrom<3>(560)};

// Carried, in the groups of the components that do not act on them.
inline constexpr IntItem kAccessCodeOption{.key = 824, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItems<3> kExitButtonFtp{.keys = {688, 697, 706}, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItems<3> kExitButtonCall{.keys = {690, 699, 708}, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kFifthInputEnable{.key = 716, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kFifthInputDelay{.key = 829, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItems<4> kRelayNetworkEvents{.keys = KeysFrom<4>(568), .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItems<4> kRelaySipEvents{.keys = KeysFrom<4>(572), .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kHeatOptionA{.key = 773, .rule = {.fallback = 100, .badText = kDecidesNoDoor}};
inline constexpr IntItem kHeatOptionB{.key = 774, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
inline constexpr IntItems<3> kMotionOptionsA{.keys = {488, 490, 484}, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItems<2> kMotionOptionsB{.keys = {486, 487}, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kMotionOtherAction{.key = 507, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kFtpPort{.key = 458, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kFtpPath{.key = 461};

inline constexpr IntItem kStandbyMode{.key = 226, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kStandbyTime{.key = 227, .rule = {.fallback = 60, .badText = kDecidesNoDoor}};
inline constexpr TextItem kStandbyText{.key = 228};
inline constexpr IntItem kStandbyOption{.key = 229, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kLedMode{.key = 509, .rule = {.fallback = 2, .badText = kDecidesNoDoor}};
inline constexpr IntItem kLedTime{.key = 510, .rule = {.fallback = 30, .badText = kDecidesNoDoor}};
inline constexpr IntItem kRtspServerEnable{.key = 257, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItems<5> kSlideshowPictures{.keys = KeysFrom<5>(288)};
inline constexpr TextItems<5> kSlideshowIntervals{.keys = KeysFrom<5>(293), .fallback = "0"};
inline constexpr TextItem kPushButtonId{.key = 743};
inline constexpr IntItem kDoorContactCount{.key = 754, .rule = {.fallback = 4, .badText = kDecidesNoDoor}};
inline constexpr TextItems<16> kDoorContacts{
    .keys = {746, 747, 748, 749, 755, 756, 757, 758, 750, 751, 752, 753, 759, 760, 761, 762}};

// Where the device hangs, from which its local number is made.
inline constexpr TextItem kLocationCommunity{.key = 252, .fallback = "0"};
inline constexpr TextItem kLocationBuilding{.key = 247};
inline constexpr TextItem kLocationUnit{.key = 248};
inline constexpr TextItem kLocationFloor{.key = 249};
inline constexpr TextItem kLocationRoom{.key = 250};
inline constexpr TextItem kLocationDevice{.key = 251};
inline constexpr TextItem kDiscoverMode{.key = 255, .fallback = "0"};
inline constexpr TextItem kDiscoverAddress{.key = 256, .fallback = "0.0.0.0"};

inline constexpr IntItem kCallSnapshotByFtp{.key = 821, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kCallSnapshotByMail{.key = 822, .rule = {.badText = kDecidesNoDoor}};

/// The device's dotted node address on the management platform.
inline constexpr TextItem kZolpAddress{.key = 798};
inline constexpr IntItem kZolpExtension{.key = 799, .rule = {.badText = kDecidesNoDoor}};
inline constexpr IntItem kZolpDeviceType{.key = 797, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kZolpUploadServer{.key = 801};

inline constexpr IntItem kCloudServerEnable{.key = 885, .rule = {.badText = kDecidesNoDoor}};
/// A host name or a URL. The first of these three that is not empty receives the snapshots.
inline constexpr TextItem kCloudUploadHost{.key = 906};
inline constexpr TextItem kCloudUploadUrl{.key = 901};
inline constexpr TextItem kCloudUploadFallbackUrl{.key = 893};
inline constexpr TextItem kCloudUploadUser{.key = 894};
inline constexpr TextItem kCloudUploadPassword{.key = 895};

inline constexpr TextItem kDeviceText{.section = section::kDeviceTexts, .key = 1, .fallback = "Unknown"};
inline constexpr TextItem kDeviceModelName{.section = section::kDeviceTexts, .key = 2, .fallback = "Unknown"};
inline constexpr TextItem kDeviceDescription{.section = section::kDeviceTexts, .key = 3};
/// The languages that the screens offer, between ";", as the platform's list of languages reads them.
inline constexpr TextItem kLanguageNames{.section = section::kDeviceTexts, .key = 64, .fallback = "English"};

}  // namespace item
