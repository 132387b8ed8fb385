/*
 * Sends a station the requests by which the platform, an app or the web server opens, holds, locks
 * and releases doors, then checks the relays that moved, the activities, the history and the
 * answers. Payload lays out a message by byte offset, so Text(40, "02") writes a field that starts
 * at byte 40. Settings and users are stored first, because a request is judged by what is in force
 * when it arrives. Remote control, apps and the web server count relays from 0; temporary keys,
 * emergencies, lockdowns and all the results count from 1.
 */
#include "ManagedStation.h"
#include "common/Message.h"
#include "common/items/Access.h"
#include "common/items/ActionUrls.h"
#include "common/items/Lifts.h"
#include "common/items/Management.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/messages/Door.h"
#include "common/messages/Web.h"
#include "common/records/FloorRequest.h"
#include "management/DclientControl.h"
#include "platform/config/Schedules.h"
#include "support/HttpServer.h"

namespace {

void AddHolidayToday() {
    // Begin and End are the same day, the one on which the tests' clock stands.
    const HOLIDAY_DATA_T holiday{.Begin = "2024-01-15", .End = "2024-01-15", .SourceType = source::kCloud};
    ASSERT_EQ(cfg_add_holiday(&holiday), 0);
}

/// A lift on IP that releases the floors at this server, stored for the next start to take up.
void ReleaseFloorsAt(const HttpServer& lift) {
    item::kFirstLiftAddresses.Set("127.0.0.1");
    item::kFirstLiftPort.Set(lift.Port());
    item::kLiftActionUrls[0].Set("/release?floor=$floor");
    item::kLiftType.Set(kLiftTypeLX70);
    item::kActionUrlEnable.Set(1);
    SaveSection(section::kDoor);
    SaveSection(section::kFeatures);
}

TEST_F(ManagedStation, RemoteControlOpensOneRelayAndRecordsOnlyWhatOpened) {
    const auto command = [&](const char* name, const char* relay) {
        Send(MSG_D2P_REMOTE_CONTROL, Payload(288).Text(0, "Desk").Text(32, relay).Text(256, name));
    };
    // An empty relay counts as 0 and opens relay 1, and "2" opens relay 3. The next two name no
    // relay and Reboot is no door command, so these three leave neither an activity nor a history
    // line.
    command("OpenDoor", "");
    command("OpenDoor", "2");
    command("OpenDoor", "8");
    command("OpenDoor", "-1");
    command("Reboot", "1");

    EXPECT_THAT(Activities(), ElementsAre("5 0  0", "5 0  0"));
    EXPECT_THAT(History(), ElementsAre("8 1 Desk OpenDoor 1", "8 1 Desk OpenDoor 3"));
    EXPECT_EQ(MovedRelays(), "13");
}

TEST_F(ManagedStation, RemoteControlRecordsADoorThatTheInterlockOrALockdownKeptShutAsRefused) {
    // Relays 1 and 2 share an interlock: while the first is open the second is refused, with
    // reason 21. Relay 3 is locked down, which gives reason 6.
    item::kRelayInterlock[0].Set(1);
    item::kRelayInterlock[1].Set(1);
    Set(item::kRelayLockDown[2], 1);
    for (const char* relay : {"0", "1", "2"})
        Send(MSG_D2P_REMOTE_CONTROL, Payload(288).Text(0, "Desk").Text(32, relay).Text(256, "OpenDoor"));
    EXPECT_THAT(Activities(), ElementsAre("5 0  0", "5 1  21", "5 2  6"));
    EXPECT_THAT(History(), ElementsAre("8 1 Desk OpenDoor 1", "8 0 Desk OpenDoor 2", "8 0 Desk OpenDoor 3"));
    EXPECT_EQ(MovedRelays(), "1");
}

// One request by an app and all that must follow from it. In status, '1' is a door that opened,
// '0' one that was refused and '-' one that was not asked for or is not the user's. An activity
// reads type, result (0 for success), relays and reason. An empty opened also means that the
// answer reports failure.
struct AppCase {
    const char* name;
    std::function<void(USER_DATA_T& ann)> prepare;
    const char* person;
    const char* relays;
    const char* status;
    const char* opened;
    const char* activity;
    int allDoors = 0;
};

// The station's own reader now belongs to door 2, so a request for door 1 is refused unless it
// carries the all-doors flag.
void MapOwnReaderToDoor2(USER_DATA_T& /*ann*/) {
    item::kDoorEntryReaders[1].Set("Internal");
}

// In "9x1" the 9 and the x name no relay, which leaves 1 and so relay 2. A person whom the station
// does not know is not held to any user's relays. With one of two doors locked down the request
// still succeeds, but its activity names the locked relay 1 and reason 6, although it was relay 2
// that opened.
const AppCase kAppCases[] = {
    {"Allowed", nullptr, "P1", "02", "1-1-", "13", "5 0 13 0"},
    {"NotHerDoor", nullptr, "P1", "3", "----", "", "5 1 12345678 1"},
    {"OutputIsNoDoor", nullptr, "P1", "5", "----", "", "5 1 6 0"},
    {"OddCharactersAreSkipped", nullptr, "P1", "9x1", "-1--", "2", "5 0 2 0"},
    {"StrangerGetsAnyDoor", nullptr, "P9", "3", "---1", "4", "5 0 4 0"},
    {"Holiday", [](auto&) { AddHolidayToday(); }, "P1", "02", "0-0-", "", "5 1 12345678 2"},
    {"OffSchedule", [](auto& ann) { CopyText(ann.ScheduleRelay, "1002-123"); }, "P1", "0", "0---", "",
     "5 1 12345678 3"},
    {"Expired",
     [](auto& ann) {
         // Both dates lie before the day of the tests' clock, so the user has expired, which is
         // reason 22.
         CopyText(ann.ValidTimeStart, "2020-01-01 00:00:00");
         CopyText(ann.ValidTimeEnd, "2021-01-01 00:00:00");
     },
     "P1", "0", "0---", "", "5 1 12345678 22"},
    {"OneDoorLockedDown", [](auto&) { item::kRelayLockDown[0].Set(1); }, "P1", "01", "01--", "2", "5 0 1 6"},
    {"PassesLockdown",
     [](auto& ann) {
         item::kRelayLockDown[0].Set(1);
         ann.LockDownByPass = 1;
     },
     "P1", "0", "1---", "1", "5 0 1 0"},
    {"NotTheReadersDoor", MapOwnReaderToDoor2, "P1", "0", "0---", "", "5 1 1 0"},
    {"AllDoorsFlag", MapOwnReaderToDoor2, "P1", "0", "1---", "1", "5 0 1 0", 1},
};

class AppRequest : public ManagedStation, public testing::WithParamInterface<AppCase> {};

TEST_P(AppRequest, IsJudgedLikeACardAndAnswered) {
    const AppCase& expected = GetParam();
    // The schedule's number stands before the dash and the relays that it covers after it. Ann
    // thus has relays 1 to 3, and a request for "3", which is relay 4, is not hers to make. With
    // 1002 in place of 1001 her own relays are refused as well.
    USER_DATA_T ann{.PerID = "P1", .Name = "Ann", .SourceType = source::kLocal, .ScheduleRelay = "1001-123"};
    // Runs before Ann is stored, since some cases change her record.
    if (expected.prepare)
        expected.prepare(ann);
    ASSERT_EQ(cfg_add_doorusers(&ann), 0);
    Announce();

    Send(MSG_D2P_REQUEST_APP_OPEN_DOOR,
         Payload(316).Int(4, expected.allDoors).Text(8, expected.person).Text(40, expected.relays), 0, 77);
    const auto answers = Told(MSG_P2D_APP_OPEN_DOOR_RESULT);
    ASSERT_THAT(answers, SizeIs(1));
    // The request's lParam has to come back unchanged, so that the answer can be matched to it.
    EXPECT_EQ(answers[0].lParam, 77U);
    EXPECT_EQ(answers[0].IntAt(0), *expected.opened ? 1 : 0);
    EXPECT_EQ(answers[0].TextAt(40), expected.status);
    EXPECT_THAT(Activities(), ElementsAre(expected.activity));
    EXPECT_EQ(MovedRelays(), expected.opened);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppRequest, testing::ValuesIn(kAppCases), [](auto& test) { return test.param.name; });

TEST_F(ManagedStation, AppRequestFindsItsUserByAccountAndRecordsTheRelayNumbers) {
    AddUser({.id = "ACC", .name = "Ann", .relays = "13"});
    // No user has the id P1 here; the account at offset 284 is what leads to Ann.
    Send(MSG_D2P_REQUEST_APP_OPEN_DOOR, Payload(316).Text(8, "P1").Text(40, "02").Text(284, "ACC"));
    EXPECT_THAT(History(), ElementsAre("10 1 Ann -- 13"));
}

TEST_F(ManagedStation, AppRequestRecordsTheDoorsThatOpenedOrElseThoseAskedFor) {
    AddUser({.id = "P1", .name = "Ann", .relays = "13"});
    // Of "0135" the 5 would be output 6, which is no door, so 1, 2 and 4 are recorded. Ann's "13"
    // means relays 2 and 4, neither of them hers: nothing opens, and the record shows what she
    // asked for.
    Send(MSG_D2P_REQUEST_APP_OPEN_DOOR, Payload(316).Text(8, "P9").Text(40, "0135"));
    Send(MSG_D2P_REQUEST_APP_OPEN_DOOR, Payload(316).Text(8, "P1").Text(40, "13"));
    EXPECT_THAT(History(), ElementsAre("10 1  -- 124", "10 0 Ann -- 24"));
}

TEST_F(ManagedStation, AppRequestRespectsTheLocalInterlock) {
    item::kRelayInterlock[0].Set(1);
    Set(item::kRelayInterlock[1], 1);
    // The message ends right behind its one relay digit and the terminator, so every later field
    // is missing.
    Send(MSG_D2P_REQUEST_APP_OPEN_DOOR, Payload(42).Text(40, "0"));
    Advance(1s);
    Send(MSG_D2P_REQUEST_APP_OPEN_DOOR, Payload(42).Text(40, "1"));
    EXPECT_THAT(Activities(), ElementsAre("5 0 1 0", "5 1  21"));
    EXPECT_EQ(MovedRelays(), "1");
    EXPECT_EQ(Told(MSG_P2D_APP_OPEN_DOOR_RESULT).back().data.size(), 316U) << "even to a short request";
}

TEST_F(ManagedStation, AppRequestReleasesTheFloorsOnlyWhenADoorOpens) {
    HttpServer lift;
    ReleaseFloorsAt(lift);
    // The lift's settings are taken up at the start only.
    Restart();
    AddUser({.id = "P1", .name = "Ann", .relays = "1"});
    Set(item::kRelayLockDown[0], 1);
    for (const char* person : {"P1", "P9"})
        Send(MSG_D2P_REQUEST_APP_OPEN_DOOR, Payload(316).Text(8, person).Text(40, "0").Text(136, "4"));
    Advance(1s);
    // An empty list proves something only once all outgoing calls have ended.
    AwaitOutsideCalls();
    EXPECT_THAT(lift.Requests(), IsEmpty()) << "a refused request releases no floor";

    Set(item::kRelayLockDown[0], 0);
    Send(MSG_D2P_REQUEST_APP_OPEN_DOOR, Payload(316).Text(8, "P1").Text(40, "0").Text(136, "4"));
    EXPECT_EQ(lift.WaitForRequests(1).at(0).target, "/release?floor=3");
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "1");
}

