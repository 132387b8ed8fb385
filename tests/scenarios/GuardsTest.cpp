#include <algorithm>
#include <set>

#include "access/AuthenticationControl.h"
#include "access/Credentials.h"
#include "access/ParkingRestrictionControl.h"
#include "common/items/Access.h"
#include "common/items/Account.h"
#include "common/items/ActionUrl.h"
#include "common/items/ActionUrls.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Controller.h"
#include "common/items/Inputs.h"
#include "common/items/Lifts.h"
#include "common/items/Management.h"
#include "common/items/NumberItems.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/items/Schedules.h"
#include "common/items/WebRelays.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/messages/SipRequests.h"
#include "common/messages/Web.h"
#include "common/records/FloorRequest.h"
#include "common/records/Reader.h"
#include "doors/AlarmControl.h"
#include "doors/InputControl.h"
#include "doors/Inputs.h"
#include "platform/config/Schedules.h"
#include "platform/config/Store.h"
#include "platform/config/Users.h"
#include "platform/device/Rs485.h"
#include "platform/util/Linked.h"
#include "platform/util/Text.h"
#include "readers/CardFormat.h"
#include "schedules/RelaySchedule.h"
#include "schedules/RelayScheduleConversion.h"
#include "support/BadNumbers.h"
#include "support/FakeReader.h"
#include "support/HttpServer.h"
#include "support/SipPeer.h"

// Every number that a door's decision reads declares what a bad stored value does to the door. Whatever an installer
// mistypes, the door opens no more than with the number that the text begins with, nor than with the default; a door
// that must open, for an emergency, opens.

namespace {

/// Every single number item that the build lists as guarding a door.
std::vector<IntItem> GuardingItems() {
    std::vector<IntItem> guards;
    item::VisitNumberItems([&](const auto& items) {
        ForEachItem<IntItem>(items, [&](const IntItem& item) {
            if (item.rule.badText.Guards() != DoorGuard::None)
                guards.push_back(item);
        });
    });
    return guards;
}

template <class Declaration>
std::vector<IntItem> Members(const Declaration& declaration) {
    std::vector<IntItem> members;
    ForEachItem<IntItem>(declaration, [&](const IntItem& item) { members.push_back(item); });
    return members;
}

/// The forwarding switches of every kind and account.
std::vector<IntItem> AccountForwardSwitches() {
    std::vector<IntItem> switches;
    for (const auto& kind : item::kAccountForwardEnable)
        std::ranges::copy(Members(kind), std::back_inserter(switches));
    return switches;
}

struct ByAddress {
    bool operator()(const IntItem& a, const IntItem& b) const {
        return std::pair(a.section, a.key) < std::pair(b.section, b.key);
    }
};

// The inputs of door A's sensor, of exit button 1 and of the first auxiliary input.
constexpr int kDps1 = 0;
constexpr int kRex1 = 1;
constexpr int kAux1 = kFirstAuxInput;
/// An OSDP reader's doors: door A alone.
constexpr int kOsdpDoor1 = 0x80;

class Guards;
using Decision = void (Guards::*)();

/// A declaration, and the decision of door A, reader A or the first auxiliary input that one of its items guards: the
/// first, unless another is named.
struct Row {
    std::vector<IntItem> items;
    Decision decision;
    std::optional<IntItem> probed;

    IntItem Probed() const { return probed.value_or(items.front()); }
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << "item " << row.Probed().section << ' ' << row.Probed().key;
}

class Guards : public CallStation, public testing::WithParamInterface<std::tuple<Row, std::string>> {
protected:
    void SetUp() override {
        CallStation::SetUp();
        AddUser({.id = "P1", .card = "00123456", .pin = "7391", .relays = "1"});
        RestartTimeline();
        Set(Probed(), std::get<std::string>(GetParam()));
    }

    IntItem Probed() const { return std::get<Row>(GetParam()).Probed(); }
    void Set(const IntItem& item, std::string_view text) { DoorStation::Set(TextItem{item.section, item.key}, text); }

    /// Sets what else the decision needs, but never the item under test.
    void Need(const IntItem& item, int value) {
        if (item.section != Probed().section || item.key != Probed().key)
            DoorStation::Set(item, value);
    }

