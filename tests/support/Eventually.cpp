/*
 * Polls a condition every two milliseconds against the steady clock. The condition is tested
 * before the limit, so one that already holds succeeds at once.
 */
#include "support/Eventually.h"

#include <chrono>
#include <thread>

#include "support/ManualClock.h"
#include "support/Patience.h"

bool Eventually(const std::function<bool()>& isTrue) {
    return Eventually(isTrue, 20s);
}

bool Eventually(const std::function<bool()>& isTrue, Duration usual) {
    const ManualClock::TestWaits waits;
    const auto giveUp = std::chrono::steady_clock::now() + Patience(usual);
    while (!isTrue()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}
