#pragma once

#include <functional>

/// Waits in real time, for twenty seconds at most (see Patience), for something that real sockets or processes bring
/// about. The manual clock stands still meanwhile.
[[nodiscard]] bool Eventually(const std::function<bool()>& isTrue);
