#pragma once

#include <string>
#include <vector>

struct HostOptions {
    std::string root;
    std::string settings;
    std::vector<std::string> rs485;  ///< Each "PORT=DEVICE".
    int discoveryPort = 0;           ///< 0: no discovery.
    bool payloads = false;
    bool verbose = false;
    std::vector<std::string> scripts;
};

/// Runs the device until `quit`, the end of the input, SIGINT, SIGTERM or SIGHUP, and returns the exit status.
int RunHost(const HostOptions& options);
