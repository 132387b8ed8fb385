#pragma once

#include <optional>

#include "readers/osdp/Crypto.h"
#include "readers/osdp/Frame.h"

namespace osdp {

/// The control panel's end of one secure session with one reader. It exists from the challenge on, and takes each
/// reply only at the point of the handshake where it is due. Destroying it ends the session.
class SecureChannel {
public:
    SecureChannel(uint8_t address, const Key& baseKey, const Nonce& challenge);

    const Key& BaseKey() const { return m_baseKey; }
    bool IsEstablished() const { return m_phase == Phase::Established; }
    /// Whether this is the handshake reply that is due now.
    bool Awaits(const Frame& reply) const;

    // The handshake, in its order.
    Buffer OnProcCHLNG() const;
    /// False when the reader does not hold the base key.
    bool OnProcCCRYPT(const Frame& reply);
    Buffer OnProcSCRYPT(uint8_t control) const;
    /// False unless the reader has proven that it took the control panel's cryptogram.
    bool OnProcRMAC_I(const Frame& reply);

    /// A command with its data encrypted, and signed. Until a reply is verified, the same command gives the same
    /// bytes again, as a repeat must.
    Buffer Seal(uint8_t control, Code command, Bytes data);
    /// Whether the reader signed this in answer to the last command. If so, the next command is chained to it.
    bool Verify(const Frame& reply);
    /// The data of the reply that has just been verified; nothing when they do not decrypt.
    std::optional<Buffer> DataOf(const Frame& reply) const;

private:
    enum class Phase { Challenged, ReaderProven, Established };

    Header HandshakeHeader(uint8_t control, Security security, Code command) const;
    bool osdp_verify_pd_cryptogram(Bytes cryptogram) const;
    Block ServerCryptogram() const;

    uint8_t m_address;
    Key m_baseKey;
    Nonce m_challenge;
    SessionKeys m_keys;
    Phase m_phase = Phase::Challenged;
    Nonce m_readerRandom{};
    Block m_commandMac{};
    Block m_replyMac{};
};

}  // namespace osdp
