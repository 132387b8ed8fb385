#include "common/KeyCodes.h"
#include "common/items/Access.h"
#include "common/items/Alarms.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Inputs.h"
#include "common/items/PushButton.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/items/WebRelays.h"
#include "common/messages/Control.h"
#include "common/messages/Management.h"
#include "common/messages/Peers.h"
#include "common/records/Dial.h"
#include "doors/AlarmControl.h"
#include "doors/Inputs.h"
#include "platform/util/Text.h"
#include "support/BadNumbers.h"
#include "support/SipPeer.h"

// Whatever an installer types into a number setting, doors close, exit buttons and keypads work, and calls last:
// a text that is no number, or a number out of the setting's range, reads as the setting's default, or as the value
// that opens least where a door's decision reads the setting. Blanks around a number and a sign before it are part of
// the number.

namespace {

// The inputs of door A's sensor and of exit button 1.
constexpr int kDps1 = 0;
constexpr int kRex1 = 1;
constexpr int kAux1 = kFirstAuxInput;

class BadValues;
using Check = void (BadValues::*)();

struct Row {
    IntItem item;
    Check works;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << "item " << row.item.section << ' ' << row.item.key;
}

class BadValues : public CallStation, public testing::WithParamInterface<std::tuple<Row, std::string>> {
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
        Set(TextItem{int{row.item.section}, int{row.item.key}}, text);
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

