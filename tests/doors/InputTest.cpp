// The inputs, the alarms that they raise, and the server interlock.

#include "Doors.h"
#include "common/ActionUrlEvents.h"
#include "common/items/Access.h"
#include "common/items/Account.h"
#include "common/items/ActionUrls.h"
#include "common/items/Readers.h"
#include "common/items/Status.h"
#include "common/messages/Peers.h"
#include "doors/AlarmControl.h"
#include "doors/InputControl.h"
#include "doors/InterlockControl.h"
#include "doors/MediaControl.h"
#include "platform/config/Config.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "support/HttpServer.h"
#include "support/Process.h"
#include "support/SipPeer.h"
#include "support/StoreWriter.h"

namespace {

// Adds what the alarm tests share: the alarms sent to the management platform as text, a door
// guarded against break-ins, and the question whether an alarm is still pending.
class Input : public Doors {
protected:
    /// As "code location".
    std::vector<std::string> Alarms() const {
        std::vector<std::string> alarms;
        for (const SentMessage& message : Sent(peer::kManagement, MSG_P2D_ALARM)) {
            const auto alarm = message.As<DCLIENT_ALARM_MSG_T>();
            alarms.push_back(Format("%d %s", alarm.AlarmCode, alarm.szLocation));
        }
        return alarms;
    }

    /// Has DPS1 to DPS4 raise break-ins at their doors.
    void Guard(int relay, const Settings& more = {}) {
        // The sensor setting counts doors from 1, while the arrays count from 0. Door sensors and
        // exit buttons alternate in InputIndex, so 2 * relay is the door's sensor: relay 1 gives
        // input 2, which is kDps2.
        item::kRelayDoorSensor[relay].Set(relay + 1);
        item::kBreakInAlarm[relay].Set(1);
        EnableInput(2 * relay, more);
    }

    static bool AllQuiet() { return GetAlarmControl()->CheckAlarmEventMapIsEmpty(); }
};

// Door 1 opens at 100 ms and would stand open for five seconds, but the press at 1 s shuts it at
// once. Door 2 opens 100 ms after the press and closes by itself five seconds later, at 6100 ms.
TEST_F(Input, ExitButtonOpensOneDoorAndClosesAnother) {
    EnableInput(kRex2, {{item::kInputOpenRelay[kRex2], 2}, {item::kInputCloseRelay[kRex2], 1}});
    Open(kA);
    Advance(1s);
    Activate(kRex2);
    EXPECT_EQ(GetInputControl()->GetReportInputStatus(), "2122");
    Deactivate(kRex2);
    Advance(10s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(1s)));
    EXPECT_THAT(RelayTimeline(2), ElementsAre(OpensAt(1100ms), ClosesAt(6100ms)));
    EXPECT_THAT(History(), ElementsAre("REX2 Low 2 opened"));
    EXPECT_THAT(Events(EventLogType::InputChange), ElementsAre("1:2", "2:2"));
    EXPECT_THAT(Events(EventLogType::RelayStateChange), ElementsAre("3:B"));
}

TEST_F(Input, OnlyAnExitButtonsDelayOutlastsItsRelease) {
    const std::pair<int, int> bindings[] = {{kRex1, 1}, {kDps2, 2}, {kAux1, 3}};
    for (const auto& [input, door] : bindings)
        EnableInput(input, {{item::kInputOpenRelay[input], door}, {item::kInputDelay[input], 2}});
    // The fourth button is bound to door 4 but not switched on through EnableInput, so its press
    // must move nothing.
    Configure({{item::kInputOpenRelay[kRex4], 4}});
    for (const int input : {kRex1, kDps2, kAux1, kRex4})
        Activate(input);
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "3") << "an auxiliary input without a time-out has no delay";
    // Both inputs are released after one of their two seconds of delay. By 3 s the exit button has
    // opened door 1 all the same, while the release of the door sensor has cancelled the opening
    // of door 2.
    for (const int input : {kRex1, kDps2})
        Deactivate(input);
    Advance(2s);
    EXPECT_EQ(MovedRelays(), "13");
}

TEST_F(Input, RefusedExitIsRecorded) {
    EnableInput(kRex1,
                {{item::kInputOpenRelay[kRex1], 1}, {item::kRelayInterlock[kA], 1}, {item::kRelayInterlock[kB], 1}});
    Open(kB);
    Activate(kRex1);
    // Six seconds outlast the opening of door 2, so the interlock no longer stands in the way and
    // the second refusal comes from the lockdown. The activities tell the two apart by result and
    // failure: 1 and 21 for the interlock, 2 and 6 for the lockdown.
    Advance(6s);
    Set(item::kRelayLockDown[kA], 1);
    Activate(kRex1);
    EXPECT_TRUE(GetMediaControl()->IsAlarmSoundOn());
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "2");
    EXPECT_THAT(History(), ElementsAre("REX1 Low 1 refused", "REX1 Low 1 refused"));
    EXPECT_THAT(Activities(), ElementsAre("14 1 21 1", "14 2 6 1"));
}

