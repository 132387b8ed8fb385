#pragma once

#include <string>

// The RS-485 ports, on serial devices of this machine: `Rs485.cpp` implements the devctrl_rs485_ functions of
// Device.h on them, for the simulated board and a real one alike. Any thread may call it.

namespace board {

/// Connects an RS-485 port to a serial device or pseudo-terminal of this machine; an empty name disconnects it. The
/// connections are the machine's: they outlast the board's power-on state. A main process names each port's device
/// before it calls `Init`.
void AttachRs485(int port, const std::string& device);

}  // namespace board
