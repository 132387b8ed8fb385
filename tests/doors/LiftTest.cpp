/*
 * Tests the path from a floor request to the lift that carries it out. A request record is posted
 * to the loop and comes out either as HTTP requests, which two local servers record, or as command
 * messages to the management peer. The second route belongs to lifts from the platform's list that
 * have no address of their own. The fixture sets addresses, ports and action URLs before the
 * device boots; the tests then compare the targets or commands in the order they arrived.
 */
#include "common/items/ActionUrls.h"
#include "common/items/Lifts.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/records/FloorRequest.h"
#include "common/records/LiftCommand.h"
#include "core/Control.h"
#include "doors/LiftControl.h"
#include "platform/config/DeviceList.h"
#include "platform/util/Files.h"
#include "support/DoorStation.h"
#include "support/HttpServer.h"

namespace {

TEST(FloorLabels, AreNumberedFromTheLowestFloor) {
    // Each row gives the lowest label, the number of ground floors, the label asked for and its
    // expected id, or -1. Ids count from 1 and there is no floor 0: from -2 with one ground floor,
    // the labels -2, -1, G0 and 1 get 1 to 4. Label 129 keeps id 129 from any valid start, so from
    // -1 the label 128, which would also come 129th, is refused.
    const std::tuple<const char*, int, const char*, int> cases[] = {
        {"1", 0, "5", 5},      {"1", 3, "G0", -1},          {"3", 0, "5", 3},    {"3", 0, "2", -1},
        {"-2", 1, "-1", 2},    {"-2", 1, "1", 4},           {"-2", 1, "G1", -1}, {"G1", 3, "G2", 2},
        {"G1", 9, "1", 3},     {"1", 0, "128", 128},        {"1", 0, "0", -1},   {"-1", 0, "129", 129},
        {"-1", 0, "128", -1},  {"-2000000000", 0, "1", -1}, {"1", -1, "5", -1},  {"-2", -1, "-2", -1},
        {"1", -1, "129", 129}, {"G1 ", 3, "2", 4},          {" g1", 3, "2", 4},  {"-1 ", 0, "1", 2},
        {"5x", 0, "5", -1},    {"G", 3, "1", -1},           {"", 3, "1", -1}};
    for (const auto& [lowest, groundFloors, label, id] : cases)
        EXPECT_EQ(FloorLabels(lowest, groundFloors).GetIDFromFloorLabel(label), id) << label << " from " << lowest;
}

/// One controller on each address list; both are served by real HTTP servers.
class Lifts : public DoorStation {
protected:
    void BeforeBoot() override {
        item::kLiftType.Set(kLiftTypeLX70);
        // The trailing semicolon leaves an empty entry, which must not add requests to those that
        // the tests count.
        item::kFirstLiftAddresses.Set("127.0.0.1;");
        item::kFirstLiftPort.Set(first.Port());
        item::kSecondLiftAddresses.Set("127.0.0.1");
        item::kSecondLiftPort.Set(second.Port());
        item::kLiftUser.Set("lift");
        item::kLiftPassword.Set("s3cret");
        item::kLiftActionUrls[0].Set("/$floor/$hold_delay");
        item::kLiftActionUrls[1].Set("/all/$floor");
        item::kLiftActionUrls[2].Set("/close/$user_name/$password");
        item::kActionUrlEnable.Set(1);
        SaveSection(section::kFeatures);
    }

    void Request(std::string_view floors, std::string_view person = "", std::string_view lifts = "") {
        FLOOR_CTRL_DATA_T request{};
        CopyText(request.Floors, floors);
        CopyText(request.PerID, person);
        CopyText(request.ElevatorAccess, lifts);
        PostToLoop(MSG_CTRL_DOORPHONE_SEND_LIFT_DATA, 0, 0, request);
        Settle();
    }

    void UseCloudLifts(const std::string& lifts) {
        WriteFile(kDeviceInfoFile, "<DeviceList>" + lifts + "</DeviceList>");
        Set(item::kCloudLiftEnabled, 1);
    }

