/*
 * Checks the timers and the door hub, which turns buttons, sensors, plates and timer expiries into
 * relay moves, alarms, reports and reboots. The timer tests count ticks on a bare SoftTimers
 * object, while the hub tests advance the clock of a whole station, where a tick lasts 200 ms.
 * Later parts cover the door code entered during a call and the cache for temporary keys, in which
 * a new check takes the place of the one before. The last test covers the text form of card
 * numbers.
 */
#include "common/items/Alarms.h"
#include "common/items/Controller.h"
#include "common/items/DoorSettings.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/items/WebRelays.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/messages/Peers.h"
#include "common/records/Alarm.h"
#include "core/DoorControl.h"
#include "platform/config/Contacts.h"
#include "support/SipPeer.h"

namespace {

CDoorControl& Hub() {
    return *CDoorControl::GetInstance();
}

/// For each of the next ticks, the ids that expire in it.
std::vector<std::string> Ticks(SoftTimers& timers, int count) {
    // One string per tick, with the ids joined without a separator: "32" means that 3 expired
    // before 2, so tests should use ids of one digit.
    std::vector<std::string> ticks(count);
    for (std::string& ids : ticks) {
        SoftTimers::Expiries room;
        for (const SoftTimers::Expiry expiry : timers.Tick(room))
            ids += std::to_string(expiry.id);
    }
    return ticks;
}

TEST(SoftTimers, RepeatInArmingOrderUntilKilledAndRestartWhenArmedAgain) {
    SoftTimers timers;
    timers.Set(3, 3);
    timers.Set(2, 2);
    timers.Set(9, 0);
    // Timer 3 is due at ticks 3 and 6, timer 2 at 2, 4 and 6. In tick 6 the order is that of
    // arming, not of the ids. Timer 9 has an interval of zero and does not expire.
    EXPECT_THAT(Ticks(timers, 7), ElementsAre("", "2", "3", "2", "", "32", ""));
    // After seven ticks timer 3 would have been due at tick 9, two ticks away; arming it again
    // starts the full three. Killing 7, which was not armed, has no effect.
    timers.Set(3, 3);
    timers.Kill(2);
    timers.Kill(7);
    EXPECT_THAT(Ticks(timers, 4), ElementsAre("", "", "3", ""));
}

TEST(SoftTimers, AnExpiryDoesNotCancelTheTimerThatWasArmedAfterIt) {
    SoftTimers timers;
    timers.Set(1, 1);
    timers.Set(2, 1);
    SoftTimers::Expiries room;
    const auto due = timers.Tick(room);
    // Timer 2 is armed again after its expiry was collected but before that expiry is retired, as
    // happens when a handler restarts its own timer.
    timers.Set(2, 2);
    for (const SoftTimers::Expiry expiry : due)
        timers.Retire(expiry);
    // Retiring the old expiry removed timer 1 but left the new timer 2, which is due two ticks
    // after it was set.
    EXPECT_THAT(Ticks(timers, 2), ElementsAre("", "2"));
}

TEST(SoftTimers, ThoseBeyondTheLimitOfOneTickExpireInTheNext) {
    SoftTimers timers;
    // The third argument lets timers with the same id exist side by side; without it each call
    // would restart the previous one.
    for (int i = 0; i < 258; ++i)
        timers.Set(1, 2, true);
    // Each id is one character, so the string's length is the number of expiries: 256 fit in one
    // tick and the other two must be kept for the next.
    EXPECT_THAT(Ticks(timers, 3), ElementsAre("", SizeIs(256), SizeIs(2)));
}

class DoorHub : public DoorStation {
protected:
    void HoldResetButton(Duration time) {
        Command("key 161 down");
        Advance(time);
    }
    void ReleaseResetButton() {
        Command("key 161 up");
        // Gives whatever the release started enough time to finish before the test looks at the
        // result.
        Advance(20s);
    }
};

TEST_F(DoorHub, TheResetButtonAnnouncesRebootsOrDoesNothingByItsHoldTime) {
    struct Case {
        Duration held;
        bool announces;
        int reboots;
    };
    // The short times end one tick of 200 ms before a limit. Below 2 s the button announces, from
    // 6 s to below 11 s it reboots, and in between or beyond it does nothing on release.
    for (const Case c : {Case{1800ms, true, 0},
                         {2s, false, 0},
                         {5800ms, false, 0},
                         {6s, false, 1},
                         {10800ms, false, 1},
                         {11s, false, 0},
                         {16800ms, false, 0}}) {
        SCOPED_TRACE(c.held.count());
        // Each case starts with a fresh record, so an announcement or reboot of the previous one
        // is not counted.
        RestartTimeline();
        HoldResetButton(c.held);
        ReleaseResetButton();
        EXPECT_EQ(Logged("192.0.2.10"), c.announces);
        EXPECT_THAT(PinTimeline(board::Part::Reboot), SizeIs(c.reboots));
    }
}

TEST_F(DoorHub, SeventeenSecondsOnTheResetButtonEraseTheDevice) {
    AddUser({.id = "P1", .card = "00123456"});
    HoldResetButton(16800ms);
    EXPECT_THAT(Command("user list"), SizeIs(1));
    // This completes 17 s with the button still down: the erasure does not wait for the release.
    Advance(200ms);
    EXPECT_THAT(Command("user list"), IsEmpty());
    Advance(5s);
    ReleaseResetButton();
    // The release after the erasure must not add a second reboot.
    EXPECT_EQ(board::Snapshot().reboots, 1);
}

TEST_F(DoorHub, FiveSecondsOnTheFactoryResetKeyEraseAndRestartTheDevice) {
    AddUser({.id = "P1", .card = "00123456"});
    const auto holdResetKey = [this](Duration time) {
        Command("key 162 down");
        Advance(time);
        Command("key 162 up");
        Advance(2s);
    };
    // Half a second short of the five that are needed, so neither the users nor the uptime are
    // affected.
    holdResetKey(4500ms);
    EXPECT_THAT(Command("user list"), SizeIs(1));
    EXPECT_EQ(board::Snapshot().reboots, 0);

    holdResetKey(5500ms);
    EXPECT_THAT(Command("user list"), IsEmpty());
    EXPECT_EQ(board::Snapshot().reboots, 1);
}

TEST_F(DoorHub, AReleaseWithoutAPressDoesNothing) {
    HoldResetButton(7s);
    ReleaseResetButton();
    // If the time of the old press were kept, this release would count as a very long hold.
    ReleaseResetButton();
    EXPECT_EQ(board::Snapshot().reboots, 1);
}

TEST_F(DoorHub, OnlyBaseTicksFeedTheWatchdog) {
    // Longer than both watchdog times, one minute and two, so only steady feeding explains that no
    // reboot occurred.
    Advance(130s);
    EXPECT_EQ(board::Snapshot().reboots, 0);

    // A leap of the clock is one tick, however long it is. Call logic feeds it at that tick, for two minutes.
    Skip(20s);
    Skip(10s);
    // Timer messages that come from outside must not count as base ticks, however many arrive.
    for (int i = 0; i < 150; ++i)
        Receive(MSG_TIMER, 12);
    EXPECT_EQ(board::Snapshot().watchdogSeconds, 120) << "the hub would have set a minute";
    Skip(115s);
    EXPECT_GE(board::Snapshot().reboots, 1);
}

TEST_F(DoorHub, ABurstOfChangesGivesOneReportThreeTicksAfterTheFirst) {
    Advance(1s);
    RestartTimeline();
    for (int burst = 0; burst < 2; ++burst) {
        for (int change = 0; change < 10; ++change) {
            // The ten changes take 400 ms and the pause 1600 ms, so the second burst starts at
            // 2000 ms. With a delay of three ticks the reports are due at 600 ms and 2600 ms;
            // later changes do not push them back.
            Receive(MSG_CTRL_DOORPHONE_RELAY_STATUS_CHANGED);
            Advance(40ms);
        }
        Advance(1600ms);
    }
    std::vector<Duration> times;
    for (const SentMessage& report : Sent(peer::kManagement, MSG_P2D_DOOR_RELAY_STATUS))
        times.push_back(report.at);
    EXPECT_THAT(times, ElementsAre(600ms, 2600ms));
}

TEST_F(DoorHub, ADoorLeftOpenTimerRaisesOneAlarmForItsInput) {
    // The offset 2 selects the third input, which appears as "Input C" in the alarm and as 3 in
    // the event.
    Hub().SetTimer(TIMER_ID_DOOR_OPENED_TIMEOUT + 2, 1);
    // Twice the interval, so a timer that repeated would have raised a second alarm.
    Advance(2s);
    const auto alarms = Sent(peer::kManagement, MSG_P2D_ALARM);
    ASSERT_THAT(alarms, SizeIs(1));
    const auto alarm = alarms[0].As<DCLIENT_ALARM_MSG_T>();
    EXPECT_EQ(alarm.AlarmCode, 10);
    EXPECT_STREQ(alarm.szText, "Door Opened Timeout");
    EXPECT_STREQ(alarm.szLocation, "Input C");
    EXPECT_THAT(Command("events"), ElementsAre(HasSubstr("Alarm Door Opened status=1 info=3")));
}

TEST_F(DoorHub, APlateFromTheCameraOpensItsOwnersDoor) {
    Set(item::kRelayUnlockTypes[1], 0xff);
    AddUser({.id = "P1", .plate = "AB123", .relays = "2"});
    // The length of five cuts the text to AB123, the stored plate. The relay "2" of the user is
    // index 1 in the settings above.
    Receive(MSG_CTRL_DOORPHONE_LICENSE_PLATE_INPUT, 0, 0, "AB1234", 5);
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "2");
}