TEST_F(Input, APressThatShutsABistableDoorIsNoExit) {
    EnableInput(kRex1, {{item::kInputOpenRelay[kRex1], 1}, {item::kRelayMode[kA], kRelayBistable}});
    // Each press toggles the bistable relay. The second one moves it as well, yet adds neither a
    // history line nor an activity, since nobody is let out by a door that shuts.
    for (int press = 0; press < 2; ++press) {
        Activate(kRex1);
        Deactivate(kRex1);
        Advance(1s);
    }
    EXPECT_THAT(RelayTimeline(1), SizeIs(2)) << "the first press opens, the second shuts";
    EXPECT_THAT(History(), ElementsAre("REX1 Low 1 opened"));
    EXPECT_THAT(Activities(), ElementsAre("14 0 0 1"));
}

TEST_F(Input, BindingsThatDoNotFitTheOutputAreDropped) {
    const int inputs[] = {kRex1, kRex2, kDps1, kDps2, kAux1};
    const int relays[] = {5, 6, 5, 6, 5};
    for (int i = 0; i < 5; ++i)
        item::kInputOpenRelay[inputs[i]].Set(relays[i]);
    // Relay 5 becomes a door and relay 6 a plain output. An exit button may open a door but not an
    // output, and a door sensor the reverse, so REX2 and DPS1 lose their bindings and read 0. The
    // auxiliary input keeps its door.
    Configure({{item::kOutputUsage[0], kRelayDoor}, {item::kOutputUsage[1], kRelayPlainOutput}});
    std::vector<int> kept;
    for (const int input : inputs)
        kept.push_back(item::kInputOpenRelay[input].Get());
    EXPECT_THAT(kept, ElementsAre(5, 0, 0, 6, 5));
}

TEST_F(Input, OpenStatusFillsOnlyWhatIsAskedFor) {
    Activate(kRex1);
    Activate(kDps2);
    // The array starts with values that show what is written. With a count of 2, the first entry
    // is overwritten with false and the second becomes true, while the third keeps its false
    // although DPS2 is active too.
    std::array<bool, 3> open{true, false, false};
    GetInputControl()->GetInputOpenStatus(open.data(), 2);
    EXPECT_THAT(open, ElementsAre(false, true, false));
}

TEST_F(Input, ClosingTheDoorRelocksItUnlessItIsHeld) {
    Guard(kA, {{item::kRelockWhenDoorClosed[kA], 1}});
    Open(kA);
    Advance(1s);
    Activate(kDps1);
    Advance(1s);
    // The sensor reports the door closed at 2 s, which locks it well before its opening would run
    // out at 5100 ms. Under the API hold from 3 s on, the same opening and closing of the door
    // leaves the relay open.
    Deactivate(kDps1);
    Advance(1s);
    Api(kApiHold, kA, 1);
    Activate(kDps1);
    Deactivate(kDps1);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(2s), OpensAt(3s)));
    EXPECT_THAT(Alarms(), IsEmpty());
}

TEST_F(Input, LocalEmergencyUnlocksForItsMinutesOrUntilItIsEnded) {
    item::kLocalEmergencyRelays.Set("13");
    // The input is switched on directly, because EnableInput would turn off the emergency that is
    // tested here. An action of 2 stands for two minutes, hence the close at 120 s.
    Configure({{item::kInputOpenMode[kAux2], 1}, {item::kLocalEmergencyAction, 2}});
    Activate(kAux2);
    Advance(121s);
    EXPECT_THAT(RelayTimeline(3), ElementsAre(OpensAt(0s), ClosesAt(120s)));
    EXPECT_THAT(Alarms(), ElementsAre("9 "));
    EXPECT_THAT(History(), ElementsAre("Emergency Action -- 13 opened"));

    // An action of 1 sets no time limit: after the same 121 s the door is still unlocked, and it
    // takes the stop message to lock it.
    Set(item::kLocalEmergencyAction, 1);
    Activate(kAux2);
    Advance(121s);
    EXPECT_TRUE(IsUnlocked(kA));
    Receive(MSG_CTRL_DOORPHONE_STOP_LOCAL_EMERGENCY);
    EXPECT_FALSE(IsUnlocked(kA));
}

/// Above its maximum, the minutes would make a timer that never fires. A bad value is no emergency: the input's
/// emergency unlocks nothing, as with 0, and so does a bad switch of the input's emergency.
TEST_F(Input, BadLocalEmergencyUnlocksNothing) {
    item::kLocalEmergencyRelays.Set("13");
    item::kInputOpenMode[kAux2].Set(1);
    for (const auto& [minutes, line] :
         {std::pair{"-5", "item 51 848 is -5, below 0: its safe value 0 is used"},
          {"1073741824", "item 51 848 is 1073741824, above 14316557: its safe value 0 is used"},
          {"1x", "item 51 848 is \"1x\", not a whole number within int: its safe value 0 is used"}}) {
        // The setting is written as text, since "1x" could not be stored through the integer item.
        // Releasing the input at the end of each round lets the next value meet a new activation.
        Set(TextItem{item::kLocalEmergencyAction.section, item::kLocalEmergencyAction.key}, minutes);
        Activate(kAux2);
        Advance(10min);
        Deactivate(kAux2);
        EXPECT_FALSE(IsUnlocked(kA)) << minutes;
        EXPECT_TRUE(Logged(line)) << minutes;
    }
    // The action is valid again and would unlock without a limit, so what keeps the door shut now
    // is the bad switch of the input alone. The empty timeline also rules out an unlocking that
    // came and went during the waits.
    Set(item::kLocalEmergencyAction, 1);
    const IntItem& localEmergency = item::kInputLocalEmergency[kAux2];
    Set(TextItem{localEmergency.section, localEmergency.key}, "1 x");
    Activate(kAux2);
    Advance(10min);
    EXPECT_FALSE(IsUnlocked(kA));
    EXPECT_THAT(RelayTimeline(1), IsEmpty());
}

