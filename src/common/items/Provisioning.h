#pragma once

#include "common/Item.h"

// Auto-provisioning, which a service of its own carries out.

namespace item {

inline constexpr TextItem kAutopServerUrl{.section = section::kProvisioning, .key = 1};
inline constexpr TextItem kAutopUser{.section = section::kProvisioning, .key = 2};
inline constexpr TextItem kAutopPassword{.section = section::kProvisioning, .key = 3};
/// 0: the provisioning codes are not in use.
inline constexpr IntItem kAutopMode{.section = section::kProvisioning, .key = 16, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItems<2> kAutopSchedule{.section = section::kProvisioning, .keys = KeysFrom<2>(17)};
inline constexpr IntItems<4> kAutopRebootSchedule{
    .section = section::kProvisioning, .keys = {22, 25, 23, 24}, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItems<2> kAutopKeys{.section = section::kProvisioning, .keys = KeysFrom<2>(32)};
/// Where the redirect service last sent this device.
inline constexpr TextItem kAutopRedirectUrl{.section = section::kProvisioning, .key = 128};
/// Cleared when the redirect service knows no server for this device.
inline constexpr IntItem kAutopRedirectEnable{
    .section = section::kProvisioning, .key = 129, .rule = {.badText = kDecidesNoDoor}};
/// 1: the redirect service is given the MAC address under `kAutopVendorPrefix`.
inline constexpr IntItem kAutopUseVendorPrefix{
    .section = section::kProvisioning, .key = 130, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItem kAutopVendorPrefix{.section = section::kProvisioning, .key = 131, .fallback = "02-00-00"};
inline constexpr IntItem kAutopCompleted{
    .section = section::kProvisioning, .key = 1024, .rule = {.badText = kDecidesNoDoor}};
/// The server URL, user, password and two keys from before a custom entry replaced them.
inline constexpr TextItems<5> kAutopBackup{.section = section::kProvisioning, .keys = KeysFrom<5>(1280)};

}  // namespace item
