#pragma once

#include <cstdint>
#include <span>
#include <string>

/// A small TFTP client: octet mode, 512-byte blocks, lock-step and no retransmission. The server is a dotted IPv4
/// address. A transfer blocks the calling worker, and ends after a second in which the server took it no step further.
class TFTPUtils {
public:
    enum Result { kDone = 0, kFileFailed = -1, kNoSocket = -2, kWaitFailed = -3, kTimedOut = -4 };

    /// Done when the last block has been sent; its acknowledgement is not awaited.
    static Result SendFile(const std::string& server, const std::string& localPath, const std::string& remoteName);
    static Result GetFile(const std::string& server, const std::string& remoteName, const std::string& localPath);
};

/// Logs the bytes at debug level, eight to a line.
void dump_hex(std::span<const uint8_t> bytes);