TEST_F(Input, EmergencyAndExitButtonDoNotWaitForABusyStore) {
    item::kLocalEmergencyRelays.Set("1");
    EnableInput(kRex2, {{item::kInputOpenRelay[kRex2], 2},
                        {item::kInputOpenMode[kAux1], 1},
                        {item::kLocalEmergencyAction, 1},
                        {item::kRelayLockDown[kA], 1}});
    // The callback runs while the store is being written, and the inputs are worked from within
    // it. Both relays must move on time before the write ends: the emergency at once, the exit
    // button after its usual 100 ms.
    ConfigStore().Write([this](Database&) {
        Activate(kAux1);
        Activate(kRex2);
        Advance(6s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(0s)));
        EXPECT_THAT(RelayTimeline(2), ElementsAre(OpensAt(100ms), ClosesAt(5100ms)));
    });
    Settle();
    // The lockdown is read after a restart, so that a change to it which was saved late would show
    // as well.
    Restart();
    EXPECT_EQ(item::kRelayLockDown[kA].Get(), 1) << "the emergency held the door over the lockdown, and ended it not";
}

TEST_F(Input, DoorLeftOpenRaisesTheAlertUntilItCloses) {
    // The sensor settings count the four door sensors first and then the auxiliary inputs, so AUX2
    // has index 5 there and is reported as "Input F", while its index among all inputs is 9.
    EnableInput(kAux2, {{item::kSensorOpenTimeout[5], 1},
                        {item::kSensorReportTimeout[5], 1},
                        {item::kSensorCloseAtRestore[5], 1},
                        {item::kInputDelay[kAux2], 30},
                        {item::kInputOpenRelay[kAux2], 5},
                        {item::kOutputUsage[0], kRelayPlainOutput}});
    // The release after 29 s starts the count again. The door has been open for 58 s in all
    // without an alert, which comes once the second opening passes its own 30 s, between 29 and 31
    // s.
    Activate(kAux2);
    Advance(29s);
    Deactivate(kAux2);
    Activate(kAux2);
    Advance(29s);
    EXPECT_TRUE(AllQuiet());
    Advance(2s);
    EXPECT_THAT(Alarms(), ElementsAre("10 Input F"));
    EXPECT_TRUE(IsUnlocked(kE));
    Deactivate(kAux2);
    Advance(100ms);
    EXPECT_TRUE(AllQuiet());
    EXPECT_FALSE(IsUnlocked(kE));
    // Status 1 marks the beginning of the alarm and 3 its end; the 10 is the number of AUX2,
    // counted from 1.
    EXPECT_THAT(Events(EventLogType::AlarmDoorOpened), ElementsAre("1:10", "3:10"));
}

/// Which level presses an exit button or shows a door open is a matter of the wiring, which a mistyped trigger level
/// does not say: the button is never pressed, at either level, and the sensor shows its door open, so that the door
/// interlocked with it stays shut, while it starts nothing.
TEST_F(Input, BadTriggerLevelPressesNoButtonAndShowsTheDoorOpen) {
    const IntItem& button = item::kInputTriggerLevel[kRex1];
    const IntItem& sensor = item::kInputTriggerLevel[kDps1];
    EnableInput(kRex1, {{item::kInputOpenRelay[kRex1], 1}, {button, 1}});
    EnableInput(kDps1, {{item::kInputOpenRelay[kDps1], 1},
                        {item::kRelayInterlockSensor[kA], kDps1 + 1},
                        {item::kRelayInterlock[kA], 1},
                        {item::kRelayInterlock[kB], 1},
                        {sensor, 0}});
    // Both bad texts begin with the level that was valid before, so a reader that took the leading
    // digit and ignored the rest would leave the inputs working and fail here.
    Set(TextItem{button.section, button.key}, "1x");
    Set(TextItem{sensor.section, sensor.key}, "0x");
    EXPECT_TRUE(Logged("item 51 830 is"));
    RestartTimeline();
    for (const int level : {0, 1, 0, 1}) {
        SetInput(kRex1 + 1, level);
        SetInput(kDps1 + 1, level);
        Advance(3s);
    }
    // Door 2 is interlocked with door 1, whose sensor counts as open, so this pulse is refused and
    // no relay moves in the whole test.
    Api(kApiPulse, kB, 1);
    Advance(10s);
    EXPECT_EQ(MovedRelays(), "");
    EXPECT_TRUE(GetInputControl()->IsTriggered(kDps1));
    EXPECT_FALSE(GetInputControl()->IsTriggered(kRex1));
}

