#include "common/items/Inputs.h"
#include "common/items/Status.h"
#include "common/messages/Management.h"
#include "common/records/Alarm.h"
#include "common/records/EmergencyRequests.h"
#include "common/records/LiftCommand.h"
#include "doors/RelayControl.h"
#include "platform/config/Store.h"
#include "platform/offline/LogStorage.h"
#include "platform/util/Files.h"
#include "schedules/EmergencyInputs.h"
#include "schedules/EmergencyRuleConfigControl.h"
#include "support/DoorStation.h"

namespace {

using testing::MatchesRegex;
using Target = EMERGENCY_RULE_TARGET_INFO_T;

int Import(std::string_view json) {
    WriteFile("/tmp/rules.json", json);
    return GetEmergencyRuleConfigControl()->ImportFromFile("/tmp/rules.json");
}

/// A valid rule for DPS 1, but for the members given: they come first, and so win.
std::string Rule(const std::string& members = "") {
    return "{" + members + (members.empty() ? "" : ",") +
           R"("EmergencyType":"1","EmergencyAction":"16","AutoLinkDoor":"1","EnableAllFloor":"0","AutoRecover":"0"})";
}

std::string Document(const std::string& rules) {
    return R"({"EmergencyRule":[)" + rules + "]}";
}

using RuleDocument = Platform;

TEST_F(RuleDocument, ThatIsRefusedLeavesTheOldRulesInForce) {
    ASSERT_EQ(Import(ReadProjectFile("examples/emergency-rules.json")), 0);
    const auto withLifts = [](const char* lifts) {
        return Format(R"({"EmergencyRule":[],"EmergencyElevatorControl":%s})", lifts);
    };
    for (const std::string& json : std::vector<std::string>{
             "", "{", "[]", "{}", R"({"EmergencyRule":{}})", R"({"EmergencyRule":[)" + Rule(), std::string(100000, '['),
             withLifts("{}"), withLifts("[7]"), withLifts(R"([{"MAC":": -","IP":"a","Floor":["1"]}])"),
             withLifts(R"([{"MAC":"a","Floor":["1"]}])"), withLifts(R"([{"MAC":"a","IP":"a","Floor":["1",2]}])")})
        EXPECT_EQ(Import(json), -1) << json.substr(0, 200);
    EXPECT_EQ(GetEmergencyRuleConfigControl()->ImportFromFile("/tmp/none.json"), -1);

    EXPECT_TRUE(GetEmergencyRuleConfigControl()->HasValidEmergencyRuleConfig());
    EXPECT_EQ(cfg_get_emrule_count(), 2);
    EXPECT_THAT(cfg_get_emrule_elevators(),
                ElementsAre(EMERGENCY_ELEVATOR_CONTROL_INFO_T{"02AABB000001", "192.0.2.61", "1;3"}));

    EXPECT_EQ(Import(withLifts(R"([{"MAC":"a","IP":"a","Floor":[""," "]}])")), 0);
    EXPECT_FALSE(GetEmergencyRuleConfigControl()->HasValidEmergencyRuleConfig());
    EXPECT_THAT(cfg_get_emrule_elevators(), IsEmpty());
}

TEST_F(RuleDocument, ThatHoldsARuleOrATargetItCannotReadIsRefusedAndTheRulesInForceStand) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("EmergencyType":1)", "invalid rule basic fields"},
        {R"("AutoRecover":"  ")", "rule basic fields empty"},
        {R"("EmergencyType":"3")", "invalid EmergencyType:3"},
        {R"("EmergencyType":"2x")", "rule basic field is no number: 2x"},
        {R"("AutoLinkDoor":"0 1")", "rule basic field is no number: 0 1"},
        {R"("AutoLinkDoor":"2")", "invalid AutoLinkDoor:2"},
        {R"("Targets":{})", "parse targets failed"},
        {R"("Targets":["x"])", "a target is no object"},
        {R"("Targets":[{"Relay":"1"},{"Relay":"1x"}])", "invalid Relay:1x"},
        {R"("Targets":[{"Relay":"99999999999"}])", "invalid Relay:99999999999"},
        {R"("Targets":[{"Relay":"1","SRelay":"-1"}])", "invalid SRelay:-1"},
        {R"("Targets":[{"Relay":1}])", "invalid Relay: not a text"},
        {R"("Targets":[{"Relay":"1","SRelay":null}])", "invalid SRelay: not a text"},
    };
    const std::string lockdown = Rule(R"("EmergencyAction":" 256 ","EmergencyType":"2","Targets":[{"Relay":"1"}])");
    ASSERT_EQ(Import(Document(lockdown)), 0);
    for (const auto& [members, complaint] : cases) {
        EXPECT_EQ(Import(Document(lockdown + "," + Rule(members))), -1) << members;
        EXPECT_TRUE(Logged(complaint)) << complaint;
        EXPECT_EQ(cfg_get_emrule_count(), 1) << members;
        EXPECT_EQ(cfg_get_emrule_by_input(2).value().type, EmergencyType::Lockdown);
        EXPECT_THAT(cfg_get_emrule_targets_by_input(2), ElementsAre(Target{.relays = "1"}));
    }
    EXPECT_EQ(Import(Document(lockdown + ",5")), -1);
}

