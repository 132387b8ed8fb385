#pragma once

#include <span>

/// Splits "user@host:port"; the port is 5060 unless given. It follows the first ':' of the whole text, even one before
/// the '@'. Returns 0, or -1 with nothing written when the user or host is missing or does not fit.
int ParseUri(const char* uri, std::span<char> user, std::span<char> host, int* port);