TEST_F(Input, EndOfAnAlertDoesNotOpenABistableDoorThatIsClosed) {
    EnableInput(kDps1, {{item::kSensorOpenTimeout[0], 1},
                        {item::kInputDelay[kDps1], 1},
                        {item::kInputOpenRelay[kDps1], 2},
                        {item::kRelayMode[kB], kRelayBistable},
                        {item::kRelayContactType[kB], 1}});
    Activate(kDps1);
    Advance(2s);
    ASSERT_TRUE(IsUnlocked(kB));
    // The alert has opened door 2, and this toggles the bistable relay shut while the alert still
    // lasts. Ending the alert must then look at the door's state first: one more toggle would open
    // it again.
    Open(kB);
    Set(item::kSensorOpenTimeout[0], 0);
    Advance(1s);
    EXPECT_TRUE(AllQuiet());
    EXPECT_FALSE(IsUnlocked(kB));
}

TEST_F(Input, BreakInHoldsItsSirenUntilTheAlarmEnds) {
    // Bit 0 of the break-in outputs is relay 5 and bit 1 is relay 6. Relay 6 is used as a door, so
    // its bit is removed and 0b11 becomes 0b01.
    Guard(kB, {{item::kOutputUsage[0], kRelayPlainOutput},
               {item::kRelayMode[kE], kRelayBistable},
               {item::kOutputUsage[1], kRelayDoor},
               {item::kBreakInOutputs[kB], 0b11}});
    EXPECT_EQ(item::kBreakInOutputs[kB].Get(), 0b01) << "a break-in opens no door";
    // The sensor closes again immediately, but the alarm and its bistable siren go on. It is
    // switching the break-in alarm off at 10 s that ends the alarm and closes relay 5.
    Activate(kDps2);
    Deactivate(kDps2);
    Advance(10s);
    EXPECT_THAT(Alarms(), ElementsAre("15 Input B"));
    Set(item::kBreakInAlarm[kB], 0);
    EXPECT_THAT(RelayTimeline(5), ElementsAre(OpensAt(100ms), ClosesAt(10s)));
    EXPECT_THAT(Events(EventLogType::BreakInAlarm), ElementsAre("1:3", "3:3"));

    Guard(kC, {{item::kInputCloseRelay[kDps3], 1}});
    Activate(kDps3);
    EXPECT_TRUE(AllQuiet()) << "a sensor that works a relay raises no break-in";
}

/// The device takes a door's output out of the break-in outputs on the disk too, so that what another process saves
/// and announces later is what the device reads.
TEST_F(Input, BreakInOutputsThatAnotherProcessSavesLaterAreRead) {
    Guard(kB, {{item::kOutputUsage[0], kRelayPlainOutput},
               {item::kOutputUsage[1], kRelayDoor},
               {item::kBreakInOutputs[kB], 0b11}});
    ASSERT_EQ(item::kBreakInOutputs[kB].Get(), 0b01);
    // The corrected value has to be on the disk before a second writer looks at it. That writer
    // then saves 0, which differs from the device's 1, so the announcement has a real change to
    // bring in.
    Settle();
    StoreWriter other(DevicePath(kConfigDatabasePath));
    EXPECT_EQ(other.Stored(item::kBreakInOutputs[kB].section, item::kBreakInOutputs[kB].key), "1");
    other.Save(item::kBreakInOutputs[kB].section, item::kBreakInOutputs[kB].key, "0");
    Announce();
    EXPECT_EQ(item::kBreakInOutputs[kB].Get(), 0);
    Activate(kDps2);
    Advance(10s);
    EXPECT_EQ(MovedRelays(), "");
}

TEST_F(Input, BreakInOutputStaysOpenWhileABreakInThatOpenedItLasts) {
    Guard(kA, {{item::kOutputUsage[0], kRelayPlainOutput},
               {item::kOutputUsage[1], kRelayPlainOutput},
               {item::kRelayMode[kE], kRelayBistable},
               {item::kBreakInOutputs[kA], 0b01}});
    Guard(kB, {{item::kBreakInOutputs[kB], 0b11}});
    Guard(kC, {{item::kBreakInOutputs[kC], 0b01}});
    // The order decides who owns which output. A opens E; B finds E open but opens F, and so
    // claims both; C finds E open, opens nothing and claims nothing.
    for (const int input : {kDps1, kDps2, kDps3})
        Activate(input);
    Advance(1s);
    ASSERT_TRUE(IsUnlocked(kE) && IsUnlocked(kF));

    GetAlarmControl()->StopBreakInAlarm(kDps1, false);
    Advance(1s);
    EXPECT_TRUE(IsUnlocked(kE)) << "B opened F, and so counts E as its own";
    GetAlarmControl()->StopBreakInAlarm(kDps2, false);
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(kE)) << "C found E open and opened nothing";
    // The break-in at C is still pending although its output has closed: an output follows the
    // alarms that claimed it, not every alarm that names it.
    EXPECT_FALSE(AllQuiet());
}

