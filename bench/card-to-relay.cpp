// How long a person waits between presenting a card and hearing the lock, on the real clock.
// The relay tick is 100 ms, so the mean is about 50 ms; the goal is a 99th percentile within 110 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "common/Lock.h"
#include "common/items/ActionUrls.h"
#include "common/items/Lifts.h"
#include "common/items/WebRelays.h"
#include "common/messages/Management.h"
#include "doors/RelayControl.h"
#include "management/ClientRecords.h"
#include "platform/config/Users.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "support/HttpServer.h"
#include "support/ManagementPeer.h"
#include "support/RealTimeStation.h"

namespace {

constexpr int kSwipes = 200;
constexpr int kUsers = 1000;
constexpr int kPlatformUsers = 10000;
/// The largest user file that a platform sends: 60,000 users in about 8 MB.
constexpr int kUsersInLargestFile = 60000;
/// The most cards that a platform's key file may hold.
constexpr int kCardsInLargestFile = 50000;
constexpr Duration kBetweenFiles = 300ms;
constexpr uint8_t kCard[] = {0x12, 0x34, 0x56};
constexpr int kCardBits = 26;

void AddUsers(RealTimeStation& station) {
    for (int user = 1; user < kUsers; ++user)
        station.Command(Format("user add id=U%d card=%08d", user, user));

    NEW_DOOR_KEY_T card{.Code = "00123456", .AlwaysValid = 1};
    const USER_DATA_T visitor{.PerID = "P1",
                              .SourceType = source::kLocal,
                              .ScheduleRelay = "1001-1;",
                              .WebRelay = 1,
                              .LiftFloorNum = "3",
                              .pICKey = &card};
    cfg_add_doorusers(&visitor);
}

void PointWebRelayAndLiftAt(const HttpServer& server) {
    item::kWebRelayType.Set(kLocalAndWebRelays);
    item::kWebRelayUrl[0].Set(server.Url("/relay"));
    item::kLiftType.Set(kLiftTypeLX70);
    item::kFirstLiftAddresses.Set("127.0.0.1");
    item::kFirstLiftPort.Set(server.Port());
    item::kLiftActionUrls[0].Set(server.Url("/lift?floor=$floor"));
}

void Report(benchmark::State& state, std::vector<double> milliseconds) {
    std::ranges::sort(milliseconds);
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p99_ms"] = milliseconds[(milliseconds.size() * 99 - 1) / 100];
    state.counters["slowest_ms"] = milliseconds.back();
}

/// The platform renews all its users, again and again.
void KeepSynchronising(std::atomic<int>& completed) {
    ManagementPeer platform;
    while (platform.Synchronise(kPlatformUsers, completed + 1))
        ++completed;
}

/// The platform's answer with all its users, as the device reads it whole.
std::string LargestUserFile() {
    std::string users;
    for (int user = 0; user < kUsersInLargestFile; ++user)
        users += Format(R"(%s{"PerID":"U%d","Name":"Resident %d","UnitApt":"Block %d, flat %d","Card":"01%06X",)"
                        R"("PriKey":"%06d","ScheduleRelay":[{"ScheduleID":"1001","Relay":"1"}]})",
                        user == 0 ? "" : ",", user, user, user / 100, user % 100, user, user);
    return R"({"UserType":1,"User":[)" + users + "]}";
}

/// The platform's largest card file, each card a new one, so that every file replaces all the cards of the last.
std::string LargestCardFile(int file) {
    std::string cards = "<KeyData>\n";
    for (int card = 0; card < kCardsInLargestFile; ++card)
        cards += Format(R"(<Key Code="%08X" Name="Resident %d" Relay="1"/>)"
                        "\n",
                        (file % 2 + 1) << 24 | card, card);
    return cards + "</KeyData>\n";
}

/// The platform sends its largest user file, or two card files in turn, again and again, each a while after the last.
void KeepSendingLargeFiles(uint32_t id, const std::atomic<bool>& done, std::atomic<int>& sent) {
    std::vector<DCLIENT_FILE_NOTIFY_T> notices;
    if (id == MSG_D2P_ACCESS_CONTROL_INFO) {
        notices.push_back({.Path = "/tmp/largest-users.json", .Md5 = "md5"});
        WriteFile(notices[0].Path, LargestUserFile());
    } else {
        for (int file = 0; file < 2; ++file) {
            notices.push_back({.Md5 = "md5"});
            CopyText(notices.back().Path, Format("/tmp/largest-cards-%d.xml", file));
            WriteFile(notices.back().Path, LargestCardFile(file));
        }
    }
    while (!done) {
        ipc_send(peer::kPhone, id, 0, 0, notices[sent % notices.size()]);
        ++sent;
        Worker::Sleep(kBetweenFiles);
    }
}

enum class Trouble { None, StalledPeers, Synchronisation, LargeUserFiles, LargeCardFiles };

void CardToRelay(benchmark::State& state, Trouble trouble) {
    HttpServer server;
    server.AnswerWith({.stall = true});
    CWaitEvent opened;
    std::atomic<Duration> openedAt{};

    RealTimeStation station;
    if (trouble == Trouble::StalledPeers)
        PointWebRelayAndLiftAt(server);
    station.Start();
    AddUsers(station);
    std::atomic<int> synchronisations = 0;
    std::atomic<int> files = 0;
    std::atomic<bool> done = false;
    Worker platform;
    if (trouble == Trouble::Synchronisation)
        platform.Start("Platform", [&] { KeepSynchronising(synchronisations); });
    if (trouble == Trouble::LargeUserFiles)
        platform.Start("Platform", [&] { KeepSendingLargeFiles(MSG_D2P_ACCESS_CONTROL_INFO, done, files); });
    if (trouble == Trouble::LargeCardFiles)
        platform.Start("Platform", [&] { KeepSendingLargeFiles(MSG_D2P_RF_KEY_FILE, done, files); });
    board::SetObserver([&](board::Part part, int, int level) {
        if (part == board::Part::Relay && level == 1) {
            openedAt = Clock::Uptime();
            opened.Set();
        }
    });

    std::mt19937 random(1);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        // Cards come at any moment of the tick.
        Worker::Sleep(Duration(random() % Duration(100ms).count()));
        opened.Reset();
        const Duration start = Clock::Uptime();
        board::SendCardFrame(0, kCard, kCardBits);
        if (opened.Wait(5s) != 0) {
            state.SkipWithError("the door did not open");
            break;
        }
        const std::chrono::duration<double> wait = openedAt.load() - start;
        state.SetIterationTime(wait.count());
        milliseconds.push_back(wait / 1ms);
        GetRelayControl()->CloseRelay(0);
    }
    board::SetObserver(nullptr);
    done = true;
    if (!milliseconds.empty())
        Report(state, milliseconds);
    state.counters["synchronisations"] = synchronisations.load();
    state.counters[trouble == Trouble::LargeCardFiles ? "card_files" : "user_files"] = files.load();
    state.counters["stalled_requests"] = static_cast<double>(server.Requests().size());
}

void TimeSwipes(benchmark::internal::Benchmark* run) {
    run->Iterations(kSwipes)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(CardToRelay, Idle, Trouble::None)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, StalledWebRelayAndLift, Trouble::StalledPeers)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, DuringSynchronisation, Trouble::Synchronisation)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, DuringLargestUserFiles, Trouble::LargeUserFiles)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, DuringLargestCardFiles, Trouble::LargeCardFiles)->Apply(TimeSwipes);

}  // namespace
