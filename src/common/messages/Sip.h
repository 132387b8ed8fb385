#pragma once

#include <cstdint>

// Events from the SIP processes.

/// A busy-lamp-field notification. lParam: a `BlfNotifyKind`.
inline constexpr uint32_t MSG_S2P_BLF_NOTIFY = 0x80017;

enum BlfNotifyKind : uint32_t { kBlfResultList = 2, kBlfTerminated = 3, kBlfOtherText = 4 };