TEST_F(Input, InputsDoorsAndAlarmsFireTheirOwnActionUrls) {
    HttpServer server;
    const auto url = [&](int event) { return server.Url("/" + std::to_string(event)); };
    // Each event gets its own number as the path, so the requests show which events fired. The
    // events lie in two item arrays, each counted from its own first event.
    for (int event = ACTION_URL_INPUT; event <= ACTION_URL_TAMPERALARMTRIGGERED; ++event)
        item::kDoorActionUrls[event - ACTION_URL_MAKECALL].Set(url(event));
    for (int event = ACTION_URL_INPUTBREAKINALARM5; event < kActionUrlEventCount; ++event)
        item::kAlarmActionUrls[event - ACTION_URL_INPUTBREAKINALARM5].Set(url(event));
    Set(item::kActionUrlEnable, 1);
    Guard(kA);
    EnableInput(kRex2, {{item::kInputActionUrl[kRex2], 1}, {item::kInputOpenRelay[kRex2], 2}});
    // Seven seconds put the alert for the open door C after the closing of B at about five
    // seconds, which keeps the order of the five requests fixed.
    EnableInput(kDps3, {{item::kSensorOpenTimeout[2], 1}, {item::kInputDelay[kDps3], 7}});
    for (const int input : {kRex2, kDps1, kDps3})
        Activate(input);
    Advance(8s);

    std::string targets;
    for (const HttpRequest& request : server.WaitForRequests(5))
        targets += request.target;
    EXPECT_EQ(targets, "/38/84/47/51/94") << "REX2, break-in at A, B opens, B closes, C left open";
}

TEST_F(Input, TamperAlarmIsRaisedOnceAMinuteAndSoundsUntilStopped) {
    EnableInput(kAux3, {{item::kTamperAlarm, 1}, {item::kTamperInput, 2}, {item::kInputOpenRelay[kAux3], 1}});
    // The input is tripped and released at once, so the sound that is still on later comes from
    // the alarm and not from the input's level.
    const auto tamper = [this] {
        SetInput(kAux3 + 1, 0);
        SetInput(kAux3 + 1, 1);
    };
    tamper();
    Advance(59s);
    // At 59 s the alarm is not raised again; at 60 s the next trip raises a second one. Door 1,
    // though bound to this input, does not move, because a tamper input works no relay.
    tamper();
    EXPECT_THAT(Alarms(), ElementsAre("8 "));
    Advance(1s);
    EXPECT_TRUE(GetMediaControl()->IsAlarmSoundOn());
    tamper();
    EXPECT_THAT(Alarms(), ElementsAre("8 ", "8 "));
    EXPECT_EQ(MovedRelays(), "");

    Receive(MSG_CTRL_DOORPHONE_STOP_ALARM);
    EXPECT_TRUE(AllQuiet() && !GetMediaControl()->IsAlarmSoundOn());
    std::string states;
    for (const SentMessage& message : Sent(peer::kDoorMonitor, MSG_P2MONITOR_TAMPER_STATE))
        states += std::to_string(message.wParam);
    EXPECT_EQ(states, "0111010");
}

TEST_F(Input, AShakeRaisesTheTamperAlarmOnlyWhenThatIsSwitchedOn) {
    // The case without an alarm comes first, because an alarm that was raised would stay pending
    // and hide the difference.
    Configure({{item::kTamperAlarm, 0}});
    GetInputControl()->GSensorEvent(1);
    EXPECT_TRUE(AllQuiet());
    Configure({{item::kTamperAlarm, 1}});
    GetInputControl()->GSensorEvent(1);
    EXPECT_THAT(Alarms(), ElementsAre("8 "));
    EXPECT_FALSE(AllQuiet());
}

TEST_F(Input, AlarmEndsAfterTheTimeThatWasSetWhenItBegan) {
    Guard(kA, {{item::kAdminDisarm, 1}, {item::kAutoDisarmTime, 1}});
    Activate(kDps1);
    // The new time comes too late for the running alarm, which keeps the 1 it began with. It is
    // pending at 595 + 4 = 599 s and gone at 601 s, so a setting of 1 means ten minutes.
    Set(item::kAutoDisarmTime, 2);
    Skip(595s);
    Advance(4s);
    EXPECT_FALSE(AllQuiet());
    Advance(2s);
    EXPECT_TRUE(AllQuiet());
}

TEST_F(Input, AutoDisarmEndsEveryKindOfAlarm) {
    Guard(kA, {{item::kTamperAlarm, 1}, {item::kAdminDisarm, 1}, {item::kAutoDisarmTime, 1}});
    EnableInput(kDps3, {{item::kSensorOpenTimeout[2], 1}, {item::kInputDelay[kDps3], 7}});
    GetAlarmControl()->OnAlarmEvent(0, 1);
    Activate(kDps1);
    Activate(kDps3);
    // The tamper alarm and the break-in begin at 0 s, the alert for the open door at 7 s. At 8 +
    // 585 + 5 = 598 s they all last; at 613 s each has passed its own ten minutes.
    Advance(8s);
    Skip(585s);
    Advance(5s);
    EXPECT_TRUE(GetMediaControl()->IsAlarmSoundOn());
    EXPECT_THAT(Events(EventLogType::AlarmDoorOpened), SizeIs(1));
    Advance(15s);
    EXPECT_TRUE(AllQuiet());
    EXPECT_FALSE(GetMediaControl()->IsAlarmSoundOn());
    EXPECT_THAT(Events(EventLogType::TamperChange), ElementsAre("1:", "2:"));
    EXPECT_THAT(Events(EventLogType::BreakInAlarm), ElementsAre("1:1", "3:1"));
    EXPECT_THAT(Events(EventLogType::AlarmDoorOpened), ElementsAre("1:5", "3:5"))
        << "the open door raises no new alert";
}

