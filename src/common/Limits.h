#pragma once

#include "platform/util/Time.h"

/// Relay indices run from 0; door ids and the digits in relay texts ("13") run from 1.
inline constexpr int kRelayCount = 8;
/// The first relays drive locks and have a sensor and an exit button; the rest are auxiliary outputs.
inline constexpr int kDoorRelayCount = 4;
inline constexpr int kInputCount = 12;
/// The last inputs, AUX IN1 to AUX IN4.
inline constexpr int kAuxInputCount = 4;
/// Each port is a Wiegand interface or an RS-485 bus.
inline constexpr int kReaderPortCount = 8;
/// The ports that the extension board carries.
inline constexpr int kBoardPortCount = 2;
inline constexpr int kOsdpReadersPerPort = 4;
inline constexpr int kReaderChannelCount = kReaderPortCount * kOsdpReadersPerPort;
/// The bus addresses that an OSDP reader may have; 127 is the broadcast address. An empty slot holds -1.
inline constexpr int kHighestOsdpAddress = 126;
inline constexpr int kNoOsdpAddress = -1;

/// The most that a relay's or an input's timing setting may count: a day. A longer one is a mistype, and would keep a
/// door open or an exit button waiting for good.
inline constexpr int kLongestDoorSeconds = kSecondsPerDay;

/// SIP accounts are numbered from 0, and each has the configuration section of its number.
inline constexpr int kAccountCount = 3;
inline constexpr int kDirectIpAccount = 16;
/// In place of an account: the whole phone.
inline constexpr int kWholePhone = 65535;

constexpr bool IsRelayIndex(int index) {
    return index >= 0 && index < kRelayCount;
}

constexpr bool IsInputIndex(int index) {
    return index >= 0 && index < kInputCount;
}

constexpr bool IsSipAccount(int account) {
    return account >= 0 && account < kAccountCount;
}
