#pragma once

#include <cstdint>
#include <vector>

/// A key code and the one that stands for it.
struct KeyPair {
    uint32_t source = 0;
    uint32_t mapped = 0;
};

/// The remapped keys (see docs/formats.md). A pair that cannot be read is logged and left out. Any thread may call it.
std::vector<KeyPair> cfg_get_keymaplist();
