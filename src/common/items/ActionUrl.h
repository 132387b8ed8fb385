#pragma once

#include "common/Item.h"

// HTTP requests that the device sends on an event, and commands that it takes over HTTP.

namespace item {

/// The login for every action URL that has none of its own. Used only when both are set.
inline constexpr TextItem kActionUrlUser{.section = section::kFeatures, .key = 829};
inline constexpr TextItem kActionUrlPassword{.section = section::kFeatures, .key = 830};

/// 1: the "OpenDoor" command works, with the login below; not for a bad value.
inline constexpr IntItem kHttpOpenEnabled{.key = 563, .rule = {.min = 0, .max = 1, .badText = LeastOpen(0)}};
inline constexpr TextItem kHttpOpenUser{.key = 565};
inline constexpr TextItem kHttpOpenPassword{.key = 566};

// The web server's two accounts, which the "ModifyPassword" command changes.
inline constexpr TextItem kWebAdminPassword{.section = section::kPhone, .key = 325};
inline constexpr TextItem kWebUserPassword{.section = section::kPhone, .key = 328};
/// For the web server. That command clears it, also when the passwords are left as they are.
inline constexpr IntItem kAskForNewPassword{
    .section = section::kPhone, .key = 395, .rule = {.badText = kDecidesNoDoor}};

}  // namespace item