TEST_F(Input, AdministratorDisarmsOwnDoorsByPresentingTwice) {
    // Ann may open door 1, Bob doors 1 and 2. A disarm covers the doors of the person who
    // presents, so Ann's ends the break-in at door 1 and leaves the one at door 2.
    const USER_DATA_T ann{.ID = 1, .ScheduleRelay = "1"};
    const USER_DATA_T bob{.ID = 2, .ScheduleRelay = "12"};
    AlarmControl& alarms = *GetAlarmControl();
    Guard(kA);
    Guard(kB, {{item::kTamperAlarm, 1}});
    alarms.OnAlarmEvent(0, 1);
    Activate(kDps1);
    Activate(kDps2);
    Advance(61s);

    alarms.AdminUserDisarm(&ann);
    // Six seconds are too long for a pair, so Ann's second presentation counts as a new first one.
    // Bob's single one neither completes nor breaks it, and Ann's third, five seconds later,
    // disarms.
    Advance(6s);
    alarms.AdminUserDisarm(&ann);
    alarms.AdminUserDisarm(&bob);
    EXPECT_THAT(Events(EventLogType::BreakInAlarm), SizeIs(2));
    Advance(5s);
    alarms.AdminUserDisarm(&ann);
    EXPECT_THAT(Events(EventLogType::BreakInAlarm), ElementsAre("1:1", "1:3", "3:1"));
    EXPECT_FALSE(GetMediaControl()->IsAlarmSoundOn());
}

// Connects the device to the management platform, under which alarms carry ids. The settings are
// made before the boot, so that the device starts with them.
class TrackedAlarm : public Input {
protected:
    void BeforeBoot() override {
        item::kConnectMode.Set(kConnectFerd);
        item::kManagementSystemName.Set("FERD Pro");
    }

    // Guard restarts the timeline before the sensor trips, so the first message found is the alarm
    // of this call and not that of an earlier one.
    std::string Raise(int relay) {
        Guard(relay);
        Activate(2 * relay);
        return Sent(peer::kManagement, MSG_P2D_ALARM).at(0).As<DCLIENT_ALARM_MSG_T>().szID;
    }

    std::vector<std::string> DealtWith() const {
        std::vector<std::string> ids;
        for (const SentMessage& message : Sent(peer::kManagement, MSG_P2D_ALARM_DEAL))
            ids.push_back(message.As<DCLIENT_ALARM_DEAL_MSG_T>().szID);
        return ids;
    }
};

TEST_F(TrackedAlarm, AlarmsStopWhenThePlatformHasDealtWithTheLast) {
    item::kMacAddress.Set("02:ab:00:00:00:01");
    const std::string first = Raise(kA);
    const std::string second = Raise(kB);
    // An id is the MAC address without colons and in capitals, followed by 20 hexadecimal digits.
    EXPECT_THAT(first, testing::MatchesRegex("02AB00000001[0-9A-F]{20}"));

    // The repeated id and the unknown one change nothing: one alarm is still pending, and the
    // second id is reported as dealt with once. The notice for the last id then ends everything.
    for (const std::string& id : {second, second, std::string("unknown")})
        GetAlarmControl()->ClearAlarmByFerdSzID(id);
    EXPECT_FALSE(AllQuiet());
    DCLIENT_ALARM_DEAL_MSG_T notice{};
    CopyText(notice.szID, first);
    Receive(MSG_D2P_ALARM_DEAL_NOTIFY, 0, 0, notice);
    EXPECT_TRUE(AllQuiet());
    EXPECT_THAT(DealtWith(), ElementsAre(second, first));
}

TEST_F(TrackedAlarm, LocalStopReportsEveryIdOfThePresentAddress) {
    Raise(kA);
    // The first id was made with the former address, so the local stop leaves it out and reports
    // the two that begin with the present one.
    item::kMacAddress.Set("02:00:00:00:99:99");
    const std::string second = Raise(kB);
    const std::string third = Raise(kC);
    Receive(MSG_CTRL_DOORPHONE_STOP_ALARM);
    EXPECT_THAT(DealtWith(), ElementsAre(second, third));
}

TEST_F(TrackedAlarm, AlarmGoesOutWithoutAnIdWhenTooManyArePending) {
    char id[65];
    // A thousand ids that nobody deals with fill the list. The alarm itself is still sent, with an
    // empty id, since losing it would be worse than not being able to track it.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(GetAlarmControl()->RegisterPendingAlarmSzID(kAlarmTamper, id, sizeof id), 0);
    EXPECT_EQ(Raise(kA), "");
}

// Has doors 2 and 4 ask the platform before they open, while doors 1 and 3 open without asking.
// Tests pick a request by its place in the order of sending and answer it when they like.
class ServerInterlock : public Input {
protected:
    void BeforeBoot() override {
        item::kConnectMode.Set(kConnectFerd);
        item::kServerInterlockRelays.Set("RelayB ; relayd;RelayE");
        for (int relay = kA; relay <= kD; ++relay)
            item::WiegandRelayEnable(0, relay).Set(1);
    }

    std::vector<SentMessage> Requests() const { return Sent(peer::kManagement, MSG_P2D_REQUEST_INTERLOCK); }

