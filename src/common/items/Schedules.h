#pragma once

#include "common/Item.h"

// Door schedules, and the older relay schedules.

namespace item {

/// Written by the device: "mode;schedule id;schedule kind;source" of what governs the door now.
inline constexpr RelayTextItems kDoorScheduleState{.keys = KeysFrom<kRelayCount>(617)};

/// On: the relay's local schedules are converted into door schedules at the first start; not for a bad value.
inline constexpr RelayIntItems kLocalRelayScheduleEnabled{.keys = KeysFrom<kRelayCount>(1157, 2),
                                                          .rule = {.badText = LeastOpen(0)}};
/// The ids of local access schedules: "1/3/". The device takes out those that do not exist.
inline constexpr RelayTextItems kLocalRelayScheduleIds{.keys = KeysFrom<kRelayCount>(1158, 2)};
/// On: the relay's cloud schedules hold it open, for as long as the cloud has sent no door schedule; not for a bad
/// value.
inline constexpr RelayIntItems kCloudRelayScheduleEnabled{.keys = KeysFrom<kRelayCount>(1173, 2),
                                                          .rule = {.badText = LeastOpen(0)}};
inline constexpr RelayTextItems kCloudRelayScheduleIds{.keys = KeysFrom<kRelayCount>(1174, 2)};

}  // namespace item
