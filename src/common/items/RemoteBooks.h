#pragma once

#include "common/Item.h"

// The phone books and directories that are downloaded from servers.

namespace item {

inline constexpr TextItems<5> kRemoteBookUrls{.section = section::kRemotePhonebook, .keys = KeysFrom<5>(1, 16)};
/// 1: callers are looked up in the remote books too.
inline constexpr IntItem kRemoteSearchEnable{.section = section::kRemotePhonebook, .key = 80};
/// 120 to 2592000.
inline constexpr IntItem kRemoteRefreshSeconds{.section = section::kRemotePhonebook, .key = 81, .fallback = 3600};
inline constexpr IntItem kBroadsoftRefreshEnable{.section = section::kBroadsoftPhonebook, .key = 513, .fallback = 1};
/// 120 to 86400.
inline constexpr IntItem kBroadsoftRefreshSeconds{
    .section = section::kBroadsoftPhonebook, .key = 514, .fallback = 3600};

}  // namespace item

inline constexpr int kRemoteBookCount = 5;
inline constexpr int kBroadsoftDirectoryCount = 6;
