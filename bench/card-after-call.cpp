// How long a card shown during a call waits after that call has ended, on the real clock, while a visitor's short
// calls follow one another: six calls of 1.2 s with 0.8 s between them, and the card 0.1 s into the first. Cards are
// not read in a call; the goal is the lock within a base tick and a relay tick of the call's end, 300 ms.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "common/Lock.h"
#include "doors/RelayControl.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/util/Text.h"
#include "support/RealTimeStation.h"

namespace {

constexpr int kRounds = 5;
constexpr int kCalls = 6;
constexpr Duration kCallTime = 1200ms;
constexpr Duration kPause = 800ms;
constexpr Duration kShown = 100ms;
constexpr uint8_t kCard[] = {0x12, 0x34, 0x56};
constexpr int kCardBits = 26;

/// A call on the direct-IP line, which the device answers by itself.
void Offer(RealTimeStation& station, int callId) {
    station.Command(Format("msg 0x80009 %d 0 1548 4=%d 16=16 20=3 272:192.0.2.51", callId, callId));
}

void Finish(RealTimeStation& station, int callId) {
    station.Command(Format("msg 0x8000a %d 0", callId));
}

void CardAfterCall(benchmark::State& state) {
    RealTimeStation station;
    station.Start();
    station.Command("user add id=P1 card=00123456");
    CWaitEvent opened;
    std::atomic<Duration> openedAt{};
    board::SetObserver([&](board::Part part, int, int level) {
        if (part == board::Part::Relay && level == 1) {
            openedAt = Clock::Uptime();
            opened.Set();
        }
    });

    int callId = 1000;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        opened.Reset();
        Duration firstEnded{};
        for (int call = 0; call < kCalls; ++call) {
            Offer(station, ++callId);
            if (call == 0) {
                Worker::Sleep(kShown);
                board::SendCardFrame(0, kCard, kCardBits);
                Worker::Sleep(kCallTime - kShown);
            } else {
                Worker::Sleep(kCallTime);
            }
            Finish(station, callId);
            firstEnded = call == 0 ? Clock::Uptime() : firstEnded;
            Worker::Sleep(kPause);
        }
        if (opened.Wait(5s) != 0) {
            state.SkipWithError("the door did not open");
            break;
        }
        const std::chrono::duration<double> wait = openedAt.load() - firstEnded;
        state.SetIterationTime(wait.count());
        milliseconds.push_back(wait / 1ms);
        GetRelayControl()->CloseRelay(0);
    }
    board::SetObserver(nullptr);
    if (milliseconds.empty())
        return;
    std::ranges::sort(milliseconds);
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["slowest_ms"] = milliseconds.back();
}

BENCHMARK(CardAfterCall)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