    // The answer carries the trace id of its request, which is how the device finds the opening
    // that waits for it; answers may therefore come in another order. Result 0 allows, 1 refuses.
    void Answer(size_t request, uint32_t result) {
        DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T ack{.nResult = result};
        CopyText(ack.szTraceID, Requests().at(request).As<DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T>().szTraceID);
        Receive(MSG_D2P_REQUEST_INTERLOCK_OPEN_DOOR_ACK, 0, 0, ack);
        Advance(100ms);
    }
};

/// The list names doors without regard to blanks around a name or to case; RelayE, an output, names no door.
TEST_F(ServerInterlock, CardOpensTheFreeDoorsAtOnceAndTheOthersOnTheAnswer) {
    AddUser({.id = "P1", .name = "Ann", .card = "00123456", .relays = "1234"});
    Swipe('A', "123456");
    Advance(100ms);
    EXPECT_EQ(MovedRelays(), "13");
    ASSERT_THAT(Requests(), SizeIs(2));
    EXPECT_EQ(Requests()[0].TextAt(0) + Requests()[1].TextAt(0), "24");
    EXPECT_THAT(Requests()[0].TextAt(128), testing::MatchesRegex("[0-9]{31}"));

    Answer(1, 0);
    Answer(0, 1);
    // Door 2 has been refused already, so this later consent finds no waiting request and the door
    // stays shut.
    Answer(0, 0);
    EXPECT_EQ(MovedRelays(), "134");
    EXPECT_THAT(History(), ElementsAre(HasSubstr("13 opened"), HasSubstr("4 opened"), HasSubstr("refused 20")));

    Announce();
    EXPECT_TRUE(Logged("item 51 600 names \"RelayE\", which is none of its names"));
}

TEST_F(ServerInterlock, UnansweredRequestIsRepeatedOnceAndThenRefused) {
    EnableInput(kRex2, {{item::kInputOpenRelay[kRex2], 2}});
    Activate(kRex2);
    Api(kApiHold, kD, 1);
    // By now each of the two requests has been sent again, which makes four. The repeat equals the
    // first in every byte, trace id included, so an answer to either serves for both.
    Advance(7s);
    ASSERT_THAT(Requests(), SizeIs(4));
    EXPECT_EQ(Requests()[2].data, Requests()[0].data);
    Answer(1, 0);
    Advance(4s);
    // Consent for door 2 comes 11 s after the press, when the request has been given up and
    // recorded as refused. It opens nothing, and no third request follows.
    Answer(0, 0);
    EXPECT_THAT(Requests(), SizeIs(4));
    EXPECT_EQ(MovedRelays(), "4");
    EXPECT_THAT(History(), ElementsAre("-- -- 4 opened", "REX2 Low 2 refused 20"));

    Api(kApiHold, kD, 0);
    EXPECT_FALSE(IsUnlocked(kD)) << "closing needs nobody's consent";
}

TEST_F(ServerInterlock, CallersCodeOpensTheDoorOnlyWhenThePlatformAllows) {
    Configure({{item::kDtmfSingleKey[kB], 8}});
    // The refusal comes first, so that in the second round an unmoved relay still shows that the
    // door waits. An answered request is not repeated: six seconds later there are still two.
    for (const uint32_t answer : {1, 0}) {
        Relays().AddDtmf(8, KeyedCall{});
        Settle();
        EXPECT_EQ(MovedRelays(), "") << "the door waits for the answer";
        Answer(Requests().size() - 1, answer);
    }
    Advance(6s);
    EXPECT_THAT(Requests(), SizeIs(2));
    EXPECT_EQ(MovedRelays(), "2");
    EXPECT_THAT(History(), ElementsAre("Unknown 8  refused 20", "Unknown 8  opened"));
}

TEST_F(ServerInterlock, HttpOpeningMovesTheUserOnlyWhenAllowed) {
    AddUser({.id = "P1"});
    const auto user = [] { return UserList(cfg_get_user_by_perid("P1", source::kLocal)); };
    const auto ask = [&](int relay) {
        return CInterlockControl::GetInstance()->CheckHTTPRelayOpenDoorInterlock(
            relay, "Ann", "P1", "app", OPEN_DOOR_TYPE_E::Http, 1, user()->ID, 0);
    };
    // Here -1 means that the platform need not be asked, as for door 1 and the output E, and 0
    // that a request is on its way. The braces evaluate the calls from left to right, so the two
    // requests for door 2 are answered in a known order.
    EXPECT_THAT((std::array{ask(kA), ask(kE), ask(kB), ask(kB)}), ElementsAre(-1, -1, 0, 0));
    Answer(0, 1);
    EXPECT_EQ(user()->Area, 0);
    Answer(1, 0);
    EXPECT_EQ(user()->Area, 1);
    EXPECT_THAT(History(), ElementsAre("Ann app 2 refused 20", "Ann app 2 opened 1"));

    // With another connection mode the same door no longer asks, although the list still names it.
    Set(item::kConnectMode, kConnectCloud);
    EXPECT_EQ(ask(kB), -1);
}

