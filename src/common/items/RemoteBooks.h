#pragma once

#include "common/Item.h"

// The phone books and directories that are downloaded from servers.

namespace item {

inline constexpr TextItems<5> kRemoteBookNames{.section = section::kRemotePhonebook, .keys = KeysFrom<5>(0, 16)};
inline constexpr TextItems<5> kRemoteBookUrls{.section = section::kRemotePhonebook, .keys = KeysFrom<5>(1, 16)};
/// 1: callers are looked up in the remote books too.
inline constexpr IntItem kRemoteSearchEnable{
    .section = section::kRemotePhonebook, .key = 80, .rule = {.badText = kDecidesNoDoor}};
/// Seconds between two downloads of a book, or a server's directories: a number outside the range is taken as the
/// nearer bound.
inline constexpr int kShortestBookRefreshSeconds = 120;
inline constexpr IntItem kRemoteRefreshSeconds{.section = section::kRemotePhonebook,
                                               .key = 81,
                                               .rule = {.fallback = 3600,
                                                        .min = kShortestBookRefreshSeconds,
                                                        .max = 30 * kSecondsPerDay,
                                                        .badText = kDecidesNoDoor,
                                                        .clamps = true}};

/// The server knows each directory by this name: "Group", "Enterprise", "GroupCommon" and so on.
inline constexpr TextItems<6> kDirectoryNames{.section = section::kBroadsoftPhonebook, .keys = KeysFrom<6>(0, 16)};
/// A login in the URL takes the place of the user id and password, but the user id still names whose directory it is.
inline constexpr TextItems<6> kDirectoryServers{.section = section::kBroadsoftPhonebook, .keys = KeysFrom<6>(1, 16)};
/// Not used in requests; a change has the directory fetched again.
inline constexpr TextItems<6> kDirectoryOptions{.section = section::kBroadsoftPhonebook, .keys = KeysFrom<6>(2, 16)};
inline constexpr TextItems<6> kDirectoryUsers{.section = section::kBroadsoftPhonebook, .keys = KeysFrom<6>(3, 16)};
inline constexpr TextItems<6> kDirectoryPasswords{.section = section::kBroadsoftPhonebook, .keys = KeysFrom<6>(4, 16)};
inline constexpr IntItem kBroadsoftRefreshEnable{
    .section = section::kBroadsoftPhonebook, .key = 513, .rule = {.fallback = 1, .badText = kDecidesNoDoor}};
inline constexpr IntItem kBroadsoftRefreshSeconds{.section = section::kBroadsoftPhonebook,
                                                  .key = 514,
                                                  .rule = {.fallback = 3600,
                                                           .min = kShortestBookRefreshSeconds,
                                                           .max = kSecondsPerDay,
                                                           .badText = kDecidesNoDoor,
                                                           .clamps = true}};

}  // namespace item
