#pragma once

#include <functional>

#include "platform/util/Clock.h"

/// Waits in real time, for twenty seconds at most (see Patience), for something that real sockets or processes bring
/// about. The manual clock stands still meanwhile.
[[nodiscard]] bool Eventually(const std::function<bool()>& isTrue);
/// The same for what the device brings about only after a time of its own, which `usual` must cover with room to spare.
[[nodiscard]] bool Eventually(const std::function<bool()>& isTrue, Duration usual);