TEST_F(DoorHub, TheTamperSensorTakesItsThresholdWhenSwitchedOnAndThenStaysOn) {
    item::kTamperThreshold.Set(20);
    Set(item::kTamperAlarm, 1);
    // The sensor is already on, so the new threshold is not passed to it and the board still shows
    // 20.
    Set(item::kTamperThreshold, 50);
    Command("tamper 1");
    EXPECT_THAT(Sent(peer::kDoorMonitor, MSG_P2MONITOR_TAMPER_STATE), SizeIs(1));
    // Clearing the setting does not switch the sensor off again.
    Set(item::kTamperAlarm, 0);

    const board::State board = board::Snapshot();
    EXPECT_EQ(board.tamperSensorOn, 1);
    EXPECT_EQ(board.tamperThreshold, 20);
    EXPECT_EQ(board.lightMax, 37);
    EXPECT_EQ(board.lightMin, 5);
}

TEST_F(DoorHub, SignalsThatAreNoDoorInputsChangeNothing) {
    for (const int level : {0, 1}) {
        for (const uint16_t code : {164, 192, 205})
            board::SendEvent(DeviceEvent::kSignal, code, level);
        // Runs through all input numbers that fit in a byte, at both levels, to show that no
        // number reaches a relay or the event log.
        for (uint32_t input = 0; input < 256; ++input)
            Receive(MSG_CTRL_DOORPHONE_EXBOARD_INPUT, input, level);
        Advance(1s);
    }
    EXPECT_EQ(MovedRelays(), "");
    EXPECT_THAT(Command("events"), IsEmpty());
}

