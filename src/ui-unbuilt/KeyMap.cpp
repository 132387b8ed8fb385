#include "ui-unbuilt/KeyMap.h"

uint32_t CKeyMap::GetKey(uint32_t sourceKey, uint32_t mappedKey) const {
    for (const KeyPair& pair : m_pairs) {
        if (mappedKey != 0 && mappedKey == pair.mapped)
            return pair.source;
        if (sourceKey != 0 && sourceKey == pair.source)
            return pair.mapped;
    }
    return sourceKey != 0 ? sourceKey : mappedKey;
}
