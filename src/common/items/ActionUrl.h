#pragma once

#include "common/Item.h"

// HTTP requests that the device sends on an event, and commands that it takes over HTTP.

namespace item {

/// Lets relays, alarms and credentials send their action URLs.
inline constexpr IntItem kActionUrlEnabled{.section = section::kFeatures, .key = 824};
/// The login for every action URL that has none of its own. Used only when both are set.
inline constexpr TextItem kActionUrlUser{.section = section::kFeatures, .key = 829};
inline constexpr TextItem kActionUrlPassword{.section = section::kFeatures, .key = 830};
/// Lets a placed call send its action URL.
inline constexpr IntItem kMakeCallActionUrl{.key = 823};

/// 1: the "OpenDoor" command works, with the login below.
inline constexpr IntItem kHttpOpenEnabled{.key = 563};
inline constexpr TextItem kHttpOpenUser{.key = 565};
inline constexpr TextItem kHttpOpenPassword{.key = 566};

}  // namespace item