class DoorCode : public CallStation {
protected:
    // Set before the start, so the code is already in force when the first call comes in.
    void BeforeBoot() override { item::kDtmfSingleKey[0].Set(7); }

    /// Returns the relays that a new caller's key opens, once the call is answered.
    std::string CallAndPress(int key) {
        Advance(10s);
        const int call = AnswerCallFrom("stranger");
        // Drops what happened up to the answer, so that the result reports only relays moved by
        // this key or afterwards.
        RestartTimeline();
        Command("dtmf " + std::to_string(key));
        Advance(1s);
        // Ends the call so that the next use of this helper starts with a new one.
        sip.Finish(call);
        Advance(5s);
        return MovedRelays();
    }
};

TEST_F(DoorCode, OpensForAnyCallerUnlessTheWhitelistIsOnOrOnlyWebRelaysAreUsed) {
    EXPECT_EQ(CallAndPress(7), "1");
    // The caller is named in the log, but the digit is masked because it is the door code.
    EXPECT_THAT(LogLines("DTMF_LOG:Receive"), ElementsAre("DTMF_LOG:Receive DTMF * from stranger"));

    Set(item::kWebRelayType, kWebRelaysOnly);
    EXPECT_EQ(CallAndPress(7), "");

    // Local relays are allowed again first, so that the whitelist alone explains the next refusal.
    item::kWebRelayType.Set(kLocalRelaysOnly);
    Set(item::kDtmfWhiteList, 1);
    EXPECT_EQ(CallAndPress(7), "");
    EXPECT_TRUE(Logged("DTMF_LOG:Failed Not On the whitelist"));

    // The caller is entered as the contact's second number, so the lookup must go beyond the
    // first.
    CONTACT_DATA_T contact{.szName = "Met at last", .szNumber = {"", "stranger"}};
    ASSERT_EQ(cfg_add_contact_data(contact), 0);
    EXPECT_EQ(CallAndPress(7), "1");
}