/// An app's list of floors may hold more than a request to the lift carries: what is left out is whole floors, and a
/// floor cut short, which would be another floor, is never released.
TEST_F(ManagedStation, AnAppsListOfFloorsTooLongForTheLiftLosesWholeFloorsOnly) {
    HttpServer lift;
    ReleaseFloorsAt(lift);
    Restart();
    AddUser({.id = "P1", .name = "Ann", .relays = "1"});
    // Floor 5, labels that name no floor of this lift, and then 116, of which the request has room for the "1".
    std::string floors = "5;";
    // "5;" and 62 pairs make 126 characters, so the first "1" of 116 is the 127th. A cut in
    // mid-number would release floor 1 and show up as "/release?floor=0" between the two expected
    // requests.
    while (floors.size() < 126)
        floors += "x;";
    floors += "116";
    Send(MSG_D2P_REQUEST_APP_OPEN_DOOR, Payload(316).Text(8, "P1").Text(40, "0").Text(136, floors));
    Advance(1s);
    // A request of floor 50 after it shows where the app's floors end.
    FLOOR_CTRL_DATA_T marker{.Floors = "50"};
    PostToLoop(MSG_CTRL_DOORPHONE_SEND_LIFT_DATA, 0, 0, marker);
    std::vector<std::string> released;
    for (const HttpRequest& request : lift.WaitForRequests(2))
        released.push_back(request.target);
    EXPECT_THAT(released, ElementsAre("/release?floor=4", "/release?floor=49"));
}

