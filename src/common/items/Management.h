#pragma once

#include "common/Item.h"

// The link to the management platforms.

/// The platform that the device is connected to at present.
enum ServerConnectMode { kServerNone = 0, kServerZolp = 1, kServerCloud = 2 };
/// The platform that the device is configured for. A bad stored mode reads as `kConnectUnknown`, which a door takes for
/// whichever platform refuses more: it asks for the platforms' anti-passback, parking and interlock, and admits nothing
/// that only a platform admits (temporary keys, the credential kinds that a platform decides on).
enum ConnectMode { kConnectUnknown = -1, kConnectNone = 0, kConnectFerd = 1, kConnectCloud = 2 };
/// What the door-status report is taken from.
enum DoorMonitorType { kMonitorNone = 0, kMonitorInputs = 1, kMonitorRelays = 2 };

namespace item {

/// A `ServerConnectMode`.
inline constexpr IntItem kServerConnectMode{
    .section = section::kStatus, .key = 112, .rule = {.badText = kDecidesNoDoor}};
/// A `ConnectMode`. The keys and users that the platform delivers count as the cloud's while it is not set, and for a
/// bad value.
inline constexpr IntItem kConnectMode{.key = 979,
                                      .rule = {.badText = LeastOpen(kConnectUnknown),
                                               .otherFallback = kConnectCloud,
                                               .otherUse = "for the source of the platform's records"}};
/// 0 is off.
inline constexpr IntItem kDiscoveryMode{.key = 980, .rule = {.badText = kDecidesNoDoor}};
/// 1 sends call, input and relay notices to the client as JSON. The device sets it itself while it uses neither
/// discovery nor a server. Non-zero also has a call refused that comes in during another.
inline constexpr IntItem kJsonNotices{.key = 306, .rule = {.badText = kDecidesNoDoor}};
/// The id under which the platform knows this device.
inline constexpr TextItem kDeviceId{.key = 932};
/// Below 0, the offline log is packed but not uploaded.
inline constexpr IntItem kCloudServerType{.key = 897, .rule = {.badText = kDecidesNoDoor}};
/// A `DoorMonitorType`.
inline constexpr IntItem kDoorMonitorType{.key = 947, .rule = {.badText = kDecidesNoDoor}};
/// The MD5 of the time-zone file, which the device keeps up to date.
inline constexpr TextItem kTimeZoneMd5{.key = 812};
/// Six characters that the platform holds too. They sign the names of the files that the device uploads.
inline constexpr TextItem kUploadTokenSalt{.key = 9001, .fallback = "dp#log"};
/// The highest report sequence that the device has kept for itself: a start goes on above it, so that an
/// acknowledgement of a report from before a restart cannot complete a new one.
inline constexpr TextItem kReportSequencesKept{.key = 9040};

}  // namespace item
