#pragma once

#include <optional>
#include <string>

#include "platform/util/Descriptor.h"

/// Reads lines from a file, pipe or terminal in a way that a worker's stop interrupts.
class LineReader {
public:
    explicit LineReader(Descriptor fd) : m_fd(std::move(fd)) {}

    /// Nothing at the end of the input, and when the calling worker is asked to stop.
    std::optional<std::string> Next();

private:
    bool ReadMore();

    Descriptor m_fd;
    std::string m_unread;
};
