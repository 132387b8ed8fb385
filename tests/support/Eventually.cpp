#include "support/Eventually.h"

#include <chrono>
#include <thread>

bool Eventually(const std::function<bool()>& isTrue) {
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!isTrue()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}
