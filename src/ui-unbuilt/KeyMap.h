#pragma once

#include <cstdint>
#include <vector>

#include "platform/config/KeyPairs.h"

/// Translates key codes, in either direction, by the pairs that are configured. A key without a pair stands for itself.
class CKeyMap {
public:
    void Init() { m_pairs = cfg_get_keymaplist(); }
    /// The new pair overrides the earlier ones.
    void AddNode(uint32_t sourceKey, uint32_t mappedKey) { m_pairs.insert(m_pairs.begin(), {sourceKey, mappedKey}); }

    /// The other key of the first pair that has one of these; 0 is no key.
    uint32_t GetKey(uint32_t sourceKey, uint32_t mappedKey) const;
    uint32_t GetMappedKey(uint32_t key) const { return GetKey(key, 0); }
    uint32_t GetOriKey(uint32_t key) const { return GetKey(0, key); }

private:
    std::vector<KeyPair> m_pairs;
};
