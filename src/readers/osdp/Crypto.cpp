#include "readers/osdp/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace osdp {
namespace {

constexpr uint8_t kPaddingMark = 0x80;

enum Direction { kDecrypt = 0, kEncrypt = 1 };

/// AES-128-CBC of whole blocks, in place.
void RunCipher(Direction direction, const Key& key, const Block& iv, std::span<uint8_t> data) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    int written = 0;
    if (context && EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), direction) &&
        EVP_CIPHER_CTX_set_padding(context.get(), 0) &&
        EVP_CipherUpdate(context.get(), data.data(), &written, data.data(), static_cast<int>(data.size())))
        return;
    // Going on would put keys on the wire in the clear, and accept MACs that anybody can compute.
    kt_log_crit("%s-%s-%d:AES is not available", KT_HERE);
    std::abort();
}

void osdp_encrypt_iv(const Key& key, std::span<uint8_t> data, const Block& iv) {
    RunCipher(kEncrypt, key, iv, data);
}

void osdp_decrypt_iv(const Key& key, std::span<uint8_t> data, const Block& iv) {
    RunCipher(kDecrypt, key, iv, data);
}

Buffer Padded(Bytes data) {
    Buffer padded(data);
    padded.Append({kPaddingMark});
    padded.Resize((data.size() / kBlockSize + 1) * kBlockSize);
    return padded;
}

Block Complement(Block block) {
    std::ranges::transform(block, block.begin(), std::bit_not<uint8_t>());
    return block;
}

Block LastBlock(Bytes blocks) {
    Block last{};
    std::ranges::copy(blocks.last(kBlockSize), last.begin());
    return last;
}

Key DeriveKey(const Key& baseKey, uint8_t purpose, const Nonce& challenge) {
    constexpr uint8_t kKeyDerivation = 0x01;
    constexpr size_t kChallengeBytesUsed = 6;
    Block seed{kKeyDerivation, purpose};
    std::copy_n(challenge.begin(), kChallengeBytesUsed, seed.begin() + 2);
    return osdp_encrypt(baseKey, seed);
}

}  // namespace

std::optional<Key> ParseKey(std::string_view text) {
    const auto bytes = ParseHex(text);
    if (text.size() != 2 * kBlockSize || !bytes || bytes->size() != kBlockSize)
        return std::nullopt;
    return LastBlock(*bytes);
}

std::optional<Nonce> GenerateRand() {
    Nonce nonce{};
    if (RAND_bytes(nonce.data(), sizeof nonce) != 1)
        return std::nullopt;
    return nonce;
}

Block osdp_encrypt(const Key& key, Block block) {
    osdp_encrypt_iv(key, block, {});
    return block;
}

SessionKeys osdp_compute_session_keys(const Key& baseKey, const Nonce& challenge) {
    constexpr uint8_t kForEncryption = 0x82;
    constexpr uint8_t kForMac1 = 0x01;
    constexpr uint8_t kForMac2 = 0x02;
    return {.encryption = DeriveKey(baseKey, kForEncryption, challenge),
            .mac1 = DeriveKey(baseKey, kForMac1, challenge),
            .mac2 = DeriveKey(baseKey, kForMac2, challenge)};
}

Block Cryptogram(const SessionKeys& keys, const Nonce& theirs, const Nonce& own) {
    Block both{};
    std::ranges::copy(own, std::ranges::copy(theirs, both.begin()).out);
    return osdp_encrypt(keys.encryption, both);
}

Block InitialMac(const SessionKeys& keys, const Block& serverCryptogram) {
    return osdp_encrypt(keys.mac2, osdp_encrypt(keys.mac1, serverCryptogram));
}

Block ComputeMac(const SessionKeys& keys, const Block& chain, Bytes message) {
    Buffer blocks = message.size() % kBlockSize == 0 ? Buffer(message) : Padded(message);
    const std::span<uint8_t> leading = std::span(blocks).first(blocks.size() - kBlockSize);
    if (!leading.empty())
        osdp_encrypt_iv(keys.mac1, leading, chain);
    Block mac = LastBlock(blocks);
    osdp_encrypt_iv(keys.mac2, mac, leading.empty() ? chain : LastBlock(leading));
    return mac;
}

Buffer osdp_encrypt_data(const SessionKeys& keys, const Block& chain, Bytes data) {
    Buffer blocks = Padded(data);
    osdp_encrypt_iv(keys.encryption, blocks, Complement(chain));
    return blocks;
}

std::optional<Buffer> osdp_decrypt_data(const SessionKeys& keys, const Block& chain, Bytes data) {
    if (data.empty() || data.size() % kBlockSize != 0) {
        kt_log_err("%s-%s-%d:The length does not comply with AES decryption rules\n", KT_HERE);
        return std::nullopt;
    }
    Buffer blocks(data);
    osdp_decrypt_iv(keys.encryption, blocks, Complement(chain));

    const Bytes plain = blocks;
    size_t mark = plain.size() - 1;
    while (mark > 0 && plain[mark] == 0)
        --mark;
    if (plain[mark] != kPaddingMark) {
        kt_log_err("%s-%s-%d:decrypt data error\n", KT_HERE);
        return std::nullopt;
    }
    blocks.Resize(mark);
    return blocks;
}

bool SecretsEqual(Bytes a, Bytes b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace osdp