    void StoreCloudUser() {
        const NEW_DOOR_SCHEDULE_T always{.ID = 1, .SourceType = source::kCloud, .Type = AccessScheduleType::Daily};
        ASSERT_EQ(cfg_add_schedules(&always), 0);
        USER_DATA_T* head = nullptr;
        USER_DATA_T& user = ChainBuilder(head).Add({.SourceType = source::kCloud, .ScheduleRelay = "1-1;"});
        const UserList owner(head);
        CopyText(user.PerID, "Ann");
        CopyText(user.Name, "Ann");
        CopyText(ChainBuilder(user.pICKey).Add({.AlwaysValid = 1}).Code, "00654321");
        ASSERT_EQ(cfg_add_doorusers(&user), 0);
    }

public:
    void CardAloneOpensNothing() {
        Swipe('A', "123456");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// As with 4, which admits only cards.
    void PinOpensNothing() {
        EnterPin('A', "7391");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    void PublicPinOpensNothing() {
        DoorStation::Set(item::kPublicPin, "2468");
        Need(item::kPublicPinEnabled, 1);
        Need(item::WiegandRelayEnable(0, 0), 1);
        EnterPin('A', "2468");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// Relay B is interlocked: while door A is open it stays shut.
    void InterlockedDoorStaysShut() {
        Need(item::kRelayInterlock[1], 1);
        Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0);
        Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 1);
        Advance(10s);
        EXPECT_EQ(MovedRelays(), "1");
    }

    /// Door A is interlocked, and its source reads as no reader: a card at reader A opens it no more.
    void InterlockedDoorOpensForNoReader() {
        Need(item::kRelayInterlock[0], 1);
        CardAloneOpensNothing();
    }

    /// Reader A reads a custom format, whose hexadecimal number of this frame, 123456, is a stored card: a bad display
    /// mode reads no number.
    void CustomCardOpensNothing() {
        AddUser({.id = "P3", .card = "123456", .relays = "1"});
        Need(item::kWiegandType[0], static_cast<int>(WiegandType::Custom));
        Need(item::kCustomWiegandBits[0], 26);
        Need(item::kCustomWiegandCardBegin[0], 2);
        Need(item::kCustomWiegandCardEnd[0], 25);
        Swipe('A', "091A2B00");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    void HttpCommandOpensNothing() {
        DoorStation::Set(item::kHttpOpenUser, "api");
        DoorStation::Set(item::kHttpOpenPassword, "secret");
        const std::string query = "action=OpenDoor&UserName=api&Password=secret&DoorNum=1";
        Receive(MSG_W2P_ACTION_URI, 0, 0, query.data(), query.size());
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// The user's door only, although reader A also serves door B.
    void CardOpensOnlyTheUsersDoor() {
        Need(item::WiegandRelayEnable(0, 1), 1);
        Swipe('A', "123456");
        Advance(10s);
        EXPECT_EQ(MovedRelays(), "1");
    }

    void DoorClosesAfterItsHoldTime() {
        Swipe('A', "123456");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(5100ms)));
    }

    void ClosingTheDoorRelocksIt() {
        Need(item::kInputOpenMode[kDps1], 1);
        Need(item::kInputLocalEmergency[kDps1], 0);
        Need(item::kRelayDoorSensor[0], kDps1 + 1);
        Need(item::kRelockWhenDoorClosed[0], 1);
        Swipe('A', "123456");
        Advance(1s);
        SetInput(kDps1 + 1, 0);
        SetInput(kDps1 + 1, 1);
        Advance(10s);
        const std::vector<LevelChange> timeline = RelayTimeline(1);
        ASSERT_THAT(timeline, SizeIs(2));
        EXPECT_LT(timeline[1].at, 2s);
    }

    /// The shortest time that is not for good.
    void DoorClosesWithinASecond() {
        Swipe('A', "123456");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(1100ms)));
    }