    /// The targets of the first `count` requests, and of any that have come besides.
    static std::string Targets(const HttpServer& server, size_t count) {
        std::string targets;
        for (const HttpRequest& request : server.WaitForRequests(count))
            targets += (targets.empty() ? "" : " ") + request.target;
        return targets;
    }

    std::vector<std::string> Commands() const {
        std::vector<std::string> commands;
        for (const SentMessage& message : Sent(peer::kManagement, MSG_P2D_LIFT_CONTROL)) {
            const auto c = message.As<DCLIENT_ELEVATOR_CONTROL_T>();
            // The third column is the lift's address or, where that is empty, the user. "0 AA P1
            // 69;1 8" is action 0 for lift AA and user P1, floor indexes 69 and 1, held for 8.
            commands.push_back(Format("%d %s %s %s %d", static_cast<int>(c.Action), c.Mac, *c.IP ? c.IP : c.UserID,
                                      c.FloorIndexes, c.HoldDelay));
        }
        return commands;
    }

    HttpServer first;
    HttpServer second;
};

TEST_F(Lifts, TheSecondListServesSingleFloorsOnlyButGetsTheStartFloor) {
    // G0 is unknown with the ground floors set here and is skipped; the two floors left are too
    // many for the second list. Once a start floor is set, "8;9" still sends that list the start
    // floor, /0/5, without 8 or 9.
    Request("3;G0;5");
    Request("7");
    Set(item::kStartFloorLabel, "1");
    Request("8;9");
    Request("2");
    EXPECT_EQ(Targets(second, 4), "/6/5 /0/5 /0/5 /1/5");
    EXPECT_EQ(Targets(first, 8), "/2/5 /4/5 /6/5 /0/5 /7/5 /8/5 /0/5 /1/5");
}

TEST_F(Lifts, AllFloorsCloseTwelveSecondsAfterTheLastRelease) {
    Request("129");
    Targets(first, 1);
    Advance(6s);
    Request("129");
    Targets(first, 2);
    // This brings the time to 17.8 s. The close is due at 18 s, twelve seconds after the second
    // release of all floors, and the single floor asked for now does not put it off.
    Advance(11800ms);
    Request("2");
    Advance(200ms);
    EXPECT_EQ(Targets(first, 4), "/all/128 /all/128 /1/5 /close/lift/s3cret");
    EXPECT_FALSE(Logged("s3cret"));
}

TEST_F(Lifts, ARequestReleasesAtMostTwentyOneFloorsAndNoneWhileSwitchedOff) {
    Set(item::kLiftType, 1);
    Request("99");
    Set(item::kLiftType, kLiftTypeLX70);
    // The unreadable "x" does not use up one of the 21 places: the last floor released is label
    // 21, index 20. With "50" that makes 22 requests.
    Request("x;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23");
    Request("50");
    EXPECT_THAT(Targets(first, 22), testing::AllOf(testing::StartsWith("/0/5"), testing::EndsWith("/20/5 /49/5")));
}

TEST_F(Lifts, APlatformUserGetsWhatEachOfTheirLiftsPermits) {
    UseCloudLifts(R"(<Lift MAC="AA" Floors="1-3,70" HoldDelay="8"/><Lift MAC="BB" Floors="1-128"/>)"
                  R"(<Lift MAC="CC" Floors="1-128" FloorMode="1"/><Lift MAC="DD" Floors="1-128"/>)");
    // AA drops floor 5, which its list does not permit, and the rest keep the order of the
    // request. CC has FloorMode 1 and gets nothing, since more than one floor is left for it. DD
    // is not among the user's lifts.
    Request("70;5;2", "P1", "AA;BB;CC");
    EXPECT_THAT(Commands(), ElementsAre("0 AA P1 69;1 8", "0 BB P1 69;4;1 5"));

    RestartTimeline();
    Set(item::kStartFloorLabel, "4");
    // Label 129 becomes the permitted floors of AA but the single index 129 for BB, whose range is
    // complete. The start floor 4 is index 3 and goes first, except to AA, which does not permit
    // it.
    Request("129", "P2", "AA;BB;CC");
    Request("9", "P3", "AA;CC");
    EXPECT_THAT(Commands(), ElementsAre("0 AA P2 0;1;2;69 8", "0 BB P2 3;129 5", "0 CC P2 3; 5", "0 CC P3 3;8 5"));
    const std::vector<SentMessage> sent = Sent(peer::kManagement, MSG_P2D_LIFT_CONTROL);
    EXPECT_THAT(sent[2].TextAt(604), testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_NE(sent[2].TextAt(604), sent[3].TextAt(604)) << "the same lift within one second";
    EXPECT_THAT(first.Requests(), IsEmpty());
}

TEST_F(Lifts, APlatformLiftWithAnAddressIsReachedDirectly) {
    UseCloudLifts(R"(<Lift MAC="AA" IP="127.0.0.1" Floors="1-9" HoldDelay="8" FloorMode="1"/>)");
    Set(item::kStartFloorLabel, "1");
    // Floors 3 and 4 are both permitted, so this FloorMode 1 lift gets its start floor alone. In
    // the next request 40 falls away, one floor is left, and index 2 is sent too.
    Request("3;4", "P1", "AA");
    Request("3;40", "P1", "AA");
    EXPECT_EQ(Targets(first, 3), "/0/8 /0/8 /2/8");
    EXPECT_THAT(Commands(), IsEmpty());

    ASSERT_TRUE(FileExists(kFloorNamesFile));
    Set(item::kCloudLiftEnabled, 0);
    EXPECT_FALSE(FileExists(kFloorNamesFile));
}

/// The floor names are written for the web server off the loop that moves the relays, and removed in turn: a lift
/// switched on and off again leaves no file, however quick the change.
TEST_F(Lifts, TheFloorNamesAreWrittenOffTheLoopAndRemovedInTurn) {
    std::atomic<int> onTheLoop = 0;
    FileWritten().Set([&onTheLoop](std::string_view) { onTheLoop += CControl::IsLoopThread(); });
    UseCloudLifts(R"(<Lift MAC="AA" Floors="1-3"><Floor ID="2" Name="Lobby"/></Lift>)");
    EXPECT_EQ(ReadFile(kFloorNamesFile).value_or(""), R"([{"MAC":"AA","Floor":2,"Name":"Lobby"}])");

    Set(item::kCloudLiftEnabled, 0);
    Set(item::kCloudLiftEnabled, 1);
    Set(item::kCloudLiftEnabled, 0);
    // The callback refers to a local variable, so it is removed before the test returns.
    FileWritten().Set({});
    EXPECT_FALSE(FileExists(kFloorNamesFile));
    EXPECT_EQ(onTheLoop, 0);
}

TEST_F(Lifts, EmergencyCommandsCarryFloorIndexes) {
    // Labels are trimmed and unreadable ones dropped, so this sends indexes 2 and 4 with action 1;
    // a close is action 2.
    GetLiftControl()->OnEmergencyOpenFloorsByConfig("AA", "192.0.2.61", " 3 ; 5 ;x", "E1");
    GetLiftControl()->OnEmergencyCloseFloorsByConfig("AA", "192.0.2.61", "3", "E1");
    EXPECT_EQ(GetLiftControl()->OnEmergencyOpenFloorsByConfig("AA", "192.0.2.61", "129", "E1"), -1);
    EXPECT_EQ(GetLiftControl()->OnEmergencyCloseFloorsByConfig("AA", "", "3", "E1"), -1);
    UseCloudLifts(R"(<Lift MAC="BB" Floors="1-2"/>)");
    GetLiftControl()->OnEmergencyOpenAllFloors();
    EXPECT_THAT(Commands(), ElementsAre("1 AA 192.0.2.61 2;4 0", "2 AA 192.0.2.61 2 0", "0 BB  0;1 5"));
}

TEST_F(Lifts, AStalledLiftDelaysNoDoor) {
    first.AnswerWith({.stall = true});
    AddUser({.id = "P1", .card = "00123456"});
    Request("2;3");
    first.WaitForRequests(1);
    Swipe('A', "123456");
    Advance(6s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(5100ms)));
}

}  // namespace
