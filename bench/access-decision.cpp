// How long a card takes to be decided among few and among many users, and how fast users are imported meanwhile.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <semaphore>
#include <vector>

#include "DoorPageEdits.h"
#include "SlowFlash.h"
#include "common/Message.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "platform/config/UserImport.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "platform/util/Text.h"
#include "support/RealTimeStation.h"
#include "support/UserFile.h"

namespace {

using Stopwatch = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kCardBits = 26;
constexpr int kSwipes = 2000;
/// People do not queue faster than this; it lets the reports of one card drain before the next.
constexpr Duration kPause = 2ms;

/// A running device that times cards, from the reader's record to the log line that follows the open-door message.
class Door {
public:
    explicit Door(int users) : m_users(users) {
        WriteFile("/tmp/users.xml", UserFile(1, users));
        cfg_import_user_xml("/tmp/users.xml");
        m_station.Start();
        kt_log_set_observer([this](LogLevel, std::string_view line) {
            if (line.starts_with("OPENDOOR_LOG") && line.ends_with("Successful")) {
                m_openedAt = Stopwatch::now();
                m_opened.release();
            }
        });
    }
    ~Door() { kt_log_set_observer(nullptr); }

    /// False when the door did not open.
    bool Swipe() {
        const int card = 1 + kt_rand() % m_users;
        const uint8_t bytes[] = {static_cast<uint8_t>(card >> 16), static_cast<uint8_t>(card >> 8),
                                 static_cast<uint8_t>(card)};
        Worker::Sleep(kPause);
        const auto start = Stopwatch::now();
        if (!board::SendCardFrame(0, bytes, kCardBits) || !m_opened.try_acquire_for(5s))
            return false;
        m_seconds.push_back(Seconds(m_openedAt - start).count());
        return true;
    }

    double LastSeconds() const { return m_seconds.back(); }

    void Report(benchmark::State& state) {
        if (m_seconds.empty())
            return;
        std::ranges::sort(m_seconds);
        state.counters["cards"] = static_cast<double>(m_seconds.size());
        state.counters["median_ms"] = m_seconds[m_seconds.size() / 2] * 1000;
        state.counters["p99_ms"] = m_seconds[m_seconds.size() * 99 / 100] * 1000;
    }

private:
    RealTimeStation m_station;
    const int m_users;
    std::counting_semaphore<> m_opened{0};
    Stopwatch::time_point m_openedAt;
    std::vector<double> m_seconds;
};

void TimeCards(benchmark::State& state, Door& door) {
    const LoopSyncs syncs;
    for (auto _ : state) {
        if (!door.Swipe())
            return state.SkipWithError("a card did not open the door");
        state.SetIterationTime(door.LastSeconds());
    }
    door.Report(state);
    syncs.Report(state);
}

void CardToOpenDoor(benchmark::State& state) {
    Door door(static_cast<int>(state.range(0)));
    TimeCards(state, door);
}
BENCHMARK(CardToOpenDoor)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10'000)
    ->Arg(50'000)
    ->Iterations(kSwipes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// The same on a slow flash chip, where the mean shows whether a card ever waits for the disk.
void CardToOpenDoorOnSlowFlash(benchmark::State& state) {
    const SlowFlash flash;
    CardToOpenDoor(state);
}
BENCHMARK(CardToOpenDoorOnSlowFlash)->Arg(1000)->Iterations(kSwipes)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The same while the door settings change: the mean shows whether a card waits for their saving.
void CardToOpenDoorWhileDoorSettingsChangeOnSlowFlash(benchmark::State& state) {
    const SlowFlash flash;
    Door door(static_cast<int>(state.range(0)));
    const DoorPageEdits edits;
    TimeCards(state, door);
    state.counters["settings_saved"] = edits.Saved();
}
BENCHMARK(CardToOpenDoorWhileDoorSettingsChangeOnSlowFlash)
    ->Arg(1000)
    ->Iterations(kSwipes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void ImportUsersWhileCardsOpen(benchmark::State& state) {
    constexpr int kResidents = 100;
    constexpr int kRunning = 1;
    Door door(kResidents);
    WriteFile("/data/UserData/User.xml", UserFile(kResidents + 1, static_cast<int>(state.range(0))));
    std::atomic<int> result = kRunning;
    ipc_set_observer([&](int, const IpcMessage& message) {
        if (message.id == MSG_P2MONITOR_USER_IMPORT_END)
            result = static_cast<int>(message.wParam);
    });
    for (auto _ : state) {
        PostToLoop(MSG_CTRL_DOORPHONE_IMPORT_USER);
        while (result == kRunning && door.Swipe()) {
        }
    }
    ipc_set_observer(nullptr);
    if (result != 0)
        state.SkipWithError("the import failed, or a card did not open the door meanwhile");
    door.Report(state);
}
BENCHMARK(ImportUsersWhileCardsOpen)
    ->Arg(1000)
    ->Arg(10'000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
