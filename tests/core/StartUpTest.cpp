/*
 * Starts the whole station, or a controller alone, and checks what the start does, in which order,
 * and how the loop ends. StartUp leaves the boot to each test, so that keys, files and settings
 * can be prepared first. OldSettings writes settings in their old form before the boot and looks
 * at what the migration made of them. The StandAlone tests run the loop on a worker, and there the
 * order of destroying the controller and leaving the loop matters.
 */
#include "access/AuthenticationControl.h"
#include "common/DialogIds.h"
#include "common/items/Access.h"
#include "common/items/ActionUrls.h"
#include "common/items/Alarms.h"
#include "common/items/Controller.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "core/ControlAlone.h"
#include "core/Control_M41.h"
#include "core/OldConfigCompat.h"
#include "host/Station.h"
#include "platform/util/Files.h"
#include "support/DoorStation.h"
#include "support/Eventually.h"
#include "support/Process.h"

namespace {

using testing::Contains;

class StartUp : public Platform {
protected:
    /// Returns how long it took.
    Duration Boot() {
        const Duration start = Clock::Uptime();
        m_station.Start();
        Settle();
        return Clock::Uptime() - start;
    }

    // The cast to a reference throws if the instance is of another model, so a test cannot go on
    // with a wrong one.
    static CControl_M41& Model() { return dynamic_cast<CControl_M41&>(*CControl::GetInstance()); }

private:
    Station m_station;
};

TEST_F(StartUp, PlaysTheBootPromptAndIsReadyAfterOneSecond) {
    EXPECT_EQ(Boot(), 1s);
    EXPECT_THAT(AudioCalls(), Contains("start_boot_warning"));
    EXPECT_TRUE(FileExists("/tmp/ftp/") && FileExists("/tmp/smtp/"));
    EXPECT_EQ(board::Snapshot().watchdogSeconds, 60);
    EXPECT_EQ(MovedRelays(), "");
}

TEST_F(StartUp, MigratesFirstThenStartsCallsDoorsAndReportsAndAnnouncesItLast) {
    // Without the marker the start migrates the settings, which gives the second milestone its log
    // line.
    RemoveFile(kConfigMigratedMarker);
    item::kActionUrlEnable.Set(1);
    Boot();

    const std::vector<std::string> milestones = {
        "start boot warning",        // The model.
        "Old config compat",         // Before any component reads its settings.
        "Init system running",       // Call logic.
        "start load m_vectorFloor",  // The lift.
        "readermode",                // The OSDP readers.
        "EventReportManager initialized",
        "init EventTriggerRule manager",
        "ACTION_URL_SETUPCOMPLETED",
    };
    std::vector<std::string> seen;
    // Only the first line that holds a milestone counts, so later repeats do no harm. A milestone
    // that is missing or comes out of turn makes the two lists differ.
    for (const std::string& line : LogLines()) {
        for (const std::string& milestone : milestones) {
            if (line.find(milestone) != std::string::npos && std::ranges::count(seen, milestone) == 0)
                seen.push_back(milestone);
        }
    }
    EXPECT_EQ(seen, milestones);
}

TEST_F(StartUp, ACardThatIsReadBeforeAuthenticationHasStartedIsDropped) {
    // Boot has not been called here, so the controller exists but its authentication has not
    // started.
    EXPECT_EQ(GetAuthenticationControl()->OnMessage(kAuthenticateCard, 0, kNoChannel, "00123456"), -1);
    EXPECT_FALSE(Logged("OPENDOOR_LOG"));
}

TEST_F(StartUp, AButtonHeldThroughoutAnnouncesTheAddressUntilAnAlarmTakesOver) {
    // Pressed before the boot, because the start itself reads the button. Holding it makes the
    // start last 4 s instead of 1 s.
    board::SetKey(board::kPushButton, true);
    EXPECT_EQ(Boot(), 4s);
    EXPECT_THAT(AudioCalls(), Contains("start_ip_warning"));
    EXPECT_THAT(AudioCalls(), Not(Contains("start_boot_warning")));

    // The result tells whether the call changed the state: stopping without an alarm and starting
    // a second time both give false. The camera therefore gets one message for each real change.
    EXPECT_FALSE(Model().StopAlarmStatus());
    EXPECT_TRUE(Model().StartAlarmStatus());
    EXPECT_FALSE(Model().StartAlarmStatus());
    EXPECT_TRUE(Model().StopAlarmStatus());
    EXPECT_THAT(AudioCalls(), Contains("stop_ip_warning"));
    EXPECT_THAT(Sent(peer::kCamera, MSG_P2CAMERA_ALARM_ON), SizeIs(1));
    EXPECT_THAT(Sent(peer::kCamera, MSG_P2CAMERA_ALARM_OFF), SizeIs(1));
}

TEST_F(StartUp, AButtonReleasedBeforeTheFourthReadIsAnOrdinaryStart) {
    board::SetKey(board::kPushButton, true);
    Worker::Spawn("Finger", [] {
        // Lets go after 2.5 s, short of the 4 s that a start with a held button takes.
        Worker::Sleep(2500ms);
        board::SetKey(board::kPushButton, false);
    });
    Boot();
    EXPECT_THAT(AudioCalls(), Contains("start_boot_warning"));
    EXPECT_EQ(Model().CheckVAState(), AnnouncementState::None);
}

TEST_F(StartUp, SetupCompletedWaitsForTheNetworkAndIsAnnouncedOnce) {
    item::kActionUrlEnable.Set(1);
    item::kNetworkState.Set(kNetworkDown);
    Boot();
    EXPECT_FALSE(Logged("ACTION_URL_SETUPCOMPLETED"));

    RestartTimeline();
    item::kNetworkState.Set(kNetworkConnected);
    // The first message brings the delayed SETUPCOMPLETED and an IPCHANGED, the second only
    // another IPCHANGED.
    PostToLoop(MSG_CTRL_NETWORK_CHANGED, kNetworkConnected);
    PostToLoop(MSG_CTRL_NETWORK_CHANGED, kNetworkConnected);
    Settle();
    EXPECT_THAT(LogLines("Action url event"),
                ElementsAre(HasSubstr("SETUPCOMPLETED"), HasSubstr("IPCHANGED"), HasSubstr("IPCHANGED")));
}

class OldSettings : public DoorStation {
protected:
    // Old and new addresses share one array: OldUrl(2) is entry 2, while RelayUrl(2) is entry 19.
    static TextItem OldUrl(int input) { return item::kAlarmActionUrls[input]; }
    static TextItem RelayUrl(int relay) { return item::kAlarmActionUrls[17 + relay]; }

