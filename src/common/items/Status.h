#pragma once

#include "common/Item.h"

// The run-time status, which the device's own services write. It starts afresh at each start.

namespace item {

inline constexpr TextItem kModel{.section = section::kStatus, .key = 1};
inline constexpr TextItem kFirmwareVersion{.section = section::kStatus, .key = 2};
inline constexpr TextItem kHardwareVersion{.section = section::kStatus, .key = 3};
inline constexpr TextItem kProductName{.section = section::kStatus, .key = 4};
inline constexpr TextItem kExpansionFirmwareVersion{.section = section::kStatus, .key = 6};
inline constexpr TextItems<2> kFurtherStatusTexts{.section = section::kStatus, .keys = {7, 8}};
inline constexpr TextItem kSntpStatus{.section = section::kStatus, .key = 64};
inline constexpr TextItem kCurrentConnectionType{.section = section::kStatus, .key = 96};
inline constexpr TextItem kDeviceCode{.section = section::kStatus, .key = 256};
/// A `PhoneState`.
inline constexpr IntItem kPhoneState{.section = section::kStatus, .key = 5, .rule = {.badText = kDecidesNoDoor}};
/// Six pairs of hexadecimal digits between colons.
inline constexpr TextItem kMacAddress{.section = section::kStatus, .key = 16};
/// A `NetworkState`.
inline constexpr IntItem kNetworkState{.section = section::kStatus, .key = 19, .rule = {.badText = kDecidesNoDoor}};

// The addresses in use, whether configured or leased.
inline constexpr TextItem kCurrentIpAddress{.section = section::kStatus, .key = 21};
inline constexpr TextItem kCurrentSubnetMask{.section = section::kStatus, .key = 22};
inline constexpr TextItem kCurrentGateway{.section = section::kStatus, .key = 23};
inline constexpr TextItem kCurrentPrimaryDns{.section = section::kStatus, .key = 24};
inline constexpr TextItem kCurrentSecondaryDns{.section = section::kStatus, .key = 25};

/// The state of the network tunnel; `kTunnelUp` lights the platform LED.
inline constexpr IntItem kTunnelState{.section = section::kStatus, .key = 70, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item

inline constexpr int kTunnelUp = 3;
enum PhoneState { kPhoneNotInService = 0, kPhoneIdle = 1, kPhoneInCall = 2 };
enum NetworkState {
    kNetworkDown = 0,
    kNetworkConnected = 1,
    kNetworkAddressConflict = 2,
    kNetworkObtainingAddress = 3
};
