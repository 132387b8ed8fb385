#include "common/KeyCodes.h"
#include "common/items/Access.h"
#include "common/items/Alarms.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Inputs.h"
#include "common/items/PushButton.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/messages/Control.h"
#include "common/messages/Management.h"
#include "common/messages/Peers.h"
#include "common/records/Dial.h"
#include "doors/AlarmControl.h"
#include "platform/util/Text.h"
#include "support/SipPeer.h"

// Whatever an installer types into a number setting, doors close, exit buttons and keypads work, and calls last:
// a text that is no number, or a number out of the setting's range, reads as the setting's default.

namespace {

// The inputs of door A's sensor and of exit button 1.
constexpr int kDps1 = 0;
constexpr int kRex1 = 1;
constexpr int kAux1 = 8;

class BadValues;
using Check = void (BadValues::*)();

struct Row {
    IntItem item;
    Check works;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << "item " << row.item.section << ' ' << row.item.key;
}

class BadValues : public CallStation, public testing::WithParamInterface<std::tuple<Row, const char*>> {
protected:
    void SetUp() override {
        CallStation::SetUp();
        AddUser({.id = "P1", .card = "00123456", .pin = "7391", .relays = "1"});
        item::WiegandRelayEnable(0, 0).Set(1);
        item::kInputOpenMode[kRex1].Set(1);
        item::kInputLocalEmergency[kRex1].Set(0);
        item::kInputOpenRelay[kRex1].Set(1);
        item::kInputOpenMode[kDps1].Set(1);
        item::kInputLocalEmergency[kDps1].Set(0);
        item::kRelayDoorSensor[0].Set(kDps1 + 1);
        item::kBreakInAlarm[0].Set(1);
        item::kAdminDisarm.Set(1);
        Announce();
        RestartTimeline();
        const auto& [row, text] = GetParam();
        Set(TextItem{row.item.section, row.item.key}, text);
    }

    /// Door A opens at once and closes again after the default five seconds.
    void OpensForTheDefaultHoldTime() {
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(5100ms)));
    }

public:
    /// A card opens the door, which closes again after the default five seconds.
    void DoorCloses() {
        Swipe('A', "123456");
        OpensForTheDefaultHoldTime();
    }

    void ExitButtonOpens() {
        SetInput(kRex1 + 1, 0);
        SetInput(kRex1 + 1, 1);
        OpensForTheDefaultHoldTime();
    }

    void KeypadOpens() {
        EnterPin('A', "7391");
        OpensForTheDefaultHoldTime();
    }

    /// Door A opens while it is locked: the break-in alarm holds until someone ends it.
    void BreakInAlarmHolds() {
        SetInput(kDps1 + 1, 0);
        Advance(11min);
        EXPECT_FALSE(GetAlarmControl()->CheckAlarmEventMapIsEmpty());
    }

    /// With the tamper alarm on, the auxiliary input that stands for the tamper switch raises it.
    void TamperAlarmRaised() {
        Set(item::kTamperAlarm, 1);
        Set(item::kInputOpenMode[kAux1], 1);
        SetInput(kAux1 + 1, 0);
        SetInput(kAux1 + 1, 1);
        EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_ALARM), SizeIs(1));
    }

    /// Card and PIN open together when the PIN comes within the default five seconds.
    void CardAndPinOpen() {
        Set(item::kTwoFactorMode, kCardAndPin);
        Swipe('A', "123456");
        Advance(4s);
        EnterPin('A', "7391");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(4100ms), ClosesAt(9100ms)));
    }

    /// A dialled number rings for more than a minute: its default is an hour.
    void DialledNumberRings() {
        Receive(MSG_CTRL_MAKE_CALL, 0, 0, DIAL_DATA{.szDialNum = "101"});
        const int call = sip.LastPlaced();
        sip.Ringback(call);
        Advance(70s);
        EXPECT_EQ(StatusOf(call), kCallRingback);
    }

    /// A caller rings for more than a minute: the default is an hour.
    void CallerRings() {
        const int call = sip.CallFrom("201");
        Advance(70s);
        EXPECT_EQ(StatusOf(call), kCallRinging);
    }

    /// The round robin lets each number ring for its default twenty seconds.
    void NumberRingsItsTime() {
        Set(item::kRobinNumbers, "101;102");
        Set(item::kRobinEnable, 1);
        PressKey(KEY_CODE_FUNC_1);
        Advance(19s);
        EXPECT_THAT(sip.Dialled(), ElementsAre("101"));
        Advance(3s);
        EXPECT_THAT(sip.Dialled(), ElementsAre("101", "102"));
    }

    /// An answered call lasts its default five minutes.
    void CallLasts() {
        const int call = sip.CallFrom("201");
        PressKey(KEY_CODE_FUNC_1);
        sip.Establish(call);
        Advance(4min);
        EXPECT_THAT(sip.HungUp(), IsEmpty());
        Advance(70s);
        EXPECT_THAT(sip.HungUp(), testing::Contains(call));
    }
};

/// Every setting that times or enables a door, an input, a keypad, an alarm or a call, with what must still work.
const Row kRows[] = {
    {item::kRelayHoldTime[0], &BadValues::DoorCloses},
    {item::kRelayOpenDelay[0], &BadValues::DoorCloses},
    {item::kRelayDoorSensor[0], &BadValues::DoorCloses},
    {item::kRelayLinkedOutput[0], &BadValues::DoorCloses},
    {item::kRelayInterlockSensor[0], &BadValues::DoorCloses},
    {item::kInputDelay[kRex1], &BadValues::ExitButtonOpens},
    {item::kInputTriggerLevel[kRex1], &BadValues::ExitButtonOpens},
    {item::kWiegandPinTimeout[0], &BadValues::KeypadOpens},
    {item::kInputTriggerLevel[kDps1], &BadValues::BreakInAlarmHolds},
    {item::kAutoDisarmTime, &BadValues::BreakInAlarmHolds},
    {item::kTamperInput, &BadValues::TamperAlarmRaised},
    {item::kRobinTimeout, &BadValues::NumberRingsItsTime},
    {item::kMaxCallMinutes, &BadValues::CallLasts},
    {item::kSecondFactorTimeout, &BadValues::CardAndPinOpen},
    {item::kDialOutTimeout, &BadValues::DialledNumberRings},
    {item::kDialInTimeout, &BadValues::CallerRings},
};

const char* const kBadTexts[] = {"", "abc", "-1", "-2147483648", "2147483648", "0x100000000"};

TEST_P(BadValues, ReadAsTheDefault) {
    const auto& [row, text] = GetParam();
    (this->*row.works)();
    EXPECT_TRUE(Logged(Format("item %d %d is ", row.item.section, row.item.key))) << "the log names the bad value";
}

std::string NameOf(const testing::TestParamInfo<BadValues::ParamType>& info) {
    const auto& [row, text] = info.param;
    std::string name = Format("Item%d_%d_", row.item.section, row.item.key);
    for (const char character : std::string_view(text).empty() ? std::string_view("Empty") : text)
        name += std::isalnum(static_cast<unsigned char>(character)) ? character : 'm';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryNumberThatWorksADoorOrACall, BadValues,
                         testing::Combine(testing::ValuesIn(kRows), testing::ValuesIn(kBadTexts)), NameOf);

}  // namespace
