#pragma once

#include <functional>
#include <vector>

#include "platform/device/ExtensionBoard.h"

namespace board {

/// The simulated extension board, which is absent until it is plugged in.
struct Extension {
    struct Port {
        int baud = 0;
        std::vector<uint8_t> received;  ///< From its readers, and not fetched yet.
        std::vector<uint8_t> sent;
    };

    bool pluggedIn = false;
    ExtensionBoardStatus status;
    std::array<uint8_t, 2> supplyLevels{};
    std::array<Port, 2> ports;
    int reboots = 0;
};

/// Looks at the extension board, or changes it. Any thread may call it.
void WithExtension(const std::function<void(Extension&)>& access);

}  // namespace board