TEST_F(RuleDocument, LeavesOutOnlyTheRulesMeantForAnotherModelOrInputTakenBefore) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("EmergencyAction":"1")", "input:1, action=INPUTA"},
        {R"("EmergencyAction":"48")", "input:48, action=DPS1,DPS2"},
        {R"("EmergencyAction":"65552")", "input:65552,"},
        {R"("EmergencyAction":"256","EmergencyType":"2")", "duplicated bind_input_index:2"},
    };
    for (const auto& [members, complaint] : cases) {
        EXPECT_EQ(Import(Document(Rule(R"("EmergencyAction":" 256 ")") + "," + Rule(members))), 0);
        EXPECT_EQ(cfg_get_emrule_count(), 1) << members;
        EXPECT_EQ(cfg_get_emrule_by_input(2).value().type, EmergencyType::Egress);
        EXPECT_TRUE(Logged(complaint)) << complaint;
    }
}

TEST_F(RuleDocument, NamesInputsByTheirBits) {
    std::vector<std::string> names;
    for (int bit = 4; bit < 16; ++bit)
        names.push_back(GetInputName(ConvertEmergencyActionToInputInfo(1 << bit).bindInputIndex.value() - 1));
    EXPECT_THAT(names, ElementsAre("DPS 1", "DPS 2", "DPS 3", "DPS 4", "REX 1", "REX 2", "REX 3", "REX 4", "AUX IN 1",
                                   "AUX IN 2", "AUX IN 3", "AUX IN 4"));
}

TEST_F(RuleDocument, NeverTakesAHighRelayBitForDoorsOneAndTwo) {
    ASSERT_EQ(Import(Document(Rule(R"("Targets":[{"Relay":"2692","SRelay":" 5"},{"IP":7}])"))), 0);
    EXPECT_THAT(cfg_get_emrule_targets_by_input(1),
                ElementsAre(Target{.relays = "38", .securityRelays = "13"}, Target{}));
}

/// Whether the command is taken for a repeat; one that is not is carried out, or does nothing.
bool Skips(std::string_view event, EmergencyCommand command = EmergencyCommand::KeepOpen, bool carriedOut = true) {
    return !GetEmergencyRuleConfigControl()->CarryOutUnlessRepeated(event, command, [&] { return carriedOut; });
}

using DuplicateFilter = Platform;