TEST_F(ManagedStation, AppRequestThatShutsABistableDoorIsNoOpening) {
    Set(item::kRelayMode[0], kRelayBistable);
    AddUser({.id = "P1", .name = "Ann", .relays = "1"});
    for (int request = 0; request < 2; ++request) {
        Send(MSG_D2P_REQUEST_APP_OPEN_DOOR, Payload(316).Text(8, "P1").Text(40, "0"));
        // Time passes between the requests, but a bistable relay does not fall back by itself, so
        // the second request finds the door open.
        Advance(1s);
    }
    EXPECT_THAT(RelayTimeline(1), SizeIs(2)) << "the first request opens, the second shuts";
    EXPECT_THAT(History(), ElementsAre("10 1 Ann -- 1"));
    EXPECT_THAT(Activities(), ElementsAre("5 0 1 0"));
    const auto answers = Told(MSG_P2D_APP_OPEN_DOOR_RESULT);
    ASSERT_THAT(answers, SizeIs(2));
    EXPECT_EQ(answers[1].IntAt(0), 0) << "no door opened";
}

// A key typed at reader A is put to the platform, and the test sends the platform's answer. The
// key must not appear in the log, and the history shows asterisks in its place.
class TempKey : public ManagedStation {
protected:
    static constexpr const char* kKey = "91234567";

