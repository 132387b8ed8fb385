// How long a card waits for the lock, on the real clock, when it comes right behind a burst of answers 481 from the
// SIP process for parties that the busy-lamp field subscribed: each refused party waits to be subscribed again. The
// goal is the lock within a base tick and a relay tick of the card, 300 ms, with the burst as without it.

#include <benchmark/benchmark.h>

#include "DoorOpenings.h"
#include "common/messages/Sip.h"
#include "core/Control.h"
#include "platform/util/Text.h"
#include "support/RealTimeStation.h"

namespace {

constexpr int kRounds = 5;
constexpr int kSipNoSuchTransaction = 481;

void CardAmidRefusals(benchmark::State& state) {
    const auto refusals = static_cast<int>(state.range(0));
    RealTimeStation station;
    station.Start();
    for (const char* line : {"set 0 1 1", "set 0 4 door", "set 0 16 sip.example", "set 29 32 2"})
        station.Command(line);
    station.Command("user add id=P1 card=00123456");
    DoorOpenings door;

    int party = 0;
    for (auto _ : state) {
        door.Reset();
        for (int refused = 0; refused < refusals; ++refused) {
            const std::string uri = Format("%d", 100000 + party++);
            CControl::GetInstance()->AddExternalMsg(MSG_S2P_BLF_SUBSCRIBE_ANSWERED, 0, kSipNoSuchTransaction,
                                                    uri.c_str(), static_cast<int>(uri.size() + 1));
        }
        const Duration shown = Clock::Uptime();
        ShowCard();
        if (!door.TimeFrom(state, shown, 30s))
            break;
        Worker::Sleep(1s);
    }
    door.Report(state);
}

BENCHMARK(CardAmidRefusals)->Arg(0)->Arg(30000)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
