#pragma once

#include <cstdint>

#include "common/Limits.h"

/// The reader that a credential came from. Make the other values with `WiegandReader` and `OsdpReader`.
enum READER_TYPE_T : int32_t {
    kNoReader = -1,       ///< A name that is no reader's.
    kInternalReader = 0,  ///< Also an OSDP reader whose address is unknown.
    kFirstWiegandReader = 1,
    kFirstOsdpReader = kFirstWiegandReader + kReaderPortCount,
};

/// Bus addresses run from 0 to 127 on each RS-485 port.
inline constexpr int kOsdpAddressCount = 128;

/// Readers hand in the pair (Wiegand index, OSDP channel), with this for the one that does not apply.
inline constexpr int kNoChannel = -1;

constexpr READER_TYPE_T WiegandReader(int port) {
    return static_cast<READER_TYPE_T>(kFirstWiegandReader + port);
}

constexpr READER_TYPE_T OsdpReader(int port, int address) {
    return static_cast<READER_TYPE_T>(kFirstOsdpReader + kOsdpAddressCount * port + address);
}

constexpr bool IsWiegandReader(READER_TYPE_T reader) {
    return reader >= kFirstWiegandReader && reader < kFirstOsdpReader;
}

constexpr bool IsOsdpReader(READER_TYPE_T reader) {
    return reader >= kFirstOsdpReader && reader < OsdpReader(kReaderPortCount, 0);
}