    void BeforeBoot() override {
        item::kConnectMode.Set(kConnectCloud);
        // Reader A serves doors 1 and 2, which are thus the ones to open when an answer names no
        // relays.
        item::kDoorEntryReaders[0].Set("Wiegand_A");
        item::kDoorEntryReaders[1].Set("Wiegand_A");
    }

    // The first field stays 0, which means that the key is accepted. The key is repeated in the
    // answer because one for another key is ignored.
    static Payload Answer(const char* relays) { return Payload(420).Text(4, relays).Text(76, kKey); }

    void Present(const Payload& answer) {
        EnterPin('A', kKey);
        Advance(1s);
        // Makes sure that the platform was asked exactly once before it answers.
        ASSERT_THAT(TextsTold(MSG_P2D_CHECK_TEMP_KEY, 76), ElementsAre(kKey));
        Send(MSG_D2P_TEMP_KEY_RESULT, answer);
        Advance(400ms);
    }
};

TEST_F(TempKey, OpensTheDoorsThatThePlatformNames) {
    Present(Answer("2"));
    EXPECT_THAT(Activities(), ElementsAre("1 0 2 0"));
    EXPECT_EQ(MovedRelays(), "2");
    EXPECT_THAT(LogLines(kKey), IsEmpty());
}

TEST_F(TempKey, WithoutRelaysOpensTheReadersDoorsExceptThoseLockedDown) {
    Set(item::kRelayLockDown[0], 1);
    Present(Answer(""));
    // The two doors are reported apart: result 2 with reason 6 for the locked one, and success for
    // the other.
    EXPECT_THAT(Activities(), ElementsAre("1 2 1 6", "1 0 2 0"));
    EXPECT_EQ(MovedRelays(), "2");
}