TEST_F(DoorCode, IsIgnoredOutsideACall) {
    Command("dtmf 7");
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "");
}

using TemporaryKey = Platform;

TEST_F(TemporaryKey, OnlyTheLatestCheckTakesAnAnswer) {
    RemoteKeyCache cache;
    // An empty key is refused at once and sends nothing, which is why only two requests are
    // counted below.
    EXPECT_EQ(cache.CheckRemoteKey("", 0, kInternalReader), -1);
    cache.CheckRemoteKey("91111111", 4, kInternalReader);
    cache.CheckRemoteKey("92222222", 5, kFirstWiegandReader);
    const auto requests = Sent(peer::kManagement, MSG_P2D_CHECK_TEMP_KEY);
    ASSERT_THAT(requests, SizeIs(2));
    EXPECT_EQ(requests[1].TextAt(52), "92222222");
    EXPECT_EQ(requests[1].TextAt(76), "92222222");

    // The request doubles as the template for its answer. It belongs to the first check, which the
    // second has replaced, so the answer must not change the pending one.
    auto answer = requests[0].As<DCLIENT_CHECK_KEY_T>();
    cache.OnRecvRemoteKeyStatus(&answer);
    EXPECT_EQ(cache.GetRemoteKeyStatus("91111111"), RemoteKeyStatus::Rejected);
    EXPECT_EQ(cache.GetRemoteKeyTriggerID("91111111"), -1);
    EXPECT_EQ(cache.GetRemoteKeyStatus("92222222"), RemoteKeyStatus::Pending);

    answer = requests[1].As<DCLIENT_CHECK_KEY_T>();
    // Fills the field to its last byte and leaves no terminator, so reading the relays has to stop
    // at the field's end.
    std::ranges::fill(answer.szRelay, '1');
    CopyText(answer.szPerID, "P7");
    cache.OnRecvRemoteKeyStatus(&answer);
    EXPECT_EQ(cache.GetRemoteKeyStatus("92222222"), RemoteKeyStatus::Accepted);
    EXPECT_EQ(cache.GetRemoteKeyRelay("92222222"), "11111111111");
    EXPECT_EQ(cache.GetRemoteKeyPerID("92222222"), "P7");
    // The trigger id is the 5 that was passed with the check.
    EXPECT_EQ(cache.GetRemoteKeyTriggerID("92222222"), 5);

    // A result other than zero rejects the key, even though the same check was accepted before.
    answer.nResult = 5;
    cache.OnRecvRemoteKeyStatus(&answer);
    EXPECT_EQ(cache.GetRemoteKeyStatus("92222222"), RemoteKeyStatus::Rejected);
    // The key opens a door, so it must not appear in the log in clear text.
    EXPECT_FALSE(Logged("92222222"));
}

TEST(CardNumberText, HasSixDigitsFor26BitsAndEightOtherwise) {
    char text[16];
    // With 26 bits only the low three bytes are printed, so the leading 0A is dropped; with 34
    // bits all four are kept.
    CDoorControl::ParseICCardData(0x0a0b0c0d, text, sizeof text, 26);
    EXPECT_STREQ(text, "0B0C0D");
    CDoorControl::ParseICCardData(0x0a0b0c0d, text, sizeof text, 34);
    EXPECT_STREQ(text, "0A0B0C0D");
    // Three bytes have room for two digits and the terminator, so the text is cut after the first
    // byte.
    CDoorControl::ParseICCardData(0x0a0b0c0d, text, 3, 34);
    EXPECT_STREQ(text, "0A");
}

}  // namespace
