// A first synchronisation with the management platform, from the meta file to its acknowledgement, while a resident's
// card keeps opening a door.

#include <benchmark/benchmark.h>

#include "doors/RelayControl.h"
#include "support/ManagementPeer.h"
#include "support/RealTimeStation.h"

namespace {

/// Presents a card, waits for the door, shuts it, and starts again.
class Resident {
public:
    explicit Resident(RealTimeStation& station) {
        station.Command("user add id=Resident card=00123456");
        m_thread.Start("Resident", [this, &station] {
            while (!m_leaving)
                Pass(station);
        });
    }

    void Report(benchmark::State& state) {
        m_leaving = true;
        m_thread.Join();
        state.counters["cards"] = m_passes;
        state.counters["slowest_card_ms"] = static_cast<double>(m_slowest / 1ms);
    }

private:
    void Pass(RealTimeStation& station) {
        const Duration start = Clock::Uptime();
        station.Command("card A 123456");
        while (!GetRelayControl()->IsOutputOpen(0) && Clock::Uptime() - start < 5s)
            Worker::Sleep(1ms);
        m_slowest = std::max(m_slowest, Clock::Uptime() - start);
        ++m_passes;
        GetRelayControl()->ForceCloseRelay(0);
    }

    std::atomic<bool> m_leaving = false;
    int m_passes = 0;
    Duration m_slowest{};
    Worker m_thread;
};

void SynchroniseUsers(benchmark::State& state) {
    RealTimeStation station;
    station.Start();
    ManagementPeer client;
    Resident resident(station);
    for ([[maybe_unused]] auto iteration : state) {
        if (!client.Synchronise(static_cast<int>(state.range(0))))
            state.SkipWithError("the meta file was not acknowledged");
    }
    resident.Report(state);
}

// Each repetition is a first synchronisation on a device of its own; the median is the figure, since a single one is
// at the mercy of the disk.
BENCHMARK(SynchroniseUsers)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
