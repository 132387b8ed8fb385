#pragma once

#include <stdexcept>

/// Something that the person at the console must hear about. Its text follows "error: ".
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A command was given wrongly, so its usage is shown as well.
class UsageError : public HostError {
public:
    using HostError::HostError;
};