TEST_F(DuplicateFilter, HasASlidingWindowOfThirtySecondsForEachEventAndCommand) {
    const auto skips = [](const char* event, EmergencyCommand command = EmergencyCommand::KeepOpen) {
        return Skips(event, command);
    };
    EXPECT_FALSE(skips("") || skips(""));
    EXPECT_FALSE(skips("A") || skips("B") || skips("A", EmergencyCommand::LockdownOn));
    Advance(30s);
    EXPECT_TRUE(skips("A"));
    Advance(1s);
    EXPECT_FALSE(skips("B"));
    Advance(29s);
    EXPECT_TRUE(skips("A"));
}

TEST_F(DuplicateFilter, RepeatsOnlyWhatWasCarriedOutWithNothingOppositeSince) {
    using enum EmergencyCommand;
    const auto skips = [](EmergencyCommand command, bool carriedOut = true) {
        return Skips("E1", command, carriedOut);
    };
    EXPECT_THAT((std::vector{skips(KeepOpen), skips(KeepOpen), skips(Close), skips(KeepOpen), skips(KeepOpen),
                             skips(KeepOpen), skips(Close)}),
                ElementsAre(false, true, false, false, true, true, false));
    EXPECT_THAT((std::vector{skips(LockdownOn), skips(LockdownOff), skips(LockdownOn), skips(LockdownOff)}),
                ElementsAre(false, false, false, false));
    EXPECT_TRUE(skips(Close)) << "a lockdown's end overtakes no egress";
    EXPECT_THAT(
        (std::vector{skips(KeepOpen, false), skips(KeepOpen), skips(KeepOpen), skips(Close, false), skips(KeepOpen)}),
        ElementsAre(false, false, true, false, true))
        << "what did nothing leaves no trace and overtakes nothing";
}

TEST_F(DuplicateFilter, CountsTheUptimeThoughTheClockIsSet) {
    const auto skips = [](const char* event) { return Skips(event); };
    for (const Duration step : {Duration(1h), Duration(-1h)}) {
        EXPECT_FALSE(skips("A"));
        Advance(10s);
        StepClock(step);
        EXPECT_TRUE(skips("A")) << "ten seconds later, after a step of " << step / 1min << " min";
        Advance(31s);
        EXPECT_FALSE(skips("A")) << "31 seconds after that, after a step of " << step / 1min << " min";
        Advance(31s);
    }
}

/// Runs the example: AUX IN 1 starts an egress at doors 1 and 3, and only the cloud starts AUX IN 2's lockdown.
class Emergency : public DoorStation {
protected:
    static constexpr int kEgressInput = 9;
    static constexpr int kLockdownInput = 10;

    void BeforeBoot() override {
        item::kInputOpenMode[kEgressInput - 1].Set(1);
        item::kInputOpenMode[kLockdownInput - 1].Set(1);
    }

    void SetUp() override {
        DoorStation::SetUp();
        item::kMacAddress.Set("02-00-00-00-00-0A");
        ASSERT_EQ(Import(ReadProjectFile("examples/emergency-rules.json")), 0);
    }

    void Switch(int input, bool active) {
        SetInput(input, active ? 0 : 1);
        Advance(1s);
    }

    void FromCloud(uint32_t action, const char* mask, const char* eventId) {
        DCLIENT_EMERGENCY_SCENARIO_SYNC_T scenario{.Action = action, .Initiator = "Guard"};
        CopyText(scenario.EventID, eventId);
        CopyText(scenario.EmergencyAction, mask);
        Receive(MSG_D2P_EMERGENCY_SCENARIO_SYNC, 0, 0, scenario);
        Advance(1s);
    }

    template <class Record>
    std::vector<Record> Told(uint32_t id) const {
        std::vector<Record> records;
        for (const SentMessage& message : Sent(peer::kManagement, id))
            records.push_back(message.As<Record>());
        return records;
    }

    static std::string OpenDoors() {
        std::string doors;
        for (int relay = 0; relay < kRelayCount; ++relay)
            doors += GetRelayControl()->GetRelayStatus(relay) ? std::to_string(relay + 1) : "";
        return doors;
    }
};

