#pragma once

#include <algorithm>

#include "platform/util/Worker.h"

/// Calls `pass` once in each period until the calling worker is asked to stop. The time that a pass takes does not
/// stretch the period, and passes that were missed are not made up for in a burst that would cut a countdown short.
template <class Pass>
void RunEvery(Duration period, Pass pass) {
    for (Duration next = Clock::Uptime() + period; Worker::SleepUntil(next);) {
        pass();
        next = std::max(next + period, Clock::Uptime());
    }
}
