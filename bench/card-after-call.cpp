// How long a card shown during a call waits after that call has ended, on the real clock, while a visitor's short
// calls follow one another: six calls of 1.2 s with 0.8 s between them, and the card 0.1 s into the first. Cards are
// not read in a call; the goal is the lock within a base tick and a relay tick of the call's end, 300 ms.

#include <benchmark/benchmark.h>

#include "DoorOpenings.h"
#include "platform/util/Text.h"
#include "support/RealTimeStation.h"

namespace {

constexpr int kRounds = 5;
constexpr int kCalls = 6;
constexpr Duration kCallTime = 1200ms;
constexpr Duration kPause = 800ms;
constexpr Duration kShown = 100ms;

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
    DoorOpenings door;

    int callId = 1000;
    for (auto _ : state) {
        door.Reset();
        Duration firstEnded{};
        for (int call = 0; call < kCalls; ++call) {
            Offer(station, ++callId);
            if (call == 0) {
                Worker::Sleep(kShown);
                ShowCard();
                Worker::Sleep(kCallTime - kShown);
            } else {
                Worker::Sleep(kCallTime);
            }
            Finish(station, callId);
            firstEnded = call == 0 ? Clock::Uptime() : firstEnded;
            Worker::Sleep(kPause);
        }
        if (!door.TimeFrom(state, firstEnded, 5s))
            break;
    }
    door.Report(state);
}

BENCHMARK(CardAfterCall)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
