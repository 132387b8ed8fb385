#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

#include "common/Limits.h"

// The OSDP link layer: how frames are laid out, checked and taken from the line. Nothing here keeps state.
//
//     0x53, address, length (2), control, [security block], code, data, [MAC (4)], CRC (2) or checksum (1)

namespace osdp {

using Bytes = std::span<const uint8_t>;

inline constexpr size_t kMaxFrameSize = 256;
inline constexpr size_t kMacSize = 4;
inline constexpr int kHighestAddress = kHighestOsdpAddress;
/// Set in the address byte of what a reader sends.
inline constexpr uint8_t kReplyBit = 0x80;

// The control byte.
inline constexpr uint8_t kSequenceMask = 0x03;
inline constexpr uint8_t kHasCrc = 0x04;
inline constexpr uint8_t kHasSecurityBlock = 0x08;

enum class Code : uint8_t {
    // Commands.
    Poll = 0x60,
    Id = 0x61,
    Capabilities = 0x62,
    LocalStatus = 0x64,
    Led = 0x69,
    Buzzer = 0x6A,
    KeySet = 0x75,
    Challenge = 0x76,
    ServerCryptogram = 0x77,
    // Replies.
    Ack = 0x40,
    Nak = 0x41,
    IdReport = 0x45,
    CapabilitiesReport = 0x46,
    LocalStatusReport = 0x48,
    Card = 0x50,
    Keypad = 0x53,
    ClientCryptogram = 0x76,
    InitialMac = 0x78,
    Busy = 0x79,
};

/// The type of a frame's security block.
enum class Security : uint8_t {
    None = 0,
    Challenge = 0x11,
    ClientCryptogram = 0x12,
    ServerCryptogram = 0x13,
    InitialMac = 0x14,
    SignedCommand = 0x15,
    SignedReply = 0x16,
    EncryptedCommand = 0x17,
    EncryptedReply = 0x18,
};

/// Up to a frame's worth of bytes, without the heap. What does not fit is dropped.
class Buffer {
public:
    Buffer() = default;
    explicit Buffer(Bytes bytes) { Append(bytes); }
    Buffer(std::initializer_list<uint8_t> bytes) { Append(bytes); }

    void Append(Bytes bytes);
    void Append(std::initializer_list<uint8_t> bytes) { Append(Bytes(bytes)); }
    /// New bytes are zero.
    void Resize(size_t size);

    size_t size() const { return m_size; }
    uint8_t* begin() { return m_bytes.data(); }
    uint8_t* end() { return begin() + m_size; }
    const uint8_t* begin() const { return m_bytes.data(); }
    const uint8_t* end() const { return begin() + m_size; }

private:
    std::array<uint8_t, kMaxFrameSize> m_bytes{};
    size_t m_size = 0;
};

struct Header {
    uint8_t address = 0;
    uint8_t control = 0;
    Security security = Security::None;
    /// In the handshake's security blocks: 0 for the protocol's default base key, 1 for any other.
    uint8_t keyMode = 0;
    Code code{};
};

/// A received frame, as views into its bytes.
struct Frame : Header {
    Bytes data;
    Bytes signedPart;  ///< What the MAC covers.
    Bytes mac;         ///< Empty unless the security block calls for one.
};

uint16_t crc16_itu_t(uint16_t start, Bytes bytes);
uint16_t compute_crc16(Bytes bytes);
uint8_t compute_checksum(Bytes bytes);
/// Whether the frame ends with the CRC or the checksum that its control byte announces.
bool OnCheckCrc(Bytes frame);

/// A frame up to the end of its data. Its length already counts the CRC, and the MAC if it is to have one.
Buffer BeginFrame(const Header& header, Bytes data);
/// Appends the CRC.
Buffer EndFrame(Buffer frame);
inline Buffer BuildFrame(const Header& header, Bytes data = {}) {
    return EndFrame(BeginFrame(header, data));
}

/// Nothing when the parts do not fit the length. The check bytes are not looked at.
std::optional<Frame> ParseFrame(Bytes frame);
/// The reader that a frame claims to come from. Nothing for a command, such as the line's echo of our own.
std::optional<int> ReplyAddress(Bytes frame);

/// The control byte of a first command, with sequence number 0.
uint8_t FirstControl(bool secure);
/// The control byte that follows a reply's. The sequence runs 0, 1, 2, 3, 1, 2, 3 and so on.
uint8_t NextControl(bool secure, uint8_t replyControl);

/// Fills as much of the span as arrives in one time-out, and says how much that was.
using LineReader = std::function<size_t(std::span<uint8_t>)>;

/// Drops mark bytes and noise until a start byte has been taken. False when the line falls quiet first.
bool SkipToFrame(const LineReader& read);
/// The frame whose start byte has just been taken; nothing when its length is impossible. One that breaks off is
/// filled with zeros, and so fails its check.
std::optional<Buffer> ReadCmd(const LineReader& read);

/// Writes a frame to the standard output. One that carries PIN digits or a key is cut off after its code.
void DumpFrame(Bytes frame);

}  // namespace osdp

/// Writes the bytes to the standard output, as one line of hexadecimal digits.
void print_hex(osdp::Bytes bytes);
