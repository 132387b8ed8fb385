// What the real host costs on a root with many users: its start, and then its processor time and memory at rest.

#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <thread>

#include "host/Root.h"
#include "platform/config/UserImport.h"
#include "platform/util/Files.h"
#include "support/Process.h"
#include "support/UserFile.h"

namespace {

using Stopwatch = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr Seconds kRest{20};
constexpr int kCards = 500;

void StoreUsers(const std::string& folder, int count) {
    const Root root(folder);
    WriteFile("/tmp/users.xml", UserFile(1, count));
    cfg_import_user_xml("/tmp/users.xml");
}

double ProcessorSeconds(const Process& process) {
    clockid_t clock = 0;
    timespec used{};
    clock_getcpuclockid(process.Id(), &clock);
    clock_gettime(clock, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

double PeakResidentMegabytes(const Process& process) {
    std::ifstream status(Format("/proc/%d/status", process.Id()));
    std::string word;
    while (status >> word && word != "VmHWM:") {
    }
    double kilobytes = 0;
    status >> kilobytes;
    return kilobytes / 1024;
}

/// Cards from all over the store, so that its cache fills.
bool PresentCards(Process& host, int users) {
    for (int card = 0; card < kCards; ++card) {
        host.Type(Format("card A %06X", 1 + card * 7919 % users));
        if (!host.Expect("Status:Successful"))
            return false;
    }
    return true;
}

void StartAndRest(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    const TemporaryFolder root;
    StoreUsers(root.Path(), users);
    for ([[maybe_unused]] auto iteration : state) {
        const auto start = Stopwatch::now();
        HostProcess host(root.Path(), {"--settings", ProjectPath("tests/support/door.settings")});
        if (!host.Expect(" ready\n"))
            return state.SkipWithError("the host did not start");
        state.SetIterationTime(Seconds(Stopwatch::now() - start).count());

        const double before = ProcessorSeconds(host);
        std::this_thread::sleep_for(kRest);
        state.counters["idle_percent_of_a_core"] = 100 * (ProcessorSeconds(host) - before) / kRest.count();

        if (!PresentCards(host, users))
            return state.SkipWithError("a card did not open the door");
        state.counters["peak_resident_mb"] = PeakResidentMegabytes(host);
    }
}

BENCHMARK(StartAndRest)->Arg(100)->Arg(50'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
