#include "readers/osdp/Frame.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace osdp {
namespace {

constexpr uint8_t kStartOfMessage = 0x53;
constexpr size_t kAddressOffset = 1;
constexpr size_t kLengthOffset = 2;
constexpr size_t kControlOffset = 4;
constexpr size_t kHeaderSize = 5;
constexpr size_t kCrcSize = 2;
constexpr size_t kChecksumSize = 1;
constexpr size_t kMinFrameSize = kHeaderSize + sizeof(Code) + kChecksumSize;
constexpr uint8_t kSessionBlockSize = 2;
constexpr uint8_t kHandshakeBlockSize = 3;

/// The longest frame is on the wire for almost three read time-outs.
constexpr int kReadsPerFrame = 4;

bool IsSigned(Security security) {
    return security >= Security::SignedCommand && security <= Security::EncryptedReply;
}

uint8_t BlockSize(Security security) {
    if (security == Security::None)
        return 0;
    return IsSigned(security) ? kSessionBlockSize : kHandshakeBlockSize;
}

uint16_t WordAt(Bytes bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void AppendWord(Buffer& buffer, size_t word) {
    buffer.Append({static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)});
}

bool HasGoodCrc(Bytes frame) {
    const size_t covered = frame.size() - kCrcSize;
    const uint16_t computed = compute_crc16(frame.first(covered));
    const uint16_t received = WordAt(frame, covered);
    if (computed != received)
        kt_log_err("%s-%s-%d:Invalid crc 0x%04x/0x%04x\n", KT_HERE, computed, received);
    return computed == received;
}

bool HasGoodChecksum(Bytes frame) {
    const uint8_t computed = compute_checksum(frame.first(frame.size() - kChecksumSize));
    if (computed != frame.back())
        kt_log_err("%s-%s-%d:Invalid checksum %02x/%02x\n", KT_HERE, computed, frame.back());
    return computed == frame.back();
}

/// Takes the security block off the front of `rest`.
bool ParseSecurityBlock(Bytes& rest, Header& header) {
    if (rest.size() < kSessionBlockSize)
        return false;
    header.security = static_cast<Security>(rest[1]);
    const size_t size = rest[0];
    if (size < kSessionBlockSize || size != BlockSize(header.security) || size > rest.size())
        return false;
    if (size == kHandshakeBlockSize)
        header.keyMode = rest[2];
    rest = rest.subspan(size);
    return true;
}

/// Reads until the frame has this size, or the line falls quiet.
bool ReadUpTo(size_t size, Buffer& frame, const LineReader& read) {
    const size_t taken = frame.size();
    frame.Resize(size);
    std::span<uint8_t> missing = std::span(frame).subspan(taken);
    for (int reads = 0; reads < kReadsPerFrame && !missing.empty(); ++reads) {
        const size_t count = read(missing);
        if (count == 0)
            break;
        missing = missing.subspan(count);
    }
    return missing.empty();
}

}  // namespace

void Buffer::Append(Bytes bytes) {
    const size_t count = std::min(bytes.size(), kMaxFrameSize - m_size);
    std::ranges::copy(bytes.first(count), end());
    m_size += count;
}

void Buffer::Resize(size_t size) {
    m_size = std::min(size, kMaxFrameSize);
    std::fill(end(), m_bytes.data() + kMaxFrameSize, 0);
}

uint16_t crc16_itu_t(uint16_t start, Bytes bytes) {
    constexpr uint16_t kPolynomial = 0x1021;
    constexpr uint16_t kTopBit = 0x8000;
    uint16_t crc = start;
    for (const uint8_t byte : bytes) {
        crc ^= byte << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc << 1 ^ (crc & kTopBit ? kPolynomial : 0));
    }
    return crc;
}

uint16_t compute_crc16(Bytes bytes) {
    constexpr uint16_t kStart = 0x1D0F;
    return crc16_itu_t(kStart, bytes);
}

uint8_t compute_checksum(Bytes bytes) {
    return static_cast<uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0));
}