TEST_F(Emergency, AnInputOpensTheNamedDoorsAndFloorsUntilItIsReleased) {
    Switch(kEgressInput, true);
    Advance(10s);
    EXPECT_EQ(OpenDoors(), "13");
    const auto alarms = Told<DCLIENT_ALARM_MSG_T>(MSG_P2D_ALARM);
    ASSERT_THAT(alarms, SizeIs(1));
    EXPECT_EQ(alarms[0].AlarmCode, kAlarmEmergency);
    EXPECT_STREQ(alarms[0].szLocation, "AUX IN 1");
    EXPECT_THAT(alarms[0].szEventID, MatchesRegex("EmergencyTrigger-[0-9a-f]{32}"));
    const auto requests = Told<DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T>(MSG_P2D_LAN_EMERGENCY_KEEP_OPEN);
    ASSERT_THAT(requests, SizeIs(1));
    EXPECT_EQ(Format("%s %s %s %s %d", requests[0].TargetIP, requests[0].Relay, requests[0].SecurityRelay,
                     requests[0].InitiatorUUID, requests[0].IsLocalDevTrigger),
              "192.0.2.11 12 1 02000000000A 1");
    EXPECT_STREQ(requests[0].EventID, alarms[0].szEventID);

    Switch(kEgressInput, false);
    EXPECT_EQ(OpenDoors(), "");
    EXPECT_THAT(RelayTimeline(1), SizeIs(2));
    EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_LAN_EMERGENCY_CLOSE), SizeIs(1));
    EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_EMERGENCY_ALARM_RESTORE), SizeIs(1));
    const auto lifts = Told<DCLIENT_ELEVATOR_CONTROL_T>(MSG_P2D_LIFT_CONTROL);
    ASSERT_THAT(lifts, SizeIs(2));
    EXPECT_STREQ(lifts[0].FloorIndexes, "0;2");
    EXPECT_EQ(std::tie(lifts[0].Action, lifts[1].Action),
              std::tuple(LiftAction::EmergencyOpen, LiftAction::EmergencyClose));
}

/// An input that a bad switch turned on watches, but opens no door that its plain number would keep shut.
TEST_F(Emergency, AnInputSwitchedOnByABadTextStartsNoEgress) {
    const IntItem& egressSwitch = item::kInputOpenMode[kEgressInput - 1];
    Set(TextItem{egressSwitch.section, egressSwitch.key}, "0x");
    Switch(kEgressInput, true);
    Advance(10s);
    EXPECT_EQ(OpenDoors(), "");
}

TEST_F(Emergency, AnAlarmAndARestoreThatNobodyAcknowledgesAreKept) {
    Switch(kEgressInput, true);
    Switch(kEgressInput, false);
    Advance(12s);
    std::vector<std::string> kept;
    for (const StoredLog& log : SqliteLogStorage("/config/Door/Log/OfflineData.db").Read("", 100)) {
        ReportFields fields = FieldsFromJson(log.fieldsJson);
        if (log.type == OFFLINE_DATA_TYPE::EmergencyAlarm)
            kept.push_back(fields["MsgType"] + ' ' + fields["AlarmCode"] + ' ' + fields["Input"]);
    }
    EXPECT_THAT(kept, ElementsAre("EmergencyAlarm 9 AUX IN 1", "EmergencyAlarmRestore 9 AUX IN 1"));
}

TEST_F(Emergency, AScenarioUnderWayIsNotStartedAgain) {
    Switch(kEgressInput, true);
    FromCloud(1, "4096", "E1");
    EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_ALARM), SizeIs(1));
    FromCloud(0, "4096", "E1");
    EXPECT_EQ(OpenDoors(), "");
    Switch(kEgressInput, false);
    EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_LAN_EMERGENCY_CLOSE), SizeIs(1));
    EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_EMERGENCY_ALARM_RESTORE), IsEmpty());
}

