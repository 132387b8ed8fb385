#pragma once

#include <string>
#include <string_view>

/// The text with "?" for each control character, so that a name or value from outside cannot forge a line.
std::string Printable(std::string_view text);

/// Prints a line on standard output at once, behind the seconds since start. Any thread may call it.
void Report(std::string_view line);

/// While it lives, what the device does is reported: relays, outputs, audio, tagged log lines and messages sent.
class DeviceReporter {
public:
    explicit DeviceReporter(bool withPayloads);
    ~DeviceReporter();
    DeviceReporter(const DeviceReporter&) = delete;
    DeviceReporter& operator=(const DeviceReporter&) = delete;
};