bool OnCheckCrc(Bytes frame) {
    if (frame.size() < kMinFrameSize)
        return false;
    return frame[kControlOffset] & kHasCrc ? HasGoodCrc(frame) : HasGoodChecksum(frame);
}

Buffer BeginFrame(const Header& header, Bytes data) {
    const std::array block{BlockSize(header.security), static_cast<uint8_t>(header.security), header.keyMode};
    const size_t blockSize = block[0];
    const size_t macSize = IsSigned(header.security) ? kMacSize : 0;

    Buffer frame{kStartOfMessage, header.address};
    AppendWord(frame, kHeaderSize + blockSize + sizeof(Code) + data.size() + macSize + kCrcSize);
    frame.Append({header.control});
    frame.Append(Bytes(block).first(blockSize));
    frame.Append({static_cast<uint8_t>(header.code)});
    frame.Append(data);
    return frame;
}

Buffer EndFrame(Buffer frame) {
    AppendWord(frame, compute_crc16(frame));
    return frame;
}

std::optional<Frame> ParseFrame(Bytes bytes) {
    if (bytes.size() < kMinFrameSize || bytes.size() != WordAt(bytes, kLengthOffset))
        return std::nullopt;
    Frame frame{{.address = bytes[kAddressOffset], .control = bytes[kControlOffset]}};
    const Bytes checked = bytes.first(bytes.size() - (frame.control & kHasCrc ? kCrcSize : kChecksumSize));
    Bytes rest = checked.subspan(kHeaderSize);
    if (frame.control & kHasSecurityBlock && !ParseSecurityBlock(rest, frame))
        return std::nullopt;

    const size_t macSize = IsSigned(frame.security) ? kMacSize : 0;
    if (rest.size() < sizeof(Code) + macSize)
        return std::nullopt;
    frame.code = static_cast<Code>(rest[0]);
    frame.data = rest.subspan(sizeof(Code), rest.size() - sizeof(Code) - macSize);
    frame.signedPart = checked.first(checked.size() - macSize);
    frame.mac = checked.last(macSize);
    return frame;
}

std::optional<int> ReplyAddress(Bytes frame) {
    if (frame.size() <= kAddressOffset || !(frame[kAddressOffset] & kReplyBit))
        return std::nullopt;
    return frame[kAddressOffset] & ~kReplyBit;
}

uint8_t FirstControl(bool secure) {
    return secure ? kHasCrc | kHasSecurityBlock : kHasCrc;
}

uint8_t NextControl(bool secure, uint8_t replyControl) {
    constexpr int kSequenceAfterOtherForm = 2;
    const uint8_t form = FirstControl(secure);
    const bool sameForm = (replyControl & ~kSequenceMask) == form;
    const int sequence = replyControl & kSequenceMask;
    return static_cast<uint8_t>(form | (sameForm ? sequence % kSequenceMask + 1 : kSequenceAfterOtherForm));
}

bool SkipToFrame(const LineReader& read) {
    uint8_t byte = 0;
    for (size_t dropped = 0; dropped < kMaxFrameSize && read({&byte, 1}) > 0; ++dropped) {
        if (byte == kStartOfMessage)
            return true;
    }
    return false;
}

std::optional<Buffer> ReadCmd(const LineReader& read) {
    Buffer frame{kStartOfMessage};
    if (!ReadUpTo(kControlOffset, frame, read))
        return std::nullopt;
    const size_t length = WordAt(frame, kLengthOffset);
    if (length < kMinFrameSize || length > kMaxFrameSize)
        return std::nullopt;
    ReadUpTo(length, frame, read);
    return frame;
}

void DumpFrame(Bytes bytes) {
    const std::optional<Frame> frame = ParseFrame(bytes);
    if (!frame)
        return;
    // The CRC goes too: it would give a few digits away.
    const bool isSecret = frame->code == Code::Keypad || frame->code == Code::KeySet;
    print_hex(isSecret ? bytes.first(frame->signedPart.size() - frame->data.size()) : bytes);
}

}  // namespace osdp

void print_hex(osdp::Bytes bytes) {
    std::fputs((ToUpper(ToHex(bytes)) + '\n').c_str(), stdout);
    std::fflush(stdout);
}
