/*
 * Two endurance scenarios share one furnished building. The first drives cards, inputs, setting
 * changes, user edits, synchronisations and calls from several threads on the real clock, then
 * checks that all eight relays moved and closed again. The second lives seven days hour by hour
 * and compares the process's resources after day two with those after day seven.
 */
#include <malloc.h>

#include <filesystem>
#include <list>

#include "common/items/Access.h"
#include "common/items/Account.h"
#include "common/items/Inputs.h"
#include "common/items/Management.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/messages/Sip.h"
#include "common/messages/SipRequests.h"
#include "core/Control.h"
#include "doors/RelayControl.h"
#include "platform/util/Files.h"
#include "support/ManagementPeer.h"
#include "support/Patience.h"
#include "support/RealTimeStation.h"
#include "support/SipPeer.h"

namespace {

constexpr int kReaders = 8;
constexpr int kExitButton = 2;
constexpr int kResidentsLine = 0;

/// Each reader opens the relay of its own number, the exit button opens the first, and calls are answered.
void FurnishBuilding() {
    for (int reader = 0; reader < kReaders; ++reader)
        item::WiegandRelayEnable(reader, reader).Set(1);
    for (int output = 0; output < kRelayCount - kDoorRelayCount; ++output)
        item::kOutputUsage[output].Set(kRelayDoor);
    item::kInputOpenMode[kExitButton - 1].Set(1);
    item::kInputOpenRelay[kExitButton - 1].Set(1);
    item::kInputLocalEmergency[kExitButton - 1].Set(0);
    item::kConnectMode.Set(kConnectCloud);
    item::kAccountEnable[kResidentsLine].Set(1);
    item::kAccountAutoAnswer[kResidentsLine].Set(1);
    item::kRegistrationState[kResidentsLine].Set(kAccountRegistered);
}

/// A SIP process on its socket, whose calls connect at once.
class Switchboard {
public:
    Switchboard() {
        m_listener.Start(peer::kFirstSipLine + kResidentsLine, [this](const IpcMessage& request) {
            if (request.id == MSG_P2S_ANSWER) {
                // The call is reported as established before the waiting thread is released, so
                // that its finish message cannot be sent first.
                Report(MSG_S2P_ESTABLISHED_CALL, static_cast<int>(request.wParam), kCallTalking);
                m_answered.Set();
            }
        });
    }

    bool CallTheDoor(int callId) {
        // Cleared before the call is announced: cleared afterwards, it could wipe out a quick
        // answer, and left alone, it would let the previous call's answer count for this one.
        m_answered.Reset();
        Report(MSG_S2P_INCOMING, callId, kCallRinging);
        const bool answered = m_answered.Wait(Patience(30s)) == 0;
        Worker::Sleep(50ms);
        ipc_send(peer::kPhone, MSG_S2P_CALL_FINISHED, callId, 0);
        return answered;
    }

private:
    static void Report(uint32_t id, int callId, CallStatus status) {
        const CALL_DATA call{.cid = callId, .account = kResidentsLine, .status = status, .remote_username = "201"};
        ipc_send(peer::kPhone, id, callId, kResidentsLine, call);
    }

    CWaitEvent m_answered;
    IpcListener m_listener;
};

/// Everything at once, on the real clock. Under ThreadSanitizer this finds races and lock-order faults.
class Load : public testing::Test {
protected:
    /// Gives the commands in turn, on a thread of their own, until the rush is over.
    void Repeat(Duration pause, std::vector<std::string> commands) {
        m_crowd.emplace_back().Start("Crowd", [this, pause, commands = std::move(commands)] {
            // The flag is read only between full passes through the commands, so each list leaves
            // its last state behind: inputs 1 and 2 back at 1, tamper at 1, P2 deleted.
            while (!m_isOver) {
                for (const std::string& command : commands) {
                    m_station.Command(command);
                    Worker::Sleep(pause);
                }
            }
        });
    }

    void EndTheRush() {
        m_isOver = true;
        for (Worker& person : m_crowd)
            person.Join();
    }

