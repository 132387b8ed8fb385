#include "platform/device/SimulatedExtensionBoard.h"

#include <algorithm>
#include <mutex>

using board::Extension;

namespace {

/// Runs `command` on the board, if there is one behind the handle.
int Ask(int handle, const std::function<void(Extension&)>& command) {
    int result = -1;
    board::WithExtension([&](Extension& extension) {
        if (handle < 0 || !extension.pluggedIn)
            return;
        command(extension);
        result = 0;
    });
    return result;
}

int AskPort(int port, int handle, const std::function<void(Extension::Port&)>& command) {
    if (port != 1 && port != 2)
        return -1;
    return Ask(handle, [&](Extension& extension) { command(extension.ports[port - 1]); });
}

void Apply(std::span<const uint8_t> changes, std::span<uint8_t> levels) {
    for (const uint8_t change : changes) {
        if (const size_t number = change >> 4; number >= 1 && number <= levels.size())
            levels[number - 1] = change & 1;
    }
}

}  // namespace

void board::WithExtension(const std::function<void(Extension&)>& access) {
    static std::mutex mutex;
    static Extension extension;
    const std::lock_guard lock(mutex);
    access(extension);
}

int devctrl_set_exboard_rs485_config(int port, int handle, int /*address*/, int baud, int /*dataBits*/,
                                     int /*stopBits*/, int /*parity*/, char /*flow*/) {
    return AskPort(port, handle, [&](Extension::Port& line) { line.baud = baud; });
}

int devctrl_get_exboard_all_status(int /*address*/, int handle, ExtensionBoardStatus* status) {
    return Ask(handle, [&](const Extension& extension) {
        *status = extension.status;
        for (size_t index = 0; index < extension.ports.size(); ++index)
            status->portHasData[index] = !extension.ports[index].received.empty();
    });
}

int devctrl_set_exboard_relay(int /*address*/, int handle, std::span<const uint8_t> changes) {
    return Ask(handle, [&](Extension& extension) { Apply(changes, extension.status.outputs); });
}

int devctrl_set_exboard_vout(int /*address*/, int handle, std::span<const uint8_t> changes) {
    return Ask(handle, [&](Extension& extension) { Apply(changes, extension.supplyLevels); });
}

int devctrl_set_exboard_reboot(int handle) {
    return Ask(handle, [](Extension& extension) { ++extension.reboots; });
}

int devctrl_rs485_read_from_exboard(int port, int handle, std::span<uint8_t> buffer) {
    int count = -1;
    AskPort(port, handle, [&](Extension::Port& line) {
        count = static_cast<int>(std::min(buffer.size(), line.received.size()));
        std::copy_n(line.received.begin(), count, buffer.begin());
        line.received.erase(line.received.begin(), line.received.begin() + count);
    });
    return count;
}

int devctrl_rs485_write_to_exboard(int port, int handle, std::span<const uint8_t> bytes) {
    return AskPort(port, handle,
                   [&](Extension::Port& line) { line.sent.insert(line.sent.end(), bytes.begin(), bytes.end()); });
}