    /// A bad hold time is the shortest that keeps the door open at all.
    void DoorClosesWithinASecond() {
        Swipe('A', "123456");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(1100ms)));
    }

    /// A bad web relay type sends a card's openings to the web relays alone, as type 1 does, and opens no local door;
    /// the exit button still opens its local door, so that nobody is shut in by a mistyped setting.
    void CardLeavesTheLocalDoorShutAndTheExitButtonOpensIt() {
        Swipe('A', "123456");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
        SetInput(kRex1 + 1, 0);
        SetInput(kRex1 + 1, 1);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(10100ms), ClosesAt(15100ms)));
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

    /// Card and PIN open together when the PIN comes within the default five seconds, and not after them.
    void CardAndPinOpen() {
        Set(item::kTwoFactorMode, kCardAndPin);
        for (const auto pause : {4600ms, 5400ms}) {
            Swipe('A', "123456");
            Advance(pause);
            EnterPin('A', "7391");
            Advance(10s);
        }
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(4700ms), ClosesAt(9700ms)));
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

    /// In an answered call, every other key leaves door A closed and this one opens it.
    void OnlyKeyOpensDoorA(int key) {
        AnswerCallFrom("201");
        for (int other = 0; other <= kDtmfPound; ++other) {
            if (other != key)
                Receive(MSG_CTRL_DTMF_RECEIVED, other);
        }
        Advance(10s);
        Receive(MSG_CTRL_DTMF_RECEIVED, key);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(10100ms), ClosesAt(15100ms)));
    }
    void KeyFiveOpensDoorA() { OnlyKeyOpensDoorA(5); }
    void StarOpensDoorA() { OnlyKeyOpensDoorA(kDtmfStar); }
    void PoundOpensDoorA() { OnlyKeyOpensDoorA(kDtmfPound); }

    /// In an answered call, no key opens door A.
    void NoKeyOpensDoorA() {
        AnswerCallFrom("201");
        for (int key = 0; key <= kDtmfPound; ++key)
            Receive(MSG_CTRL_DTMF_RECEIVED, key);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// The push button calls the first number of the round robin.
    void RoundRobinCalls() {
        Set(item::kRobinNumbers, "101;102");
        PressKey(KEY_CODE_FUNC_1);
        Advance(1s);
        EXPECT_THAT(sip.Dialled(), ElementsAre("101"));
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
    {item::kRelayHoldTime[0], &BadValues::DoorClosesWithinASecond},
    {item::kRelayDoorSensor[0], &BadValues::DoorCloses},
    {item::kRelayLinkedOutput[0], &BadValues::DoorCloses},
    {item::kRelayInterlockSensor[0], &BadValues::DoorCloses},
    {item::kWiegandPinTimeout[0], &BadValues::KeypadOpens},
    {item::kAutoDisarmTime, &BadValues::BreakInAlarmHolds},
    {item::kTamperInput, &BadValues::TamperAlarmRaised},
    {item::kRobinTimeout, &BadValues::NumberRingsItsTime},
    {item::kMaxCallMinutes, &BadValues::CallLasts},
    {item::kSecondFactorTimeout, &BadValues::CardAndPinOpen},
    {item::kDialOutTimeout, &BadValues::DialledNumberRings},
    {item::kDialInTimeout, &BadValues::CallerRings},
    {item::kWebRelayType, &BadValues::CardLeavesTheLocalDoorShutAndTheExitButtonOpensIt},
    {item::kRelayContactType[0], &BadValues::DoorCloses},
    {item::kDtmfSingleKey[0], &BadValues::NoKeyOpensDoorA},
    {item::kDtmfCodeOption, &BadValues::NoKeyOpensDoorA},
};

/// Numbers that some settings take and these do not.
const std::tuple<Row, std::string> kOutOfRange[] = {
    {{item::kWebRelayType, &BadValues::CardLeavesTheLocalDoorShutAndTheExitButtonOpensIt}, "5"},
    {{item::kRelayContactType[0], &BadValues::DoorCloses}, "2"},
    {{item::kDtmfSingleKey[0], &BadValues::NoKeyOpensDoorA}, "12"},
    {{item::kDtmfCodeOption, &BadValues::NoKeyOpensDoorA}, "64"},
    {{item::kDtmfSingleKey[0], &BadValues::NoKeyOpensDoorA}, "**"},
    {{item::kDtmfSingleKey[0], &BadValues::NoKeyOpensDoorA}, "*5"},
    {{item::kAutoDisarmTime, &BadValues::BreakInAlarmHolds}, "7"},
    {{item::kSecondFactorTimeout, &BadValues::CardAndPinOpen}, "100001"},
    {{item::kDialOutTimeout, &BadValues::DialledNumberRings}, "0"},
    {{item::kDialInTimeout, &BadValues::CallerRings}, "0"},
    {{item::kTamperInput, &BadValues::TamperAlarmRaised}, "4"},
};

TEST_P(BadValues, ReadAsTheDefault) {
    const auto& [row, text] = GetParam();
    (this->*row.works)();
    EXPECT_TRUE(Logged(Format("item %d %d is ", int{row.item.section}, int{row.item.key})))
        << "the log names the bad value";
}

std::string NameOf(const testing::TestParamInfo<BadValues::ParamType>& info) {
    const auto& [row, text] = info.param;
    std::string name = Format("Item%d_%d_", int{row.item.section}, int{row.item.key});
    for (const char character : text.empty() ? std::string_view("Empty") : std::string_view(text)) {
        constexpr std::string_view kMarks = "-+*#", kMarkNames = "mpsh";
        const size_t mark = kMarks.find(character);
        name += std::isalnum(static_cast<unsigned char>(character)) ? character
                : mark != kMarks.npos                               ? kMarkNames[mark]
                                                                    : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryNumberThatWorksADoorOrACall, BadValues,
                         testing::Combine(testing::ValuesIn(kRows),
                                          testing::ValuesIn(BadNumberTexts({"-1", "-2147483648"}))),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(NumbersThatTheSettingDoesNotMean, BadValues, testing::ValuesIn(kOutOfRange), NameOf);

/// A number typed with blanks around it or a sign before it means that number.
using TypedNumbers = BadValues;

TEST_P(TypedNumbers, MeanTheNumber) {
    const auto& [row, text] = GetParam();
    (this->*row.works)();
    EXPECT_FALSE(Logged(Format("item %d %d is ", int{row.item.section}, int{row.item.key})));
}

/// The switches that a typed 1 turns on, and the DTMF key that a typed 5 names.
const std::pair<Row, int> kTypedRows[] = {
    {{item::kInputOpenMode[kRex1], &BadValues::ExitButtonOpens}, 1},
    {{item::kInputOpenMode[kDps1], &BadValues::BreakInAlarmHolds}, 1},
    {{item::kBreakInAlarm[0], &BadValues::BreakInAlarmHolds}, 1},
    {{item::kRobinEnable, &BadValues::RoundRobinCalls}, 1},
    {{item::kDtmfSingleKey[0], &BadValues::KeyFiveOpensDoorA}, 5},
};

std::vector<std::tuple<Row, std::string>> TypedTexts() {
    std::vector<std::tuple<Row, std::string>> texts;
    for (const auto& [row, number] : kTypedRows) {
        for (const char* form : {" %d", "%d ", "+%d", "\t%d\r\n"})
            texts.emplace_back(row, Format(form, number));
    }
    return texts;
}

INSTANTIATE_TEST_SUITE_P(SwitchesAndKeys, TypedNumbers, testing::ValuesIn(TypedTexts()), NameOf);

/// The door settings store the keys "*" and "#" of a single-key code as they look.
const std::tuple<Row, std::string> kKeysAsTheyLook[] = {
    {{item::kDtmfSingleKey[0], &BadValues::StarOpensDoorA}, "*"},
    {{item::kDtmfSingleKey[0], &BadValues::StarOpensDoorA}, " * "},
    {{item::kDtmfSingleKey[0], &BadValues::PoundOpensDoorA}, "#"},
};

INSTANTIATE_TEST_SUITE_P(StarAndPound, TypedNumbers, testing::ValuesIn(kKeysAsTheyLook), NameOf);

}  // namespace
