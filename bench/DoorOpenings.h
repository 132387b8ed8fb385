#pragma once

// What the benchmarks that time a card on the real clock share: the card, the moment the door opens, and the report.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "common/Lock.h"
#include "doors/RelayControl.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/util/Clock.h"

/// Ann's card, 00123456, on reader A.
inline bool ShowCard() {
    constexpr uint8_t kCard[] = {0x12, 0x34, 0x56};
    constexpr int kCardBits = 26;
    return board::SendCardFrame(0, kCard, kCardBits);
}

/// Times, on the uptime, how long after a moment a relay of the simulated board opens, from construction to
/// destruction, and closes it again.
class DoorOpenings {
public:
    DoorOpenings() {
        board::SetObserver([this](board::Part part, int, int level) {
            if (part == board::Part::Relay && level == 1) {
                m_openedAt = Clock::Uptime();
                m_opened.Set();
            }
        });
    }
    ~DoorOpenings() { board::SetObserver(nullptr); }
    DoorOpenings(const DoorOpenings&) = delete;
    DoorOpenings& operator=(const DoorOpenings&) = delete;

    /// Forgets the openings of before.
    void Reset() { m_opened.Reset(); }

    /// Waits for a relay to open since the last reset, and takes the time from `since` as the iteration's. False, and
    /// the benchmark stopped with an error, when none opens within the time.
    bool TimeFrom(benchmark::State& state, Duration since, Duration within) {
        if (m_opened.Wait(within) != 0) {
            state.SkipWithError("the door did not open");
            return false;
        }
        const std::chrono::duration<double> wait = m_openedAt.load() - since;
        state.SetIterationTime(wait.count());
        m_milliseconds.push_back(wait / 1ms);
        GetRelayControl()->CloseRelay(0);
        return true;
    }

    /// The times taken, in milliseconds: in order once reported.
    const std::vector<double>& Milliseconds() const { return m_milliseconds; }

    /// The median and the slowest time, if there are any.
    void Report(benchmark::State& state) {
        if (m_milliseconds.empty())
            return;
        std::ranges::sort(m_milliseconds);
        state.counters["median_ms"] = m_milliseconds[m_milliseconds.size() / 2];
        state.counters["slowest_ms"] = m_milliseconds.back();
    }

private:
    CWaitEvent m_opened;
    std::atomic<Duration> m_openedAt{};
    std::vector<double> m_milliseconds;
};