    void BeforeBoot() override {
        RemoveFile(kConfigMigratedMarker);
        item::kOsdpDoorMask[0].Set(0x15);
        item::kRelayDoorSensor[0].Set(7);
        // The index is an input counted from 0, the value a relay counted from 1. Inputs 0 and 2
        // both claim relay 2, to test which of them wins.
        item::kOldSensorRelay[0].Set(2);
        item::kOldSensorRelay[2].Set(2);
        item::kOldSensorRelay[3].Set(3);
        item::kOldSensorRelay[4].Set(5);
        item::kOldBreakInOutputs[0].Set(4);
        item::kOldBreakInEmail[0].Set(1);
        OldUrl(2).Set("http://old/2");
        OldUrl(3).Set("http://old/3");
        RelayUrl(2).Set("http://new/3");
    }
};

TEST_F(OldSettings, AreMovedToTheRelaysOnce) {
    // The first start has already migrated the settings and left the marker; this second start
    // must change nothing more.
    Restart();

    EXPECT_TRUE(FileExists(kConfigMigratedMarker));
    // From 0x15 the low four bits, 5, have moved up by four places, and the bit 0x10 is not
    // carried along.
    EXPECT_EQ(item::kOsdpDoorMask[0].Get(), 0x50);
    std::vector<int> sensors;
    for (int relay = 0; relay < kRelayCount; ++relay)
        sensors.push_back(item::kRelayDoorSensor[relay].Get());
    // Sensors count from 1, and 0 means none. Relay 2 gets sensor 1, as input 0 comes before input
    // 2, and relay 3 gets sensor 4 from input 3. The 7 set beforehand is cleared, and the entry
    // that names relay 5 is not taken over.
    EXPECT_THAT(sensors, ElementsAre(0, 1, 4, 0, 0, 0, 0, 0));
    // The break-in settings of input 0 follow it to relay 2, which has index 1.
    EXPECT_TRUE(item::kBreakInAlarm[1].IsOn());
    EXPECT_EQ(item::kBreakInOutputs[1].Get(), 4);
    EXPECT_EQ(item::kBreakInEmail[1].Get(), 1);
    EXPECT_EQ(RelayUrl(1).Get(), "http://old/2");
    // An address that the relay already has is not replaced by the old one.
    EXPECT_EQ(RelayUrl(2).Get(), "http://new/3");
}

TEST_F(OldSettings, APowerCutBeforeTheMarkerDoesNotShiftTheMasksAgain) {
    // This is the state after a cut between widening the masks and writing the marker. The
    // migration runs again, but kReaderMasksWidened keeps it from moving 0x50 a second time, which
    // would push its bits out of the low byte.
    Restart([] {
        RemoveFile(kConfigMigratedMarker);
        item::kReaderMasksWidened.Set(1);
    });
    EXPECT_EQ(item::kOsdpDoorMask[0].Get(), 0x50);
    EXPECT_TRUE(FileExists(kConfigMigratedMarker));
}

using StandAlone = Platform;

TEST_F(StandAlone, RunsItsOwnLoopWithoutTheDoorSide) {
    CControlAlone* control = control_create();
    ASSERT_EQ(control->Init(nullptr, 0, 0), 0);
    EXPECT_EQ(board::Snapshot().watchdogSeconds, 120);
    Worker loop;
    loop.Start("Control", [&] { control->Run(); });

    // Neither message has an effect here: no relay moves, and a reboot that carries DLG_ID_SETTING
    // does not restart the board. The same reboot message without that value does so below.
    control->AddMsg(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0, 0, nullptr, 0);
    control->AddMsg(MSG_CTRL_REBOOT, 0, DLG_ID_SETTING, nullptr, 0);
    Advance(2s);
    EXPECT_EQ(MovedRelays(), "");
    EXPECT_EQ(board::Snapshot().reboots, 0);

    PostToLoop(MSG_CTRL_REBOOT);  // As a component posts.
    Advance(2s);
    EXPECT_EQ(board::Snapshot().reboots, 1);

    Worker::StopAll();
    control_destroy();
    EXPECT_EQ(CControl::GetActive(), CControl::GetInstance());
}

TEST_F(StandAlone, EndsItsLoopBeforeItIsDestroyed) {
    CControlAlone* control = control_create();
    ASSERT_EQ(control->Init(nullptr, 0, 0), 0);
    std::atomic<bool> returned = false;
    Worker loop;
    loop.Start("Control", [&] {
        control->Run();
        returned = true;
    });
    Advance(1s);
    control->AddMsg(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0, 0, nullptr, 0);
    Advance(1s);
    EXPECT_FALSE(returned);

    // Called while Run is still going on the worker. The flag is checked right after it, so the
    // call may not return before the loop has ended.
    control_destroy();
    EXPECT_TRUE(returned);
    EXPECT_EQ(CControl::GetActive(), CControl::GetInstance());
}

/// A handler that runs the loop once more and then asks for the controller's end is refused, however deep it is, and
/// the loop goes on.
TEST_F(StandAlone, IsNotDestroyedFromAHandlerThatRanTheLoopOnceMore) {
    CControlAlone* control = control_create();
    ASSERT_EQ(control->Init(nullptr, 0, 0), 0);
    std::atomic<bool> handled = false;
    // Runs inside the handler of the reboot message, on the loop's own thread. Waiting there for
    // the loop to end would never finish, so the request has to be refused; `handled` shows that
    // the call came back.
    board::SetObserver([&](board::Part part, int, int) {
        if (part != board::Part::Reboot)
            return;
        control->AddMsg(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0, 0, nullptr, 0);
        control->ProcessMsg();
        control_destroy();
        handled = true;
    });
    std::atomic<bool> returned = false;
    Worker loop;
    loop.Start("Control", [&] {
        control->Run();
        returned = true;
    });
    PostToLoop(MSG_CTRL_REBOOT);
    Advance(2s);
    EXPECT_TRUE(Eventually([&] { return handled.load(); }));
    EXPECT_TRUE(Logged("the controller is not destroyed while its loop runs"));
    EXPECT_FALSE(returned);

    // The observer refers to local variables of this test and must not outlive them.
    board::SetObserver(nullptr);
    loop.RequestStop();  // Frees a handler that waits for its own loop.
    // Now the request comes from outside the loop, so it is granted and Run returns.
    control_destroy();
    EXPECT_TRUE(returned);
}

TEST(Host, StopsCleanlyWhileTheLoopWaitsToBeEnded) {
    const TemporaryFolder root;
    HostProcess host(root.Path());
    // Commands are typed only once the process has reported that it is up.
    ASSERT_TRUE(host.Expect("ready"));
    host.Type("msg 0x50049 0 0");
    host.Type("wait 0.3");
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
}

}  // namespace
