// How long a person waits between presenting a card and hearing the lock, on the real clock.
// The relay tick is 100 ms, so the mean is about 50 ms; the goal is a 99th percentile within 110 ms.

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <random>

#include "DoorOpenings.h"
#include "DoorPageEdits.h"
#include "SlowFlash.h"
#include "common/items/ActionUrl.h"
#include "common/items/ActionUrls.h"
#include "common/items/Lifts.h"
#include "common/items/WebRelays.h"
#include "common/messages/Management.h"
#include "common/messages/Web.h"
#include "management/ClientRecords.h"
#include "platform/config/Users.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/ipc/Datagram.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/Listener.h"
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

/// Of times in order.
double P99(const std::vector<double>& milliseconds) {
    return milliseconds[(milliseconds.size() * 99 - 1) / 100];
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

/// A caller of the web server that guesses passwords as fast as the socket takes them, each request padded to `size`.
void KeepFloodingActionUris(size_t size, const std::atomic<bool>& done, std::atomic<int>& sent) {
    std::string text = "action=OpenDoor&DoorNum=2&UserName=api&Password=wrong&Name=";
    text.resize(size, 'x');
    const IpcHeader header{MSG_W2P_ACTION_URI, 0, 0, static_cast<uint32_t>(text.size())};
    std::string datagram(reinterpret_cast<const char*>(&header), sizeof header);
    datagram += text;
    const PeerAddress device(peer::kPhone);
    const Descriptor sender(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    while (!done) {
        if (sendto(sender.Get(), datagram.data(), datagram.size(), MSG_NOSIGNAL, device.Get(), device.Size()) >= 0)
            ++sent;
    }
}

/// The most memory that the process has held since the last call.
double TakePeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    double kilobytes = 0;
    while (status >> word && word != "VmHWM:") {
    }
    status >> kilobytes;
    std::ofstream("/proc/self/clear_refs") << "5";
    return kilobytes / 1024;
}

enum class Trouble {
    None,
    StalledPeers,
    Synchronisation,
    LargeUserFiles,
    LargeCardFiles,
    Flood8K,
    Flood64K,
    DoorSettings
};

void CardToRelay(benchmark::State& state, Trouble trouble, bool onSlowFlash = false) {
    std::optional<SlowFlash> flash;
    if (onSlowFlash)
        flash.emplace();
    HttpServer server;
    server.AnswerWith({.stall = true});

    TakePeakResidentMegabytes();
    RealTimeStation station;
    if (trouble == Trouble::StalledPeers)
        PointWebRelayAndLiftAt(server);
    item::kHttpOpenEnabled.Set(1);
    item::kHttpOpenUser.Set("api");
    item::kHttpOpenPassword.Set("secret");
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
    std::atomic<int> requests = 0;
    std::atomic<int> answers = 0;
    IpcListener webServer;
    webServer.Start(peer::kWebServer, [&](const IpcMessage&) { ++answers; });
    if (trouble == Trouble::Flood8K || trouble == Trouble::Flood64K) {
        const size_t size = trouble == Trouble::Flood8K ? 8 * 1024 : kIpcMaxData;
        platform.Start("Caller", [&, size] { KeepFloodingActionUris(size, done, requests); });
    }
    std::optional<DoorPageEdits> edits;
    if (trouble == Trouble::DoorSettings)
        edits.emplace();
    DoorOpenings door;
    const LoopSyncs syncs;

    std::mt19937 random(1);
    for (auto _ : state) {
        // Cards come at any moment of the tick.
        Worker::Sleep(Duration(random() % Duration(100ms).count()));
        door.Reset();
        const Duration start = Clock::Uptime();
        ShowCard();
        if (!door.TimeFrom(state, start, 5s))
            break;
    }
    done = true;
    platform.Stop();
    state.counters["peak_resident_mb"] = TakePeakResidentMegabytes();
    state.counters["requests"] = requests.load();
    state.counters["answers"] = answers.load();
    door.Report(state);
    if (!door.Milliseconds().empty())
        state.counters["p99_ms"] = P99(door.Milliseconds());
    state.counters["synchronisations"] = synchronisations.load();
    state.counters[trouble == Trouble::LargeCardFiles ? "card_files" : "user_files"] = files.load();
    if (edits)
        state.counters["settings_saved"] = edits->Saved();
    state.counters["stalled_requests"] = static_cast<double>(server.Requests().size());
    syncs.Report(state);
}

void TimeSwipes(benchmark::internal::Benchmark* run) {
    run->Iterations(kSwipes)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(CardToRelay, Idle, Trouble::None)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, StalledWebRelayAndLift, Trouble::StalledPeers)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, DuringSynchronisation, Trouble::Synchronisation)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, DuringLargestUserFiles, Trouble::LargeUserFiles)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, DuringLargestCardFiles, Trouble::LargeCardFiles)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, FloodOf8KBActionUris, Trouble::Flood8K)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, FloodOf64KBActionUris, Trouble::Flood64K)->Apply(TimeSwipes);
// Each forced write 5 ms slower, as on a slow flash chip.
BENCHMARK_CAPTURE(CardToRelay, IdleOnSlowFlash, Trouble::None, true)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, FloodOf8KBActionUrisOnSlowFlash, Trouble::Flood8K, true)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, FloodOf64KBActionUrisOnSlowFlash, Trouble::Flood64K, true)->Apply(TimeSwipes);
BENCHMARK_CAPTURE(CardToRelay, DoorSettingsChangingOnSlowFlash, Trouble::DoorSettings, true)->Apply(TimeSwipes);

}  // namespace
