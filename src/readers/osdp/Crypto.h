#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "readers/osdp/Frame.h"

// The cryptography of the OSDP secure channel, which is the same at both ends of the line. Nothing here keeps state.

namespace osdp {

inline constexpr size_t kBlockSize = 16;
using Block = std::array<uint8_t, kBlockSize>;
using Key = Block;
using Nonce = std::array<uint8_t, 8>;

/// The base key that the protocol publishes, and that readers leave the factory with.
inline constexpr Key kDefaultKey{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
                                 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

struct SessionKeys {
    Key encryption{};
    Key mac1{};  ///< For all the blocks of a message but the last.
    Key mac2{};
};

/// Nothing unless the text is exactly 32 hexadecimal digits.
std::optional<Key> ParseKey(std::string_view text);

/// Nothing when the system has no randomness to give.
std::optional<Nonce> GenerateRand();

/// AES-128 of one block.
Block osdp_encrypt(const Key& key, Block block);

SessionKeys osdp_compute_session_keys(const Key& baseKey, const Nonce& challenge);

/// Each end proves its key with the other end's random number first and its own second.
Block Cryptogram(const SessionKeys& keys, const Nonce& theirs, const Nonce& own);
/// The reader's answer to the control panel's cryptogram, which starts the chain of MACs.
Block InitialMac(const SessionKeys& keys, const Block& serverCryptogram);

// `chain` is the MAC of the last message that came the other way.
Block ComputeMac(const SessionKeys& keys, const Block& chain, Bytes message);
/// Always pads, so the result is longer than the data.
Buffer osdp_encrypt_data(const SessionKeys& keys, const Block& chain, Bytes data);
/// Nothing unless the data are whole blocks that end in padding.
std::optional<Buffer> osdp_decrypt_data(const SessionKeys& keys, const Block& chain, Bytes data);

/// Takes the same time wherever the two differ.
bool SecretsEqual(Bytes a, Bytes b);

}  // namespace osdp