TEST_F(TempKey, HasItsOwnersNameAndRightToPassALockdown) {
    const USER_DATA_T owner{.PerID = "P1", .Name = "Ann", .LockDownByPass = 1};
    cfg_add_doorusers(&owner);
    Set(item::kRelayLockDown[0], 1);
    // The person named at offset 124 is looked up among the stored users; the right to pass the
    // lockdown comes from that record, not from the answer.
    Present(Answer("1").Text(124, "P1"));
    EXPECT_THAT(History(), ElementsAre(HasSubstr("1 Ann ******** 1")));
    EXPECT_EQ(MovedRelays(), "1");
}

TEST_F(TempKey, OpensAtOnceTheDoorsThatNeedNoServersConsent) {
    item::kServerConnectMode.Set(kServerCloud);
    Set(item::kServerAntiPassback[0], 1);
    Present(Answer("12"));
    // Relay 1 still waits for the server. Its consent has to carry the trace id of the question,
    // which is why the id is read from what the station sent.
    EXPECT_EQ(MovedRelays(), "2");

    const Texts traceIds = TextsTold(MSG_P2D_REQUEST_ANTIPASSBACK, 72);
    ASSERT_THAT(traceIds, SizeIs(1));
    Send(MSG_D2P_RESPONSE_ANTIPASSBACK_OPEN_DOOR, Payload(72).Text(8, traceIds[0]).Text(40, kKey));
    Advance(400ms);
    EXPECT_EQ(MovedRelays(), "12");
    EXPECT_THAT(LogLines(kKey), IsEmpty());
}

TEST_F(TempKey, IsRefusedWithTheRightReason) {
    const auto refusal = [&](const Payload& answer) {
        // Activities of the previous key must be gone, as the reason is taken from the last word
        // of a single activity; any other number of them gives -1.
        RestartTimeline();
        Present(answer);
        const Texts activities = Activities();
        EXPECT_EQ(MovedRelays(), "");
        return activities.size() == 1 ? ToInt(Split(activities[0], " ").back()) : -1;
    };
    // A first field of 1 is the platform's own refusal, and its reason, 11, is passed on. The
    // settings then pile up: relay 1 stays locked down, so the holiday is tried on relay 2, where
    // reason 6 cannot get in its way.
    EXPECT_EQ(refusal(Answer("1").Int(0, 1).Int(416, 11)), 11);
    EXPECT_EQ(refusal(Answer("3")), 3);
    Set(item::kRelayLockDown[0], 1);
    EXPECT_EQ(refusal(Answer("1")), 6);
    AddHolidayToday();
    EXPECT_EQ(refusal(Answer("2")), 2);
}

TEST_F(TempKey, FailsAfterThreeSecondsWithoutItsOwnAnswer) {
    constexpr const char* kFailure = "OPENDOOR_LOG:Type:TEMPKEY KeyCode:******** Status:Failed";
    Present(Answer("1").Text(76, "99999999"));
    // Present has used 1.4 seconds since the key was typed, so this is 2.9 seconds, just short of
    // the limit, and the next step is 3.4.
    Advance(1500ms);
    EXPECT_FALSE(Logged(kFailure));
    Advance(500ms);
    EXPECT_TRUE(Logged(kFailure));

    // The right answer, but too late: it opens nothing and adds no second record.
    Send(MSG_D2P_TEMP_KEY_RESULT, Answer("1"));
    EXPECT_THAT(History(), SizeIs(1));
    EXPECT_EQ(MovedRelays(), "");
}

TEST_F(TempKey, ReleasesTheFloorOfItsApartment) {
    HttpServer lift;
    ReleaseFloorsAt(lift);
    Restart();
    // Apartment 1204 is on floor 12, which the lift knows as 11.
    Present(Answer("1").Text(100, "3-1204"));
    Advance(1s);
    EXPECT_EQ(lift.WaitForRequests(1).at(0).target, "/release?floor=11") << "lifts count floors from 0";
}

