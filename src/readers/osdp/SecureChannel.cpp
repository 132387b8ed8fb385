/*
 * Builds and checks the messages of one secure session. The phase only moves forward, from
 * Challenged over ReaderProven to Established, and each step needs a reply that proves knowledge
 * of the session keys. From then on Seal and Verify take turns, each computing its MAC from the
 * last one of the other direction, so both ends must agree on every message so far.
 */
#include "readers/osdp/SecureChannel.h"

#include <algorithm>

namespace osdp {
namespace {

/// The reader's answer to a challenge: its own identifier, its random number and its cryptogram.
constexpr size_t kClientIdSize = 8;
constexpr size_t kClientCryptogramDataSize = kClientIdSize + sizeof(Nonce) + kBlockSize;

// The exact size matters: OnProcCCRYPT cuts the data at fixed offsets without any further check.
bool Is(const Frame& reply, Security security, Code code, size_t dataSize) {
    return reply.security == security && reply.code == code && reply.data.size() == dataSize;
}

}  // namespace

SecureChannel::SecureChannel(uint8_t address, const Key& baseKey, const Nonce& challenge)
    : m_address(address),
      m_baseKey(baseKey),
      m_challenge(challenge),
      m_keys(osdp_compute_session_keys(baseKey, challenge)) {}

// Once established, no handshake reply is due, so a late one falls to Verify, which rejects it by
// its security type.
bool SecureChannel::Awaits(const Frame& reply) const {
    if (m_phase == Phase::Challenged)
        return Is(reply, Security::ClientCryptogram, Code::ClientCryptogram, kClientCryptogramDataSize);
    return m_phase == Phase::ReaderProven && Is(reply, Security::InitialMac, Code::InitialMac, kBlockSize);
}

// The comparison tells the reader whether the session is built on the default key or on one of its
// own.
Header SecureChannel::HandshakeHeader(uint8_t control, Security security, Code command) const {
    return {m_address, control, security, m_baseKey != kDefaultKey, command};
}

Buffer SecureChannel::OnProcCHLNG() const {
    return BuildFrame(HandshakeHeader(FirstControl(true), Security::Challenge, Code::Challenge), m_challenge);
}

bool SecureChannel::OnProcCCRYPT(const Frame& reply) {
    if (m_phase != Phase::Challenged || !Awaits(reply))
        return false;
    // Stored before the check, because the cryptogram covers it. After a failure the phase is
    // still Challenged, and the next answer overwrites it.
    std::ranges::copy(reply.data.subspan(kClientIdSize, sizeof(Nonce)), m_readerRandom.begin());
    if (!osdp_verify_pd_cryptogram(reply.data.last(kBlockSize)))
        return false;
    m_phase = Phase::ReaderProven;
    return true;
}

bool SecureChannel::osdp_verify_pd_cryptogram(Bytes cryptogram) const {
    return SecretsEqual(cryptogram, Cryptogram(m_keys, m_challenge, m_readerRandom));
}

// The two random numbers are in the opposite order to the reader's cryptogram, so neither side can
// just echo what the other sent.
Block SecureChannel::ServerCryptogram() const {
    return Cryptogram(m_keys, m_readerRandom, m_challenge);
}

Buffer SecureChannel::OnProcSCRYPT(uint8_t control) const {
    return BuildFrame(HandshakeHeader(control, Security::ServerCryptogram, Code::ServerCryptogram), ServerCryptogram());
}

bool SecureChannel::OnProcRMAC_I(const Frame& reply) {
    const Block expected = InitialMac(m_keys, ServerCryptogram());
    if (m_phase != Phase::ReaderProven || !Awaits(reply) || !SecretsEqual(reply.data, expected))
        return false;
    // The first link of the chain: the first Seal encrypts and signs from this value.
    m_replyMac = expected;
    m_phase = Phase::Established;
    return true;
}

Buffer SecureChannel::Seal(uint8_t control, Code command, Bytes data) {
    const Security security = data.empty() ? Security::SignedCommand : Security::EncryptedCommand;
    // Encryption starts from the reader's last MAC, and the signature below covers the header and
    // the encrypted data.
    Buffer frame = BeginFrame({.address = m_address, .control = control, .security = security, .code = command},
                              data.empty() ? Buffer() : osdp_encrypt_data(m_keys, m_replyMac, data));
    m_commandMac = ComputeMac(m_keys, m_replyMac, frame);
    // Only the first bytes travel, but the whole block is kept, as Verify continues from it.
    frame.Append(Bytes(m_commandMac).first(kMacSize));
    return EndFrame(frame);
}

bool SecureChannel::Verify(const Frame& reply) {
    if (!IsEstablished() || (reply.security != Security::SignedReply && reply.security != Security::EncryptedReply))
        return false;
    const Block mac = ComputeMac(m_keys, m_commandMac, reply.signedPart);
    if (!SecretsEqual(reply.mac, Bytes(mac).first(kMacSize)))
        return false;
    // Moved on only after a match, so a forged reply leaves the chain intact.
    m_replyMac = mac;
    return true;
}

std::optional<Buffer> SecureChannel::DataOf(const Frame& reply) const {
    if (reply.security != Security::EncryptedReply || reply.data.empty())
        return Buffer(reply.data);
    // Uses the MAC of the command that was answered, so this has to be called before the next Seal
    // replaces it.
    return osdp_decrypt_data(m_keys, m_commandMac, reply.data);
}

}  // namespace osdp
