// A first synchronisation with the management platform, from the meta file to its acknowledgement, while a resident's
// card keeps opening a door.

#include <benchmark/benchmark.h>

#include "common/Message.h"
#include "common/messages/Management.h"
#include "doors/RelayControl.h"
#include "management/ClientRecords.h"
#include "platform/util/Files.h"
#include "support/RealTimeStation.h"

namespace {

/// The management client: it answers each request at once.
class Client {
public:
    Client() {
        m_listener.Start(peer::kManagement, [this](const IpcMessage& message) { OnMessage(message); });
    }

    bool Synchronise(int users) {
        std::string metas;
        for (int user = 0; user < users; ++user)
            metas += Format(R"(%s{"PerID":"U%d","Meta":"v1"})", user == 0 ? "" : ",", user);
        Deliver(MSG_D2P_ACCESS_CONTROL_META, metas);
        return m_acknowledged.Wait(60s) == 0;
    }

private:
    void OnMessage(const IpcMessage& message) {
        if (message.id == MSG_P2D_USER_DATA_MD5)
            m_acknowledged.Set();
        else if (message.id == MSG_P2D_REQUEST_USER_INFO)
            Supply(PaddedRecord<DCLIENT_REQUEST_USER_INFO_T>(message.data.data(), std::ssize(message.data)));
    }

    static void Supply(const DCLIENT_REQUEST_USER_INFO_T& request) {
        std::string users;
        for (const std::string_view perId : Split(TextOf(request.PerIDs), ";")) {
            const int user = ToInt(perId.substr(1));
            users += Format(R"(%s{"PerID":"U%d","Name":"User %d","Card":"01%06X","PriKey":"%06d",)"
                            R"("ScheduleRelay":[{"ScheduleID":"1","Relay":"1"}]})",
                            users.empty() ? "" : ",", user, user, user, user);
        }
        Deliver(MSG_D2P_ACCESS_CONTROL_INFO, users);
    }

    static void Deliver(uint32_t id, const std::string& elements) {
        const DCLIENT_FILE_NOTIFY_T notice{.Path = "/tmp/delivered.json", .Md5 = "md5"};
        WriteFile(notice.Path, R"({"UserType":0,"User":[)" + elements + "]}");
        ipc_send(peer::kPhone, id, 0, 0, notice);
    }

    CWaitEvent m_acknowledged;
    IpcListener m_listener;
};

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
    Client client;
    Resident resident(station);
    for ([[maybe_unused]] auto iteration : state) {
        if (!client.Synchronise(static_cast<int>(state.range(0))))
            state.SkipWithError("the meta file was not acknowledged");
    }
    resident.Report(state);
}

BENCHMARK(SynchroniseUsers)->Arg(1000)->Arg(10000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
