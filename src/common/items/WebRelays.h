#pragma once

#include "common/Item.h"

// Relays of other devices, switched by HTTP requests.

enum WebRelayType : int { kLocalRelaysOnly = 0, kWebRelaysOnly = 1, kLocalAndWebRelays = 2 };

inline constexpr int kWebRelayActionCount = 50;

namespace item {

/// A `WebRelayType`. A bad value opens the web relays only, which open nothing until their addresses are set, but an
/// input such as an exit button still opens its local door, so that nobody is shut in.
inline constexpr IntItem kWebRelayType{
    .key = 302, .rule = {.min = kLocalRelaysOnly, .max = kLocalAndWebRelays, .badText = LeastOpen(kWebRelaysOnly)}};
/// The host, and port, for action URLs that do not begin with "http://" or "https://".
inline constexpr TextItem kWebRelayAddress{.key = 303};
// The login for URLs that carry none.
inline constexpr TextItem kWebRelayUser{.key = 304};
inline constexpr TextItem kWebRelayPassword{.key = 305};

inline constexpr TextItems<kWebRelayActionCount> kWebRelayUrl{.keys = KeysFrom<kWebRelayActionCount>(307, 3)};
/// The keys that fire the action during a call. An action without a code fires when a door is opened.
inline constexpr TextItems<kWebRelayActionCount> kWebRelayDtmfCode{.keys = KeysFrom<kWebRelayActionCount>(308, 3)};
/// During a call, an opening fires the action only for this remote user. Empty: for any.
inline constexpr TextItems<kWebRelayActionCount> kWebRelayRemoteName{.keys = KeysFrom<kWebRelayActionCount>(309, 3)};

}  // namespace item