TEST_F(Emergency, TheCloudStartsAScenarioAgainUnderItsEventIdOnceItHasBeenEnded) {
    for (int round = 0; round < 2; ++round) {
        FromCloud(1, "4096", "E1");
        EXPECT_EQ(OpenDoors(), "13") << "round " << round;
        FromCloud(0, "4096", "E1");
        EXPECT_EQ(OpenDoors(), "") << "round " << round;
    }
    EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_ALARM), SizeIs(2));
}

TEST_F(Emergency, ItsOwnEventComingBackFromAnotherDeviceOpensNothingForThirtySeconds) {
    Switch(kEgressInput, true);
    const auto echo = Told<DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T>(MSG_P2D_LAN_EMERGENCY_KEEP_OPEN).at(0);
    Switch(kEgressInput, false);
    Receive(MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR, 0, 0, echo);
    Advance(31s);
    EXPECT_EQ(OpenDoors(), "");
    Receive(MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR, 0, 0, echo);
    Advance(1s);
    EXPECT_EQ(OpenDoors(), "12");
}

TEST_F(Emergency, ARuleThatIsNotLinkedToItsInputObeysOnlyTheCloud) {
    Switch(kLockdownInput, true);
    FromCloud(2, "8192", "no such action");
    FromCloud(1, "12288", "two inputs");
    EXPECT_FALSE(GetRelayControl()->IsRelayLockDown(0));
    EXPECT_EQ(OpenDoors(), "");

    FromCloud(1, "8192", "E2");
    Switch(kLockdownInput, false);
    EXPECT_TRUE(GetRelayControl()->IsRelayLockDown(3));
    FromCloud(0, "8192", "E2");
    EXPECT_FALSE(GetRelayControl()->IsRelayLockDown(3));

    std::vector<std::string> requests;
    for (const auto& request : Told<DCLIENT_REQUEST_LOCKDOWN_DOOR_T>(MSG_P2D_LAN_LOCKDOWN))
        requests.push_back(
            Format("%s %s %s %d", request.Mode, request.EventID, request.Initiator, request.IsLocalDevTrigger));
    EXPECT_THAT(requests, ElementsAre("ON E2 Guard 0", "OFF E2 Guard 0"));
}

TEST_F(Emergency, DoorsObeyWhileTheStoreIsBusyWithALongChange) {
    ConfigStore().Write([&](Database&) {
        Switch(kEgressInput, true);
        EXPECT_EQ(OpenDoors(), "13");
        Switch(kEgressInput, false);
        EXPECT_EQ(OpenDoors(), "");
        FromCloud(1, "8192", "E2");
        EXPECT_TRUE(GetRelayControl()->IsRelayLockDown(3));
    });
}

TEST_F(Emergency, APlatformRequestDoesNotWaitForTheStoreThatALockdownIsSavedTo) {
    DCLIENT_REQUEST_EMERGENCY_CLOSE_DOOR_T close{.RequestType = 1, .MsgUUID = "C1", .EventID = "E3"};
    CopyText(close.Relay, "2");
    ConfigStore().Write([&](Database&) {
        FromCloud(1, "8192", "E2");
        Receive(MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR, 0, 0, close);
        EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_EMERGENCY_CLOSE_ACK), SizeIs(1));
    });
}

TEST_F(Emergency, AfterARestartAScenarioCanBeStartedOrEnded) {
    FromCloud(1, "4096", "E1");
    Restart();
    item::kMacAddress.Set("02:00:00:00:00:0A");
    Switch(kEgressInput, true);
    EXPECT_EQ(OpenDoors(), "13");

    FromCloud(1, "8192", "E2");
    Restart();
    item::kMacAddress.Set("02:00:00:00:00:0A");
    ASSERT_TRUE(GetRelayControl()->IsRelayLockDown(1));
    FromCloud(0, "8192", "E2");
    EXPECT_FALSE(GetRelayControl()->IsRelayLockDown(1));
}

}  // namespace