    /// Door A's interlock sensor shows it open, so that door B, interlocked with it, stays shut.
    void InterlockSensorKeepsTheOtherDoorShut() {
        Need(item::kRelayInterlock[0], 1);
        Need(item::kRelayInterlock[1], 1);
        Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 1);
        Advance(10s);
        EXPECT_EQ(MovedRelays(), "");
    }

    /// In an answered call from a caller that the device does not know.
    void NoKeyOpensDoorA() {
        AnswerCallFrom("201");
        for (int key = 0; key <= kDtmfPound; ++key)
            Receive(MSG_CTRL_DTMF_RECEIVED, key);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    void CardStopsNoHold() { EXPECT_FALSE(GetAuthenticationControl()->IsCardKeepActiveEnabled(0)); }

    void OsdpReaderServesNoDoor() {
        Need(item::kOsdpAddress[0], 1);
        EXPECT_EQ(DoorsOfReader(OsdpReader(0, 1)), "");
    }

    /// A reader on port B that speaks only plain OSDP is not heard, since anybody can write to the wire: the card that
    /// it reports, Bob's, opens nothing.
    void PlainOsdpReaderIsNotHeard() {
        constexpr int kPort = 1;
        constexpr int kAddress = 5;
        FakeReader plain(kAddress, false);
        FakeBus bus{{&plain}};
        board::AttachRs485(kPort, bus.Device());
        bus.Start();
        DoorStation::Set(item::kOsdpAddress[kPort * kOsdpReadersPerPort], kAddress);
        DoorStation::Set(item::kOsdpDoorMask[kPort * kOsdpReadersPerPort], kOsdpDoor1);
        DoorStation::Set(item::kReaderPortMode[kPort], 1);
        AddUser({.id = "P2", .name = "Bob", .card = "123456", .relays = "1"});
        Advance(8s);
        plain.PresentCard("12345680", 26);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
        DoorStation::Set(item::kReaderPortMode[kPort], 0);  // The port lets go of the bus before the bus goes.
    }

    void ScheduleHoldsNoDoor() {
        EXPECT_FALSE(GetRelayScheduleInstance()->GetRelayScheduleEnable(0));
        EXPECT_FALSE(GetRelayScheduleInstance()->GetCloudRelayScheduleEnable(0));
    }

    /// The platform is asked whether the card of one of its users may pass, and the door stays shut without its answer.
    void PlatformDecides() {
        Need(item::kConnectMode, kConnectCloud);
        Need(item::kServerAntiPassback[0], 1);
        StoreCloudUser();
        Swipe('A', "654321");
        Advance(1s);
        EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_REQUEST_ANTIPASSBACK), SizeIs(1));
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// The cloud is asked whether a car of one of its users may park.
    void CloudDecidesOnParking() {
        Need(item::kConnectMode, kConnectCloud);
        Need(item::kParkingRestriction, 1);
        const USER_DATA_T user{.SourceType = source::kCloud};
        EXPECT_EQ(CParkingRestrictionControl::GetInstance()->OnCheckParkingRestrict(user, "AB123", WiegandReader(0)),
                  PARKING_RESTRICTION_RESULT::Pending);
    }

    /// Door A opens only when the platform lets it, and stays shut without its answer.
    void PlatformInterlocksTheDoor() {
        Need(item::kConnectMode, kConnectFerd);
        DoorStation::Set(item::kServerInterlockRelays, "RelayA");
        Swipe('A', "123456");
        Advance(1s);
        EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_REQUEST_INTERLOCK), SizeIs(1));
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// The first auxiliary input, set to unlock door A in an emergency, is triggered: a bad text is no emergency, and
    /// unlocks nothing.
    void NoEmergencyUnlocksTheDoor() {
        DoorStation::Set(item::kLocalEmergencyRelays, "1");
        Need(item::kInputOpenMode[kAux1], 1);
        Need(item::kInputLocalEmergency[kAux1], 1);
        Need(item::kLocalEmergencyAction, 1);
        SetInput(kAux1 + 1, 0);
        Advance(10min);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// Door A's sensor shows its door open, so that door B, interlocked with it, stays shut.
    void SensorKeepsTheInterlockedDoorShut() {
        Need(item::kInputOpenMode[kDps1], 1);
        Need(item::kInputLocalEmergency[kDps1], 0);
        Need(item::kRelayInterlockSensor[0], kDps1 + 1);
        Need(item::kRelayInterlock[0], 1);
        Need(item::kRelayInterlock[1], 1);
        Need(item::kInputTriggerLevel[kDps1], 1);
        Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 1);
        Advance(10s);
        EXPECT_EQ(MovedRelays(), "");
    }

    /// The first auxiliary input opens door A once it has been triggered for its delay: within three seconds, it opens
    /// nothing.
    void AuxInputOpensNothingAtOnce() {
        Need(item::kInputOpenMode[kAux1], 1);
        Need(item::kInputLocalEmergency[kAux1], 0);
        Need(item::kInputOpenRelay[kAux1], 1);
        Need(item::kSensorOpenTimeout[SensorIndex(kAux1)], 1);
        SetInput(kAux1 + 1, 0);
        Advance(3s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// The caller hides their number; answered, the call would take the key that opens door A.
    void AnonymousCallerOpensNothing() {
        CALL_DATA call = sip.NewCall("201");
        call.flags |= kCallFlagAnonymous;
        Answer(call);
        Receive(MSG_CTRL_DTMF_RECEIVED, 0);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// A direct-IP caller whom the white list does not name.
    void UnlistedDirectIpCallerOpensNothing() {
        Answer(sip.NewCall("192.0.2.9", kDirectIpAccount));
        Receive(MSG_CTRL_DTMF_RECEIVED, 0);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// A caller whom the device would answer by itself at once, and who could then key door A's code: within four
    /// seconds nobody answers, and `forwardsPerAccount` says whose forwarding, given a number to go to, decides.
    void CallerIsNotAnsweredAtOnceWith(int forwardsPerAccount) {
        for (const item::ForwardItems& kind : {item::kAlwaysForward, item::kBusyForward, item::kNoAnswerForward}) {
            DoorStation::Set(TextItem{section::kForward, kind.wholePhone[1]}, "200");
            DoorStation::Set(TextItem{0, kind.account[1]}, "200");
        }
        Need(item::kForwardPerAccount, forwardsPerAccount);
        Need(item::kAccountAutoAnswer[0], 1);
        Need(item::kAutoAnswerDelay, 0);
        sip.Register();
        sip.CallFrom("201");
        Advance(4s);
        EXPECT_THAT(sip.Requests(MSG_P2S_ANSWER), IsEmpty());
    }
    void CallerIsNotAnsweredAtOnce() { CallerIsNotAnsweredAtOnceWith(0); }
    void CallerForwardedByTheAccountIsNotAnsweredAtOnce() { CallerIsNotAnsweredAtOnceWith(1); }

    /// In an answered call, the caller's key opens door A; a second time, after the door has closed again, it opens
    /// nothing, since the call has been ended after the opening.
    void SecondKeyOpensNothing() {
        const int call = AnswerCallFrom("201");
        Receive(MSG_CTRL_DTMF_RECEIVED, 0);
        Advance(6s);
        Receive(MSG_CTRL_DTMF_RECEIVED, 0);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(5100ms)));
        EXPECT_THAT(sip.HungUp(), testing::Contains(call));
    }

    /// An answered call, in which the caller may key door A's code, is ended after the five minutes of the default.
    void CallEndsAfterFiveMinutes() {
        const int call = AnswerCallFrom("201");
        Advance(5min + 10s);
        EXPECT_THAT(sip.HungUp(), testing::Contains(call));
    }

    // Inputs, reader decoding and converted schedules.

    /// Door A's sensor, switched on and bound to door A, opens nothing as the door opens.
    void SensorOpensNoDoor() {
        Need(item::kInputOpenMode[kDps1], 1);
        Need(item::kInputLocalEmergency[kDps1], 0);
        Need(item::kInputOpenRelay[kDps1], 1);
        SetInput(kDps1 + 1, 0);
        Advance(10s);
        EXPECT_EQ(MovedRelays(), "");
    }

    /// The input is triggered, with the local emergency set to unlock door A: it unlocks nothing.
    void InputStartsNoEmergency(int input) {
        DoorStation::Set(item::kLocalEmergencyRelays, "1");
        Need(item::kInputOpenMode[input], 1);
        Need(item::kInputLocalEmergency[input], 1);
        Need(item::kLocalEmergencyAction, 1);
        SetInput(input + 1, 0);
        Advance(10s);
        EXPECT_EQ(MovedRelays(), "");
    }
    void SensorStartsNoEmergency() { InputStartsNoEmergency(kDps1); }
    void AuxInputStartsNoEmergency() { InputStartsNoEmergency(kAux1); }

    /// Exit button 1 is pressed; it is switched on and opens door A, unless the item under test says otherwise.
    void PressExitButton() {
        Need(item::kInputOpenMode[kRex1], 1);
        Need(item::kInputLocalEmergency[kRex1], 0);
        Need(item::kInputOpenRelay[kRex1], 1);
        SetInput(kRex1 + 1, 0);
        SetInput(kRex1 + 1, 1);
        Advance(10s);
    }

    /// Exit button 1 opens no door, whatever is wired to it.
    void ExitButtonOpensNoDoor() {
        PressExitButton();
        EXPECT_EQ(MovedRelays(), "");
    }

    /// Exit button 1 opens door A, and nothing that the button closes shuts it again: nobody is shut in.
    void ExitButtonOpensDoorA() {
        PressExitButton();
        EXPECT_EQ(MovedRelays(), "1");
    }

    /// The first auxiliary input, set up for an emergency, unlocks door A: no tamper switch takes it over.
    void EmergencyInputUnlocksTheDoor() {
        DoorStation::Set(item::kLocalEmergencyRelays, "1");
        Need(item::kInputOpenMode[kAux1], 1);
        Need(item::kInputLocalEmergency[kAux1], 1);
        Need(item::kLocalEmergencyAction, 1);
        Need(item::kTamperInput, 0);
        SetInput(kAux1 + 1, 0);
        Advance(10s);
        EXPECT_EQ(MovedRelays(), "1");
    }

    /// Door A's sensor, left open past its delay, opened door A for thirty seconds: as it shuts, door A locks.
    void ShuttingTheSensorsDoorClosesTheRelayThatItOpened() {
        Need(item::kInputOpenMode[kDps1], 1);
        Need(item::kInputLocalEmergency[kDps1], 0);
        Need(item::kSensorOpenTimeout[0], 1);
        Need(item::kInputDelay[kDps1], 2);
        Need(item::kInputOpenRelay[kDps1], 1);
        Need(item::kRelayHoldTime[0], 30);
        SetInput(kDps1 + 1, 0);
        Advance(3s);
        SetInput(kDps1 + 1, 1);
        Advance(1s);
        const std::vector<LevelChange> timeline = RelayTimeline(1);
        ASSERT_THAT(timeline, SizeIs(2)) << "door A opened after the delay";
        EXPECT_LT(timeline[1].at, 4s);
    }

    /// Reader A reads the custom format of `CustomCardOpensNothing`, with a parity check over the 13 bits of a mask,
    /// and a frame whose parity is wrong there, but whose card number, 123456, is a stored card.
    void FrameOfBadParityOpensNothing(const IntItem& check, const TextItem& mask, std::string_view bits,
                                      std::string_view frame) {
        AddUser({.id = "P3", .card = "123456", .relays = "1"});
        Need(item::kWiegandType[0], static_cast<int>(WiegandType::Custom));
        Need(item::kCustomWiegandBits[0], 26);
        Need(item::kCustomWiegandCardBegin[0], 2);
        Need(item::kCustomWiegandCardEnd[0], 25);
        Need(check, 1);
        DoorStation::Set(mask, bits);
        Swipe('A', frame);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }
    void FrameOfBadEvenParityOpensNothing() {
        FrameOfBadParityOpensNothing(item::kCustomWiegandEvenCheck[0], item::kCustomWiegandEvenMask[0], "1111111111111",
                                     "891A2B00");
    }
    void FrameOfBadOddParityOpensNothing() {
        FrameOfBadParityOpensNothing(item::kCustomWiegandOddCheck[0], item::kCustomWiegandOddMask[0],
                                     "00000000000001111111111111", "091A2B40");
    }

    /// Door A's relay schedule holds all day, and is converted to a door schedule as after an upgrade.
    void ConvertTheRelayScheduleOfDoorA() {
        ASSERT_EQ(ConfigStore().Write([](Database& db) { db.Run("DELETE FROM door_schedule_conversion"); }), 0);
        ASSERT_TRUE(
            TransOldData({{.doorId = 1, .schedules = {{.type = AccessScheduleType::Daily, .times = "00:00-23:59"}}}}));
        Receive(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
        Advance(2s);
    }

    void ConvertedScheduleWaitsForTheFirstCard() {
        ConvertTheRelayScheduleOfDoorA();
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// The caretaker, who may start and end door A's schedules, ends its converted hold.
    void CaretakersCardEndsTheConvertedHold() {
        USER_DATA_T* head = nullptr;
        USER_DATA_T& caretaker = ChainBuilder(head).Add({.SourceType = source::kLocal, .ScheduleRelay = "1001-1;"});
        const UserList owner(head);
        CopyText(caretaker.PerID, "P7");
        CopyText(caretaker.Name, "Cy");
        CopyText(caretaker.DoorScheduleActivation, "1");
        CopyText(ChainBuilder(caretaker.pICKey).Add({.AlwaysValid = 1}).Code, "00765432");
        ASSERT_EQ(cfg_add_doorusers(&caretaker), 0);
        ConvertTheRelayScheduleOfDoorA();
        ASSERT_THAT(RelayTimeline(1), SizeIs(1)) << "the schedule holds door A open";
        Swipe('A', "765432");
        Advance(2s);
        EXPECT_THAT(RelayTimeline(1), SizeIs(2));
    }

    /// Reader A shows the facility code and the card number, 018 and 13398: a stored card number alone opens nothing.
    void CardOfAnyFacilityOpensNothing() {
        AddUser({.id = "P3", .card = "13398", .relays = "1"});
        Need(item::kCardDisplayMode[0], static_cast<int>(CardDisplayMode::FacilityAndCard));
        CardAloneOpensNothing();
    }

    /// Card and PIN are both needed, and the PIN comes seven seconds after the card.
    void LatePinOpensNothing() {
        Need(item::kTwoFactorMode, kCardAndPin);
        Swipe('A', "123456");
        Advance(7s);
        EnterPin('A', "7391");
        Advance(10s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());
    }

    /// Door A's sensor shows it open while it is locked.
    void BreakInRaisesTheAlarm() {
        Need(item::kInputOpenMode[kDps1], 1);
        Need(item::kInputLocalEmergency[kDps1], 0);
        Need(item::kRelayDoorSensor[0], kDps1 + 1);
        SetInput(kDps1 + 1, 0);
        Advance(1s);
        EXPECT_FALSE(GetAlarmControl()->CheckAlarmEventMapIsEmpty());
    }

    /// The first reader of port A is to serve door A, and a bad address names no reader.
    void OsdpReaderAtTheAddressServesNoDoor() {
        Need(item::kOsdpDoorMask[0], kOsdpDoor1);
        EXPECT_EQ(DoorsOfReader(OsdpReader(0, 1)), "");
    }

    /// Door A's sensor shows it open for longer than its delay, a second.
    void DoorLeftOpenRaisesTheAlert() {
        Need(item::kInputOpenMode[kDps1], 1);
        Need(item::kInputLocalEmergency[kDps1], 0);
        Need(item::kSensorOpenTimeout[0], 1);
        Need(item::kInputDelay[kDps1], 1);
        SetInput(kDps1 + 1, 0);
        Advance(2s);
        EXPECT_TRUE(GetInputControl()->GetTimeAlertTriggered(kDps1));
    }

    /// The lift's lowest floor is -1, and the ground floors lie between it and floor 1. It is asked for floor 1, then
    /// for every floor: a bad count of ground floors releases floor 1 or none, never another floor.
    void LiftReleasesNoOtherFloor() {
        HttpServer lift;
        Need(item::kLiftType, kLiftTypeLX70);
        DoorStation::Set(item::kFirstLiftAddresses, "127.0.0.1");
        Need(item::kFirstLiftPort, lift.Port());
        DoorStation::Set(item::kLiftActionUrls[0], "/$floor");
        DoorStation::Set(item::kLiftActionUrls[1], "/all/$floor");
        Need(item::kActionUrlEnable, 1);
        DoorStation::Set(item::kLowestFloorLabel, "-1");
        for (const char* floors : {"1", "129"}) {
            FLOOR_CTRL_DATA_T request{};
            CopyText(request.Floors, floors);
            PostToLoop(MSG_CTRL_DOORPHONE_SEND_LIFT_DATA, 0, 0, request);
        }
        EXPECT_EQ(lift.WaitForRequests(1).front().target, "/all/128");
    }

    /// The lift is asked for floor 2; with its type or its port bad it is asked for nothing.
    void LiftIsAskedForNoFloor() {
        HttpServer lift;
        Need(item::kLiftType, kLiftTypeLX70);
        DoorStation::Set(item::kFirstLiftAddresses, "127.0.0.1");
        Need(item::kFirstLiftPort, lift.Port());
        DoorStation::Set(item::kLiftActionUrls[0], "/$floor");
        Need(item::kActionUrlEnable, 1);
        FLOOR_CTRL_DATA_T request{};
        CopyText(request.Floors, "2");
        PostToLoop(MSG_CTRL_DOORPHONE_SEND_LIFT_DATA, 0, 0, request);
        Advance(2s);
        AwaitOutsideCalls();
        EXPECT_THAT(lift.Requests(), IsEmpty());
    }

    void OutputEOpensNothing() {
        Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, kDoorRelayCount);
        Advance(10s);
        EXPECT_THAT(RelayTimeline(kDoorRelayCount + 1), IsEmpty());
    }
};

const Row kRows[] = {
    {Members(item::kTwoFactorMode), &Guards::CardAloneOpensNothing},
    {Members(item::kRelayLockDown), &Guards::CardAloneOpensNothing},
    {Members(item::kRelayUnlockTypes), &Guards::PinOpensNothing},
    {Members(item::kPublicPinEnabled), &Guards::PublicPinOpensNothing},
    {Members(item::kWiegandRelayEnable), &Guards::PublicPinOpensNothing},
    {Members(item::kRelayInterlock), &Guards::InterlockedDoorStaysShut},
    {Members(item::kRelayInterlockSensor), &Guards::InterlockSensorKeepsTheOtherDoorShut},
    {Members(item::kRelayInterlockSource), &Guards::InterlockedDoorOpensForNoReader},
    {Members(item::kWiegandAntiPassbackMode), &Guards::CardAloneOpensNothing},
    {Members(item::kCardDisplayMode), &Guards::CardAloneOpensNothing},
    {Members(item::kCustomWiegandDisplayMode), &Guards::CustomCardOpensNothing},
    {Members(item::kAdminCardMode), &Guards::CardAloneOpensNothing},
    {Members(item::kWebRelayType), &Guards::CardAloneOpensNothing},
    {Members(item::kRelayHoldTime), &Guards::DoorClosesWithinASecond},
    {Members(item::kHttpOpenEnabled), &Guards::HttpCommandOpensNothing},
    {Members(item::kReaderDoorMode), &Guards::CardOpensOnlyTheUsersDoor},
    {Members(item::kRelayMode), &Guards::DoorClosesAfterItsHoldTime},
    {Members(item::kRelockWhenDoorClosed), &Guards::ClosingTheDoorRelocksIt},
    {Members(item::kRelayDoorSensor), &Guards::ClosingTheDoorRelocksIt},
    {Members(item::kRelayContactType), &Guards::DoorClosesAfterItsHoldTime},
    {Members(item::kDtmfSingleKey), &Guards::NoKeyOpensDoorA},
    {Members(item::kDtmfCodeOption), &Guards::NoKeyOpensDoorA},
    {Members(item::kDtmfWhiteList), &Guards::NoKeyOpensDoorA},
    {Members(item::kCardKeepActive), &Guards::CardStopsNoHold},
    {Members(item::kOsdpDoorMask), &Guards::OsdpReaderServesNoDoor},
    {Members(item::kOsdpSecureChannel), &Guards::PlainOsdpReaderIsNotHeard, item::kOsdpSecureChannel[1]},
    {Members(item::kLocalRelayScheduleEnabled), &Guards::ScheduleHoldsNoDoor},
    {Members(item::kCloudRelayScheduleEnabled), &Guards::ScheduleHoldsNoDoor},
    {Members(item::kServerAntiPassback), &Guards::PlatformDecides},
    {Members(item::kParkingRestriction), &Guards::CloudDecidesOnParking},
    {Members(item::kConnectMode), &Guards::PlatformDecides},
    {Members(item::kConnectMode), &Guards::CloudDecidesOnParking},
    {Members(item::kConnectMode), &Guards::PlatformInterlocksTheDoor},
    {Members(item::kInputLocalEmergency), &Guards::NoEmergencyUnlocksTheDoor, item::kInputLocalEmergency[kAux1]},
    {Members(item::kLocalEmergencyAction), &Guards::NoEmergencyUnlocksTheDoor},
    {Members(item::kTamperAlarm), &Guards::EmergencyInputUnlocksTheDoor},
    {Members(item::kRejectAnonymous), &Guards::AnonymousCallerOpensNothing},
    {Members(item::kSipHackingProtection), &Guards::UnlistedDirectIpCallerOpensNothing},
    {Members(item::kAccountAutoAnswer), &Guards::CallerIsNotAnsweredAtOnce},
    {Members(item::kAutoAnswerDelay), &Guards::CallerIsNotAnsweredAtOnce},
    {Members(item::kDndEnable), &Guards::CallerIsNotAnsweredAtOnce},
    {Members(item::kForwardEnable), &Guards::CallerIsNotAnsweredAtOnce},
    {AccountForwardSwitches(), &Guards::CallerForwardedByTheAccountIsNotAnsweredAtOnce},
    {Members(item::kHangUpAfterOpenDelay), &Guards::SecondKeyOpensNothing},
    {Members(item::kMaxCallMinutes), &Guards::CallEndsAfterFiveMinutes},
    // Inputs, reader decoding and converted schedules.
    {Members(item::kInputOpenMode), &Guards::ClosingTheDoorRelocksIt},
    {Members(item::kInputOpenMode), &Guards::SensorOpensNoDoor},
    {Members(item::kInputOpenMode), &Guards::SensorStartsNoEmergency},
    {Members(item::kInputOpenMode), &Guards::AuxInputStartsNoEmergency, item::kInputOpenMode[kAux1]},
    {Members(item::kInputOpenMode), &Guards::ExitButtonOpensNoDoor, item::kInputOpenMode[kRex1]},
    {Members(item::kInputOpenRelay), &Guards::SensorOpensNoDoor},
    {Members(item::kInputOpenRelay), &Guards::ExitButtonOpensNoDoor, item::kInputOpenRelay[kRex1]},
    {Members(item::kInputCloseRelay), &Guards::ExitButtonOpensDoorA, item::kInputCloseRelay[kRex1]},
    {Members(item::kInputTriggerLevel), &Guards::SensorKeepsTheInterlockedDoorShut},
    {Members(item::kInputTriggerLevel), &Guards::ExitButtonOpensNoDoor, item::kInputTriggerLevel[kRex1]},
    {Members(item::kSensorCloseAtRestore), &Guards::ShuttingTheSensorsDoorClosesTheRelayThatItOpened},
    {Members(item::kWiegandType), &Guards::CardAloneOpensNothing},
    {Members(item::kWiegandReverseOrder), &Guards::CardAloneOpensNothing},
    {Members(item::kCustomWiegandEvenCheck), &Guards::FrameOfBadEvenParityOpensNothing},
    {Members(item::kCustomWiegandOddCheck), &Guards::FrameOfBadOddParityOpensNothing},
    {Members(item::kRelayScheduleActivation), &Guards::ConvertedScheduleWaitsForTheFirstCard},
    {Members(item::kRelayScheduleTermination), &Guards::CaretakersCardEndsTheConvertedHold},
    // How a reader reads a card, which reader an address names, how long a second factor may take, whether an output
    // works at all, whether a door that is forced or left open raises its alarm, and which floor a lift releases.
    {Members(item::kWiegandIgnoreFacilityCode), &Guards::CardOfAnyFacilityOpensNothing},
    {Members(item::kCustomWiegandBits), &Guards::CustomCardOpensNothing},
    {Members(item::kCustomWiegandCardBegin), &Guards::CustomCardOpensNothing},
    {Members(item::kCustomWiegandCardEnd), &Guards::CustomCardOpensNothing},
    {Members(item::kSecondFactorTimeout), &Guards::LatePinOpensNothing},
    {Members(item::kOsdpAddress), &Guards::OsdpReaderAtTheAddressServesNoDoor},
    {Members(item::kOutputUsage), &Guards::OutputEOpensNothing},
    {Members(item::kBreakInAlarm), &Guards::BreakInRaisesTheAlarm},
    {Members(item::kSensorOpenTimeout), &Guards::DoorLeftOpenRaisesTheAlert},
    {Members(item::kInputDelay), &Guards::AuxInputOpensNothingAtOnce, item::kInputDelay[kAux1]},
    {Members(item::kInputDelay), &Guards::ExitButtonOpensNoDoor, item::kInputDelay[kRex1]},
    {Members(item::kInputDelay), &Guards::DoorLeftOpenRaisesTheAlert, item::kInputDelay[kDps1]},
    {Members(item::kRelayOpenDelay), &Guards::CardAloneOpensNothing},
    {Members(item::kGroundFloorCount), &Guards::LiftReleasesNoOtherFloor},
    {Members(item::kLiftType), &Guards::LiftIsAskedForNoFloor},
    {Members(item::kFirstLiftPort), &Guards::LiftIsAskedForNoFloor},
};

TEST_P(Guards, ABadValueKeepsTheDecision) {
    const auto& [row, text] = GetParam();
    (this->*row.decision)();
    EXPECT_TRUE(Logged(Format("item %d %d is ", int{Probed().section}, int{Probed().key})))
        << "the log names the bad value";
}

/// 1 for the first row that checks its item, 2 for the next decision of that item, and so on.
int DecisionOfItem(const Row& row) {
    int decision = 0;
    for (const Row& other : kRows) {
        if (other.Probed().section == row.Probed().section && other.Probed().key == row.Probed().key) {
            ++decision;
            if (other.decision == row.decision)
                break;
        }
    }
    return decision;
}

std::string NameOf(const testing::TestParamInfo<Guards::ParamType>& info) {
    const auto& [row, text] = info.param;
    std::string name = Format("Item%d_%d_", int{row.Probed().section}, int{row.Probed().key});
    if (const int decision = DecisionOfItem(row); decision > 1)
        name += Format("%d_", decision);
    for (const char character : text.empty() ? std::string_view("Empty") : std::string_view(text)) {
        constexpr std::string_view kMarks = "-+;", kMarkNames = "mps";
        const size_t mark = kMarks.find(character);
        name += std::isalnum(static_cast<unsigned char>(character)) ? character
                : mark != kMarks.npos                               ? kMarkNames[mark]
                                                                    : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryGuard, Guards,
                         testing::Combine(testing::ValuesIn(kRows), testing::ValuesIn(BadNumberTexts())), NameOf);

using GuardList = Platform;

/// A new guarding item needs a row above, with the decision that it guards.
TEST_F(GuardList, EveryGuardingItemHasItsDecisionChecked) {
    std::set<IntItem, ByAddress> checked;
    for (const Row& row : kRows)
        checked.insert(row.items.begin(), row.items.end());
    for (const IntItem& guard : GuardingItems())
        EXPECT_TRUE(checked.contains(guard)) << "item " << guard.section << ' ' << guard.key;
    EXPECT_EQ(checked.size(), GuardingItems().size()) << "a row names an item that guards nothing";
}

/// Every item of a list reads each bad text as its safe value, as the first item does in the decisions above.
TEST_F(GuardList, EveryGuardingItemReadsEveryBadTextAsItsSafeValue) {
    DeclareNumberItems();
    for (const IntItem& guard : GuardingItems()) {
        for (const std::string& text : BadNumberTexts()) {
            SCOPED_TRACE(Format("item %d %d \"%s\"", int{guard.section}, int{guard.key}, text.c_str()));
            cfg_set_string(int{guard.section}, int{guard.key}, text);
            EXPECT_EQ(guard.Get(), guard.rule.badText.Safe());
            const std::optional<IntInEffect> shown = cfg_int_in_effect(guard.section, guard.key);
            ASSERT_TRUE(shown);
            EXPECT_TRUE(shown->isSafe);
        }
    }
}

}  // namespace
