// The 12 V outputs, the heater and the LEDs.

#include "Doors.h"
#include "common/items/Outputs.h"
#include "doors/HeatControl.h"
#include "doors/LedControl.h"
#include "platform/config/Config.h"
#include "platform/util/Files.h"
#include "support/StoreWriter.h"

namespace {

class Output : public Doors {
protected:
    /// The colours that a reader shows after the next pass, as "r", "g", "rb" or "".
    std::string Colours(int reader) {
        // A pass must run before the lines are read, so each call also moves the clock by 200 ms.
        // Tests that call this several times count on it.
        Advance(200ms);
        std::string colours;
        for (int line = 0; line < 3; ++line) {
            // Each colour line is a bit mask with one bit per reader.
            if (board::Snapshot().readerLeds[line] >> reader & 1)
                colours += "rgb"[line];
        }
        return colours;
    }
};

TEST_F(Output, PulseFollowsAnOpeningAndIsNotLengthened) {
    Configure({{item::kOutput12VMode[0], k12VPulse},
               {item::kOutput12VMode[1], k12VPulse},
               {item::kOutput12VMode[2], k12VOn}});
    Open(kA);
    Advance(1s);
    Open(kB);
    // Output 1 changes mode in the middle of its pulse and must stay on afterwards, while output 0
    // ends its pulse at 3 s although door B opened at 1 s.
    Set(item::kOutput12VMode[1], k12VOn);
    Advance(10s);
    EXPECT_THAT(PinTimeline(board::Part::Output, 1), ElementsAre(LevelChange{100ms, 1}, LevelChange{3s, 0}));
    EXPECT_THAT(board::Snapshot().outputs, ElementsAre(0, 1, 1, 0, 0, 0, 0, 0));

    Configure({{item::kOutput12VPulseLength, 0}});
    Open(kA);
    Advance(1s);
    EXPECT_THAT(PinTimeline(board::Part::Output, 1), IsEmpty());
}

TEST_F(Platform, HeaterRunsAtAndBelowItsThreshold) {
    item::kThermostat.Set(1);
    item::kThermostatThreshold.Set(-5);
    // The board counts in tenths of a degree, so -50 is exactly the threshold of -5 and -49 is
    // just above it. The rise at 90 s takes effect at 120 s.
    board::SetTemperature(-50);
    GetHeatControl()->Init();
    Advance(90s);
    board::SetTemperature(-49);
    Advance(60s);
    item::kThermostat.Set(0);
    GetHeatControl()->ReloadCfg();
    board::SetTemperature(-200);
    Advance(90s);
    EXPECT_THAT(PinTimeline(board::Part::Heater), ElementsAre(LevelChange{0s, 1}, LevelChange{120s, 0}));
}

TEST_F(Output, HeaterFollowsAThresholdThatAnotherProcessSavesAndAnnounces) {
    Configure({{item::kThermostat, 1}, {item::kThermostatThreshold, -5}});
    board::SetTemperature(-100);  // -10.0 degrees
    GetHeatControl()->Init();
    Advance(90s);
    StoreWriter(DevicePath(kConfigDatabasePath))
        .Save(item::kThermostatThreshold.section, item::kThermostatThreshold.key, "-20");
    Announce();
    Advance(60s);
    EXPECT_THAT(PinTimeline(board::Part::Heater), ElementsAre(LevelChange{0s, 1}, LevelChange{120s, 0}));
}

TEST_F(Output, LedBlinksInWholePassesUntilItsTimeIsUp) {
    EXPECT_EQ(GetLedControl()->SetLedState(kLedCount, LED_STATE_ON), -1);
    // Half a second is rounded up to three passes of 200 ms: on at 200 ms, off at 800 ms, on at
    // 1400 ms. The end of the blinking at 2 s cuts the second flash off.
    GetLedControl()->SetLedState(kLedCardRead, LED_STATE_BLINK, 500, 500, 2000);
    Advance(5s);
    EXPECT_EQ(LedTimeline(5), (std::vector<LevelChange>{{200ms, 1}, {800ms, 0}, {1400ms, 1}, {2s, 0}}));
}

TEST_F(Output, ActiveInputBlinksTheLedOfItsGroup) {
    EnableInput(kAux1);
    Activate(kAux1);
    // This input was not enabled, so the LED of its group stays dark.
    Activate(kRex1);
    Advance(1500ms);
    Deactivate(kAux1);
    Advance(2s);
    EXPECT_EQ(LedTimeline(6), (std::vector<LevelChange>{{200ms, 1}, {800ms, 0}, {1400ms, 1}, {1600ms, 0}}));
    EXPECT_THAT(LedTimeline(3), IsEmpty());
}

TEST_F(Output, ReaderShowsAVerdictForFiveSecondsAndThenItsDoor) {
    Configure({{item::kReaderLedDoor[1], 1}, {item::kReaderLedDoor[2], 2}, {item::kReaderLedSource[2], 1}});
    Advance(200ms);
    for (const int reader : {0, 1, 2})
        GetLedControl()->UpdateWiegandRGBState(reader, ReaderLight::Refused, false);
    Api(kApiHold, kA, 0);
    Advance(4400ms);
    // The order of these checks matters, as each takes 200 ms. Reader 1 turns green as soon as its
    // door opens, though its verdict has time left. Reader 0 shows the refusal for one more pass
    // and is dark in the next.
    EXPECT_EQ(Colours(1), "rb") << "a closing door does not cut the verdict short";
    Api(kApiHold, kA, 1);
    EXPECT_EQ(Colours(1), "g");
    EXPECT_EQ(Colours(0), "rb");
    EXPECT_EQ(Colours(0), "");
    EXPECT_EQ(Colours(2), "") << "a door without a sensor counts as closed";
    EXPECT_EQ(Colours(1), "g");
}

TEST_F(Output, ReaderOfADoorWithoutASensorShowsItClosed) {
    Configure({{item::kReaderLedDoor[2], 2}, {item::kReaderLedSource[2], 1}});
    Open(kB);
    // The relay is open by now, but this reader takes its colour from a door sensor, and door B
    // has none.
    Advance(1s);
    ASSERT_TRUE(IsUnlocked(kB));
    EXPECT_EQ(Colours(2), "");
}

TEST_F(Output, ReaderFollowsItsSensorExceptInLockdown) {
    EnableInput(kDps1, {{item::kRelayDoorSensor[kA], 1}, {item::kReaderLedDoor[3], 1}, {item::kReaderLedSource[3], 1}});
    Open(kA);
    EXPECT_EQ(Colours(3), "");
    Activate(kDps1);
    EXPECT_EQ(Colours(3), "g");
    GetLedControl()->UpdataDoorRGBState(1, false, DoorLightEvent::LockdownOn);
    // Closing and opening the door again under the lockdown must not turn the reader from red to
    // green.
    Deactivate(kDps1);
    Activate(kDps1);
    EXPECT_EQ(Colours(3), "r");
    Relays().RemoveAllRelayLockDown();
    EXPECT_EQ(Colours(3), "");

    Set(item::kRelayLockDown[kA], 1);
    Restart();
    EXPECT_EQ(Colours(3), "r");
}

}  // namespace