TEST_F(ServerInterlock, ThePlatformsConsentLeavesADoorClosedThatOpenedMeanwhile) {
    AddUser({.id = "P1"});
    const int user = UserList(cfg_get_user_by_perid("P1", source::kLocal))->ID;
    EnableInput(kRex2, {{item::kInputOpenRelay[kRex2], 2},
                        {item::kRelayInterlock[kB], 1},
                        {item::kRelayInterlock[kC], 1},
                        {item::kRelayInterlock[kD], 1}});
    Api(kApiHold, kD, 1);
    Api(kApiPulse, kD, 1);
    CInterlockControl::GetInstance()->CheckHTTPRelayOpenDoorInterlock(kB, "Ann", "P1", "app", OPEN_DOOR_TYPE_E::Http, 1,
                                                                      user, 0);
    Activate(kRex2);
    ASSERT_THAT(Requests(), SizeIs(4));
    Api(kApiHold, kC, 1);  // Door 3 asks nobody, and stays open.
    // All four consents arrive while door 3 is open, and doors 2 and 4 are interlocked with it.
    // The device checks its own rules again at this point and refuses; the history lines lack the
    // 20 that marks a refusal by the platform.
    for (size_t request = 0; request < 4; ++request)
        Answer(request, 0);
    Advance(6s);
    EXPECT_EQ(MovedRelays(), "3");
    EXPECT_THAT(History(), ElementsAre("-- -- 3 opened", "-- -- 4 refused", "-- -- 4 refused", "Ann app 2 refused",
                                       "REX2 Low 2 refused"));
    EXPECT_EQ(UserList(cfg_get_user_by_perid("P1", source::kLocal))->Area, 0) << "nobody went through";
}

TEST_F(ServerInterlock, ThePlatformsConsentLeavesADoorClosedThatWasLockedDownMeanwhile) {
    AddUser({.id = "P1"});
    const int user = UserList(cfg_get_user_by_perid("P1", source::kLocal))->ID;
    EnableInput(kRex2, {{item::kInputOpenRelay[kRex2], 2}, {item::kRelayInterlock[kB], 1}});
    CInterlockControl::GetInstance()->CheckHTTPRelayOpenDoorInterlock(kB, "Ann", "P1", "app", OPEN_DOOR_TYPE_E::Http, 1,
                                                                      user, 0);
    Activate(kRex2);
    ASSERT_THAT(Requests(), SizeIs(2));
    // The lockdown falls between request and answer, so it must be checked when the consent
    // arrives and not just when the request is made.
    Set(item::kRelayLockDown[kB], 1);
    for (size_t request = 0; request < 2; ++request)
        Answer(request, 0);
    Advance(6s);
    EXPECT_EQ(MovedRelays(), "");
    EXPECT_THAT(History(), ElementsAre("Ann app 2 refused", "REX2 Low 2 refused"));
    EXPECT_EQ(UserList(cfg_get_user_by_perid("P1", source::kLocal))->Area, 0) << "nobody went through";
}

TEST(DoorsThroughTheHost, ExitAlarmsAndRefusals) {
    const TemporaryFolder root;
    root.Write("doors.settings", R"(
        51 683 1   # REX1 opens door 1, which stays open
        51 722 1
        51 835 0
        51 544 0
        51 692 1   # REX2 opens door 2, which is interlocked with door 1
        51 723 2
        51 836 0
        51 584 1
        51 585 1
        51 701 1   # REX3 opens door 3, which is locked down
        51 724 3
        51 837 0
        51 611 1
        51 1238 1  # DPS4 guards door 4, which may stand open for a second
        51 842 0
        51 628 4
        51 636 1
        51 735 1
        51 1240 1
        51 1248 1
    )");
    HostProcess host(root.Path() + "/root", {"--settings", root.Path() + "/doors.settings", "--payloads"});
    host.Type("input 2 0");
    // Door 1 has to be open before REX2 is pressed, or the interlock would have no reason to
    // refuse. The host counts inputs from 1, so 2, 4 and 6 are REX1 to REX3 and 7 is DPS4.
    ASSERT_TRUE(host.Expect("relay 1 1"));
    host.Type("input 4 0");
    host.Type("input 6 0");
    host.Type("input 7 0");
    ASSERT_TRUE(host.Expect("ipc 11 0xf10001 0 0 628 00000000000000000f000000"));
    ASSERT_TRUE(host.Expect("ipc 11 0xf10001 0 0 628 00000000000000000a000000"));
    host.Type("history");
    EXPECT_EQ(host.Finish(), 0);
    // The output is searched after the host has finished, so it is complete, and the absence of
    // openings at doors 2 to 4 holds for the whole run.
    for (const char* button : {"REX2", "REX3"})
        EXPECT_THAT(host.Output(), HasSubstr(std::string("refused type=5 name=") + button));
    EXPECT_THAT(host.Output(), Not(testing::ContainsRegex("relay [234] 1")));
}

class InputCall : public CallStation {};

TEST_F(InputCall, GoesOutOnTheFirstAccountThatIsRegistered) {
    item::kInputCallNumber.Set("101");
    item::kRegistrationState[0].Set(kAccountRegistrationFailed);
    sip.Register(2);
    EXPECT_EQ(GetInputControl()->InputSipCall(), 0);
    Settle();
    ASSERT_EQ(sip.Placed().size(), 1U);
    EXPECT_EQ(std::pair(sip.Placed()[0].line, sip.Placed()[0].number), std::pair(2, std::string("101")));
}

}  // namespace