TEST_F(ManagedStation, ADeliveredEmergencyRuleServesTheCloudsScenario) {
    item::kMacAddress.Set("02:00:00:00:00:0a");
    Deliver(MSG_D2P_RULE_CONFIG_FILE, ReadProjectFile("examples/emergency-rules.json"), "rules");
    EXPECT_THAT(TextsTold(MSG_P2D_RULE_CONFIG_FILE_MD5), ElementsAre("rules"));

    Send(MSG_D2P_EMERGENCY_SCENARIO_SYNC,
         Payload(292).Int(64, 1).Text(68, "fire").Text(196, "02:00:00:00:00:0a").Text(260, "4096"));
    // Long enough for an ordinary opening to have ended: a single move of relay 1 shows that it is
    // held open.
    Advance(10s);
    EXPECT_EQ(MovedRelays(), "13");
    EXPECT_THAT(RelayTimeline(1), SizeIs(1));
}

TEST_F(ManagedStation, EmergencyHoldsDoorsOpenOnceUntilItIsClosed) {
    // Output 6 in "136" is no door, so only relays 1 and 3 move.
    const Payload keepOpen = Payload(516).Int(0, 1).Text(4, "m1").Text(69, "fire").Text(325, "136").Text(357, "2");
    const Payload close = Payload(512).Text(4, "m2").Text(69, "fire").Text(261, "13");
    Send(MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR, keepOpen);
    Advance(10s);
    EXPECT_EQ(MovedRelays(), "13");
    EXPECT_THAT(RelayTimeline(1), SizeIs(1));

    // A repeated request is acknowledged again but neither moves a relay nor reports an activity,
    // and the same goes for the second close.
    Send(MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR, keepOpen);
    Advance(1s);
    Send(MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR, close);
    Send(MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR, close);
    EXPECT_THAT(Activities(), ElementsAre("9 0 13 0", "108 0 13 0"));
    EXPECT_THAT(RelayTimeline(1), SizeIs(2));
    EXPECT_THAT(TextsTold(MSG_P2D_EMERGENCY_KEEP_OPEN_ACK, 0), ElementsAre("m1", "m1"));
    EXPECT_THAT(TextsTold(MSG_P2D_EMERGENCY_KEEP_OPEN_ACK, 65), ElementsAre("1-1-00", "1-1-00"));
    EXPECT_THAT(TextsTold(MSG_P2D_EMERGENCY_KEEP_OPEN_ACK, 97), ElementsAre("", ""));
    EXPECT_THAT(TextsTold(MSG_P2D_EMERGENCY_CLOSE_ACK, 65), ElementsAre("1-1", "1-1"));
}

// Names relay 1 and output 5. The message id at offset 160 is returned in the acknowledgement.
Payload Lockdown(const char* mode, const char* messageId) {
    return Payload(472).Text(0, mode).Text(32, "15").Text(160, messageId).Text(224, "threat");
}

TEST_F(ManagedStation, LockdownRefusesCardsAcrossARestartUntilItIsReleased) {
    AddUser({.id = "P1", .card = "00123456"});
    Send(MSG_D2P_REQUEST_LOCKDOWN_DOOR, Lockdown("ON", "m1"));
    EXPECT_THAT(TextsTold(MSG_P2D_LOCKDOWN_ACK, 32), ElementsAre("1"));
    EXPECT_EQ(item::kRelayLockDown[4].Get(), 0) << "output 5 is no door";
    // The lockdown has to come back from the stored settings, as nobody sends it again.
    Restart();
    Swipe('A', "123456");
    Advance(3s);
    EXPECT_EQ(MovedRelays(), "");

    Send(MSG_D2P_REQUEST_LOCKDOWN_DOOR, Lockdown("OFF", "m2"));
    Swipe('A', "123456");
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "1");
}