    Timeline m_timeline;
    RealTimeStation m_station;
    std::atomic<bool> m_isOver = false;
    // A list never moves its elements, so a running Worker stays put as others are added. Declared
    // last, it is destroyed before the station and the flag that the threads use.
    std::list<Worker> m_crowd;
};

TEST_F(Load, CardsInputsReloadsSynchronisationAndCallsAtOnce) {
    FurnishBuilding();
    m_station.Command("user add id=P1 card=00123456 pin=1234 relays=12345678");
    m_station.Start();
    ManagementPeer platform;
    Switchboard switchboard;

    for (char reader = 'A'; reader < 'A' + kReaders; ++reader)
        Repeat(150ms,
               {Format("card %c 123456", reader), Format("card %c 654321", reader), Format("pin %c 1234", reader)});
    Repeat(60ms, {"input 2 0", "input 1 0", "input 2 1", "input 1 1", "tamper 0", "tamper 1"});
    Repeat(200ms, {"set 51 544 1", "set 24 824 0", "set 51 544 2"});
    Repeat(100ms, {"user add id=P2 card=00654321", "user delete P2"});
    for (int round = 1; round <= 8 && !HasFailure(); ++round) {
        Worker caller;
        // The lambda holds the round and the switchboard by reference, so the join must come
        // before the round is counted up.
        caller.Start("Caller", [&] { EXPECT_TRUE(switchboard.CallTheDoor(round)) << round; });
        EXPECT_TRUE(platform.Synchronise(250, round)) << round;
        caller.Join();
        Worker::Sleep(500ms);
    }
    // While the crowd runs, new commands keep arriving, and the wait for idleness below could run
    // out.
    EndTheRush();

    EXPECT_TRUE(CControl::GetInstance()->WaitUntilIdle(Patience(60s)));
    EXPECT_TRUE(Eventually([&] { return m_timeline.MovedRelays() == "12345678"; })) << m_timeline.MovedRelays();
    for (int relay = 1; relay <= kReaders; ++relay)
        EXPECT_TRUE(Eventually([&] { return m_timeline.RelayTimeline(relay).back().level == 0; })) << relay;
}

/// What must not grow with the device's age.
struct Holdings {
    // The counts are taken as the object is constructed, so declaring a Holdings is the
    // measurement. Listing this folder opens a descriptor of its own, which both snapshots include
    // alike.
    ptrdiff_t descriptors = Count("/proc/self/fd");
    ptrdiff_t threads = Count("/proc/self/task");
    ptrdiff_t temporaryFiles = Count(DevicePath("/tmp"));
    size_t heapBytes = mallinfo2().uordblks;  ///< A sanitizer has its own heap, and its own check for leaks.

    static ptrdiff_t Count(const std::string& folder) {
        return std::distance(std::filesystem::directory_iterator(folder), {});
    }
};

/// An office whose management platform never answers.
class Week : public CallStation {
protected:
    void BeforeBoot() override { FurnishBuilding(); }

    void LiveAnHour() {
        Swipe('A', "123456");
        Swipe('B', "654321");
        EnterPin('C', "1234");
        SetInput(kExitButton, 0);
        Advance(400ms);
        SetInput(kExitButton, 1);
        const int call = sip.CallFrom("201");
        Advance(400ms);
        sip.Establish(call);
        sip.Finish(call);
        Advance(6s);
        // The waits above add up to 400 ms + 400 ms + 6 s = 6800 ms; the skip completes the hour,
        // so that 24 rounds make a day. A changed wait changes this number too.
        Skip(1h - 6800ms);
    }

    void LiveDays(int days) {
        for (int hour = 0; hour < 24 * days; ++hour) {
            LiveAnHour();
            // Reader A and the exit button open relay 1, and the PIN at reader C opens relay 3.
            // Card 654321 at reader B belongs to no user added here, so relay 2 stays still.
            ASSERT_EQ(MovedRelays(), "13") << "hour " << hour;
            ASSERT_EQ(RelayTimeline(1).back().level, 0) << "hour " << hour;
            ASSERT_TRUE(IsIdle()) << "hour " << hour;
            RestartTimeline();
        }
        Announce();
    }
};

TEST_F(Week, HoldsNoMoreOnItsLastDayThanOnItsSecond) {
    // This is 2,097,152 bytes of slack, for the heap alone; the other counts may not grow by even
    // one.
    constexpr size_t kStoreCacheBytes = 2 << 20;
    AddUser({.id = "P1", .card = "00123456", .pin = "1234", .relays = "13"});
    ASSERT_NO_FATAL_FAILURE(LiveDays(2));
    // Two days pass first, so that what is allocated once and then kept is not mistaken for
    // growth.
    const Holdings early;
    ASSERT_NO_FATAL_FAILURE(LiveDays(5));
    const Holdings late;

    EXPECT_LE(late.descriptors, early.descriptors);
    EXPECT_LE(late.threads, early.threads);
    EXPECT_LE(late.temporaryFiles, early.temporaryFiles);
    EXPECT_LE(late.heapBytes, early.heapBytes + kStoreCacheBytes);
}

}  // namespace
