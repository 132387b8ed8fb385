#pragma once

#include <array>
#include <cstdint>
#include <span>

// An extension board at the other end of an open RS-485 port. Each call returns -1 when the board does not answer.
// A change is one byte: the number of a relay or output, from 1, in the upper half, and its level in the lowest bit.

struct ExtensionBoardStatus {
    std::array<uint8_t, 6> outputs{};  ///< The relays.
    std::array<uint8_t, 8> inputs{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<uint8_t, 2> supplyFaults{};  ///< 1 for a 12 V output that has failed.
    std::array<uint8_t, 2> portHasData{};
};

/// `port` is 1 or 2, here and below.
int devctrl_set_exboard_rs485_config(int port, int handle, int address, int baud, int dataBits, int stopBits,
                                     int parity, char flow);
int devctrl_get_exboard_all_status(int address, int handle, ExtensionBoardStatus* status);
int devctrl_set_exboard_relay(int address, int handle, std::span<const uint8_t> changes);
int devctrl_set_exboard_vout(int address, int handle, std::span<const uint8_t> changes);
int devctrl_set_exboard_reboot(int handle);
/// Returns the number of bytes delivered.
int devctrl_rs485_read_from_exboard(int port, int handle, std::span<uint8_t> buffer);
int devctrl_rs485_write_to_exboard(int port, int handle, std::span<const uint8_t> bytes);