TEST_F(ManagedStation, ARepeatedOrInvalidLockdownRequestDoesNotAct) {
    Send(MSG_D2P_REQUEST_LOCKDOWN_DOOR, Lockdown("ON", "m1"));
    // The mode is case-sensitive: "off" releases nothing and gets no acknowledgement. Locking a
    // locked door (m3) is acknowledged without a new event, and a request without an id is not
    // even acknowledged.
    Send(MSG_D2P_REQUEST_LOCKDOWN_DOOR, Lockdown("off", "m2"));
    EXPECT_EQ(item::kRelayLockDown[0].Get(), 1);
    Send(MSG_D2P_REQUEST_LOCKDOWN_DOOR, Lockdown("ON", "m3"));
    Send(MSG_D2P_REQUEST_LOCKDOWN_DOOR, Lockdown("ON", ""));
    Send(MSG_D2P_REQUEST_LOCKDOWN_DOOR, Lockdown("OFF", "m4"));

    EXPECT_EQ(item::kRelayLockDown[0].Get(), 0);
    EXPECT_THAT(TextsTold(MSG_P2D_DOOR_OPERATION_EVENT, 140), ElementsAre("m1", "m4"));
    EXPECT_THAT(TextsTold(MSG_P2D_LOCKDOWN_ACK, 160), ElementsAre("m1", "m3", "m4"));
    EXPECT_THAT(TextsTold(MSG_P2D_LOCKDOWN_ACK, 32), ElementsAre("1", "1", "1"));
}

// What the station sends for another device is handed back to it under the id by which such a
// request arrives. This shows that the layout it writes is the one it reads.
TEST_F(ManagedStation, ARequestForAnotherDeviceIsOneThatADeviceCarriesOut) {
    CDclientControl* client = CDclientControl::GetInstance();
    const auto deliverToSelf = [&](uint32_t sentId, size_t sourceIpOffset, uint32_t receivedId) {
        const auto sent = Told(sentId);
        // Also proves that the lockdown sent without an address, which returned -1, never left.
        ASSERT_THAT(sent, SizeIs(1));
        EXPECT_EQ(sent[0].TextAt(sourceIpOffset), item::kCurrentIpAddress.Get());
        EXPECT_EQ(sent[0].TextAt(sourceIpOffset + 48), "192.0.2.11");
        EXPECT_EQ(sent[0].TextAt(sourceIpOffset + 96), "mac");
        Receive(receivedId, 0, 0, sent[0].data.data(), sent[0].data.size());
        Advance(1s);
    };
    EXPECT_EQ(client->SendLanLockdownDoor("", "2", "", "e", 0, "who", "id", "m", "mac", "ON"), -1);
    client->SendLanEmergencyKeepOpenDoor("192.0.2.11", "2", "", "e", 0, "who", "id", "m", "mac", 0, 0);
    deliverToSelf(MSG_P2D_LAN_EMERGENCY_KEEP_OPEN, 396, MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR);
    client->SendLanEmergencyCloseDoor("192.0.2.11", "2", "", "e", 0, "who", "id", "m", "mac", 1);
    deliverToSelf(MSG_P2D_LAN_EMERGENCY_CLOSE, 389, MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR);
    client->SendLanLockdownDoor("192.0.2.11", "2", "", "e", 0, "who", "id", "m", "mac", "ON");
    deliverToSelf(MSG_P2D_LAN_LOCKDOWN, 356, MSG_D2P_REQUEST_LOCKDOWN_DOOR);

    EXPECT_THAT(Activities(), ElementsAre("10 0 2 0", "105 0 2 0"));
    EXPECT_THAT(RelayTimeline(2), SizeIs(2));
    EXPECT_EQ(item::kRelayLockDown[1].Get(), 1);
}

TEST_F(ManagedStation, TheWebServerOpensRelaysWhateverRecordItAttaches) {
    Send(MSG_W2P_OPEN_RELAY, Payload(10), 0);
    // The attached record is filled to its last byte with no terminator, and the relay comes from
    // wParam alone. Relay 8 does not exist, and the malformed history record is not stored.
    Send(MSG_W2P_OPEN_RELAY, Payload(1088).Text(0, std::string(1088, '\x7f')), 1);
    Receive(MSG_W2P_OPEN_RELAY, 2);
    Receive(MSG_W2P_OPEN_RELAY, 8);
    Send(MSG_W2P_ADD_DOOR_HISTORY, Payload(400).Text(0, std::string(400, '\1')));
    EXPECT_THAT(History(), IsEmpty());
    EXPECT_EQ(MovedRelays(), "123");
}

}  // namespace
