#pragma once

#include <string>

#include "platform/util/Descriptor.h"

/// The device's file system, in use by this process alone, with the log and the configuration store open and the
/// run-time status filled in. A new root becomes a factory-fresh device.
class Root {
public:
    static constexpr const char* kLogPath = "/var/log/doorphone.log";

    /// Throws `HostError`, and then has changed nothing that was there but what a factory reset left to erase.
    explicit Root(const std::string& folder);
    ~Root();
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;

private:
    Descriptor m_lock;
};
