#include "ReportingStation.h"
#include "common/items/Relays.h"
#include "common/records/Relay.h"
#include "doors/RelayControl.h"
#include "events/DoorOperationEventControl.h"
#include "events/EventLogControl.h"
#include "events/EventTriggerRuleControl.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "schedules/EmergencyRuleConfigControl.h"
#include "support/PowerCut.h"

namespace {

using Type = ACTIVITY_EVENT_TYPE_E;

class TriggerRules : public ReportingStation {
protected:
    /// Returns whether the device has acknowledged the file.
    bool Deliver(std::string_view content) {
        RestartTimeline();
        WriteFile("/tmp/rules.json", content);
        Command("msg 0xf00097 0 0 596 0:/tmp/rules.json 256:version1");
        return !Sent(peer::kManagement, MSG_P2D_RULE_CONFIG_FILE_MD5).empty();
    }

    void DeliverExample() { ASSERT_TRUE(Deliver(ReadProjectFile("examples/trigger-rules.json"))); }

    std::vector<DCLIENT_REPORT_EVENT_TRIGGER_T> Triggers() {
        Settle();
        return Reports<DCLIENT_REPORT_EVENT_TRIGGER_T>(MSG_P2D_EVENT_TRIGGER_REPORT);
    }

    std::vector<std::string> MatchedRules() {
        std::vector<std::string> rules;
        for (const auto& report : Triggers())
            rules.push_back(Format("%s %s", report.szEventUUID, report.szIndex));
        return rules;
    }

    static void PressExitButton(int input) {
        EVENT_LOG_EXT_DATA_T ext = InputEventSource(input);
        ext.bHasState = ext.nState = 1;
        GetEventLogControl()->AddEx(EventLogType::InputChange, event_status::kLow, "1", &ext);
    }
};

TEST_F(TriggerRules, TheRecordsOfOneAccessShareATraceId) {
    DeliverExample();
    Restart();
    EnterPin('A', "911911");
    Advance(1s);

    ASSERT_THAT(MatchedRules(), ElementsAre("duress-pin 1", "any-refusal-at-door-1 1"));
    const auto triggers = Triggers();
    EXPECT_THAT(triggers[0].szDoorLogTraceID, testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_STREQ(triggers[1].szDoorLogTraceID, triggers[0].szDoorLogTraceID);
    EXPECT_STREQ(Activities().at(0).szTraceID, triggers[0].szDoorLogTraceID);
    EXPECT_STRNE(triggers[1].szTraceID, triggers[0].szTraceID);
    EXPECT_EQ(triggers[0].nIsCloudTriggerRule, 1);

    RestartTimeline();
    EnterPin('A', "911912");
    EXPECT_THAT(MatchedRules(), ElementsAre("any-refusal-at-door-1 1"));
}

TEST_F(TriggerRules, AReportIsStoredUnlessItIsAccepted) {
    DeliverExample();
    for (const int input : {2, 4, 2, 2})
        PressExitButton(input);
    const auto triggers = Triggers();
    ASSERT_THAT(triggers, SizeIs(3));
    AnswerByKey(MSG_D2P_EVENT_TRIGGER_REPORT_ACK, triggers[0].szTraceID, true);
    AnswerByKey(MSG_D2P_EVENT_TRIGGER_REPORT_ACK, triggers[1].szTraceID, false);
    Advance(kSilence);
    EXPECT_THAT(Stored("TraceID"), ElementsAre(triggers[1].szTraceID, triggers[2].szTraceID));
}

TEST_F(TriggerRules, ABadFileChangesNothingAndABadRuleIsLeftOut) {
    DeliverExample();
    EXPECT_FALSE(Deliver(R"({"EventTriggerRule": [)"));
    PressExitButton(2);
    EXPECT_THAT(MatchedRules(), ElementsAre("exit-button-1 9"));

    EXPECT_TRUE(Deliver(R"({"EmergencyRule": [], "EventTriggerRule": [
        {"EventType": "14", "Index": "9"},
        {"EventUUID": "no-index", "EventType": "14"},
        {"EventUUID": "number", "EventType": "14", "Index": 3},
        {"EventUUID": "no-such-type", "EventType": "6", "Index": "0"},
        {"EventUUID": "somebody", "EventType": "14", "Index": "0", "PerID": "P1"},
        {"EventUUID": "good", "EventType": "14", "Index": "0", "Picture": "1"}]})"));
    PressExitButton(2);
    EXPECT_THAT(MatchedRules(), ElementsAre("good 9"));
    EXPECT_THAT(LogLines("invalid rule left out"), SizeIs(4));

    EXPECT_TRUE(Deliver(R"({"EmergencyRule": []})"));
    PressExitButton(2);
    EXPECT_THAT(MatchedRules(), IsEmpty());
}

/// Each file would change one of the two kinds of rule and not the other.
TEST_F(TriggerRules, AFileThatOnePartOfSpoilsIsRefusedWholeAndTheRulesInForceStay) {
    WriteFile("/tmp/emergency.json",
              R"({"EmergencyRule": [{"EmergencyType": "1", "EmergencyAction": "16", "AutoLinkDoor": "1",
                            "EnableAllFloor": "0", "AutoRecover": "0"}]})");
    DeliverExample();
    ASSERT_EQ(GetEmergencyRuleConfigControl()->ImportFromFile("/tmp/emergency.json"), 0);
    for (const char* file : {R"({"EmergencyRule": [], "EventTriggerRule": "oops"})",
                             R"({"EmergencyRule": [], "EventTriggerRule": {"EventUUID": "one"}})",
                             R"({"EmergencyRule": "oops", "EventTriggerRule": []})", R"({"EventTriggerRule": []})"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(Deliver(file));
        PressExitButton(2);
        EXPECT_THAT(MatchedRules(), ElementsAre("exit-button-1 9"));
        EXPECT_TRUE(GetEmergencyRuleConfigControl()->HasValidEmergencyRuleConfig());
    }
    Restart();
    PressExitButton(2);
    EXPECT_THAT(MatchedRules(), ElementsAre("exit-button-1 9")) << "the stored rules are the ones in force";
}

/// A file of one trigger rule, named `name`, and one emergency rule for the input of an emergency action.
std::string RuleFile(std::string_view name, int emergencyAction) {
    return Format(R"({"EmergencyRule": [{"EmergencyType": "1", "EmergencyAction": "%d", "AutoLinkDoor": "1",
                                      "EnableAllFloor": "0", "AutoRecover": "0"}],
                   "EventTriggerRule": [{"EventUUID": "%.*s", "EventType": "14", "Index": "0"}]})",
                  emergencyAction, static_cast<int>(name.size()), name.data());
}

constexpr int kFirstDoorSensor = 16;   ///< Bound to input 1.
constexpr int kSecondDoorSensor = 32;  ///< Bound to input 3.

/// The two parts of a rule file lie in two databases: a cut at any row change of either leaves, once the device has
/// started again, the old file's rules in force or the new one's, both parts of the same file.
TEST_F(TriggerRules, APowerCutAtAnyWriteOfARuleFileLeavesTheOldFileOrTheNewOneWhole) {
    DiskCut cut;
    Restart();
    cut.Watch({"/config/doorphone.db", "/config/Door/Key/EventTriggerRule.db"});
    int cutsAfterTheChange = 0;  // which the start finishes
    for (int changes = 0;; ++changes) {
        SCOPED_TRACE(Format("cut after %d row changes", changes));
        ASSERT_TRUE(Deliver(RuleFile("old", kFirstDoorSensor)));
        cut.After(changes);
        const bool acknowledged = Deliver(RuleFile("new", kSecondDoorSensor));
        const bool cutOff = cut.Lift();
        Restart();

        PressExitButton(2);
        const std::vector<std::string> matched = MatchedRules();
        const bool oldEmergency = cfg_get_emrule_by_input(1).has_value();
        const bool newEmergency = cfg_get_emrule_by_input(3).has_value();
        if (matched == std::vector<std::string>{"old 9"}) {
            EXPECT_TRUE(oldEmergency && !newEmergency) << "the old trigger rules with the new emergency rules";
            EXPECT_FALSE(acknowledged);
        } else {
            EXPECT_THAT(matched, ElementsAre("new 9"));
            EXPECT_TRUE(newEmergency && !oldEmergency) << "the new trigger rules with the old emergency rules";
            cutsAfterTheChange += cutOff;
        }
        if (!cutOff) {
            EXPECT_TRUE(acknowledged);
            break;
        }
    }
    EXPECT_GT(cutsAfterTheChange, 0);
}

/// A disk that takes no more trigger rules, as a full one: the file that the device acknowledged stays in force whole
/// after a restart, which finds its trigger rules only in the file kept with its emergency rules.
TEST_F(TriggerRules, AStartThatCannotStoreTheKeptTriggerRulesStillPutsThemInForce) {
    DiskCut cut;
    Restart();
    ASSERT_TRUE(Deliver(RuleFile("old", kFirstDoorSensor)));
    cut.Watch({"/config/Door/Key/EventTriggerRule.db"});
    cut.After(0);
    ASSERT_TRUE(Deliver(RuleFile("new", kSecondDoorSensor)));
    Restart();

    PressExitButton(2);
    EXPECT_THAT(MatchedRules(), ElementsAre("new 9"));
    EXPECT_TRUE(cfg_get_emrule_by_input(3).has_value());
    EXPECT_TRUE(cut.Lift()) << "the trigger rules were never stored";
}

using TriggerEvents = Platform;

TEST_F(TriggerEvents, OnlySomeEntriesOfTheEventLogConcernTheRules) {
    const auto input = [](int number, int state = 1) {
        return EventTriggerEventContext{true, EventSource::Input, number, true, state};
    };
    const EventTriggerEventContext door{true, EventSource::Door, 2};
    const struct {
        int type, status;
        EventTriggerEventContext context;
        const char* codeAndIndex;
    } cases[] = {
        {21, 2, input(3, 0), "15 6"},
        {22, 1, input(12), "14 16"},
        {1, 1, input(13), ""},
        {1, 1, input(0), ""},
        {1, 1, door, ""},
        {15, 1, input(7), "7 8"},
        {15, 3, input(7), ""},
        {23, 3, input(8), "12 12"},
        {23, 3, door, "12 2"},
        {23, 7, door, "18 2"},
        {25, 1, door, ""},
        {25, 1, {.bValid = true, .szCredential = "1"}, "10 0"},
        {13, 1, {}, ""},
        {2, 1, door, ""},
    };
    for (const auto& [type, status, context, expected] : cases) {
        const auto event = GetEventTriggerRuleControl()->ConvertEventLogToEventTriggerEvent(type, status, context);
        EXPECT_EQ(event ? Format("%d %d", static_cast<int>(event->code), event->sourceIndex) : "", expected)
            << "type " << type << ", status " << status;
    }
}

TEST_F(TriggerEvents, ADoorThatLeavesOneStateForAnotherIsLoggedTwice) {
    GetEventTriggerRuleControl()->OnDoorRelayStatusReported({.status = {kDoorClosed, kDoorHeldOpen, kDoorLockedDown}});
    GetEventTriggerRuleControl()->OnDoorRelayStatusReported({.status = {kDoorOpen, kDoorLockedDown, kDoorLockedDown}});
    EXPECT_THAT(LogLines("EVENT_LOG"), ElementsAre(HasSubstr("Relay State Change, Status: 5, Info: B"),
                                                   HasSubstr("Relay State Change, Status: 6, Info: B")));
}

TEST_F(TriggerEvents, ATraceIdIsClaimedOnceByItsOwnCredentialWhileItIsFresh) {
    CEventTriggerRuleControl* rules = GetEventTriggerRuleControl();
    const auto save = [&](const std::string& card, READER_TYPE_T reader = kInternalReader) {
        rules->SavePendingDoorLogTraceId(EventLogType::CardAttempt, card, reader, "saved");
    };
    const auto claims = [&](const std::string& code, Type type = Type::Rfcard) {
        return rules->AcquireDoorLogTraceIdForActivity(type, code, WiegandReader(0)) == "saved";
    };
    save("A");
    save("B");
    save("C", WiegandReader(1));
    Advance(5900ms);
    EXPECT_FALSE(claims("A", Type::LocalKey));
    EXPECT_FALSE(claims("C"));
    EXPECT_TRUE(claims("A"));
    EXPECT_FALSE(claims("A"));
    Advance(100ms);
    EXPECT_FALSE(claims("B"));

    for (int card = 1; card <= 33; ++card)
        save(std::to_string(card));
    EXPECT_FALSE(claims("1"));
    EXPECT_TRUE(claims("2"));
}

class DoorOperations : public ReportingStation {
protected:
    std::vector<DCLIENT_REPORT_DOOR_OPERATION_EVENT_T> Events() const {
        return Reports<DCLIENT_REPORT_DOOR_OPERATION_EVENT_T>(MSG_P2D_DOOR_OPERATION_EVENT);
    }

    /// "event/trigger/relays " for each report that `action` leads to.
    std::string Told(const std::function<void(CDoorOperationEventControl&)>& action) {
        RestartTimeline();
        action(*CDoorOperationEventControl::GetInstance());
        Settle();  // A report is sent once the offline store has it.
        std::string told;
        for (const auto& event : Events())
            told +=
                Format("%d/%d/%s ", static_cast<int>(event.Event), static_cast<int>(event.TriggerType), event.Relay);
        return told;
    }

    void HoldOpen(std::string_view relays) {
        GetRelayControl()->TrigByEmergency(true, relays, "", "test", 1, false, 0, false, "");
        Advance(1s);
    }
};

TEST_F(DoorOperations, ARequestIsReportedByTheStateThatEachDoorLeaves) {
    HoldOpen("3");
    Set(item::kRelayLockDown[1], 1);
    EXPECT_EQ(Told([](auto& c) { c.OnEmergencyKeepOpenDoor(1, "I", "M", "1,2,4,0A", "1", false); }), "6/1/2 1/1/14 ");
    EXPECT_EQ(Told([](auto& c) { c.OnEmergencyKeepOpenDoor(0, "I", "M", "2", "", false); }), "6/2/2 ");
    EXPECT_EQ(Told([](auto& c) { c.OnEmergencyCloseDoor("I", "M", "12", "", false); }), "");
    EXPECT_EQ(Told([](auto& c) { c.OnEmergencyCloseDoor("I", "M", "13", "", false); }), "2/4/3 ");
    EXPECT_EQ(Told([](auto& c) { c.OnEmergencyHoldOpenTimeout("13"); }), "2/5/3 ");
    EXPECT_EQ(Told([](auto& c) { c.OnLockDownOn("I", "M", "134", "", false); }), "5/6/3 3/6/14 ");
    EXPECT_EQ(Told([](auto& c) { c.OnLockDownOff("I", "M", "1,2", "", false); }), "4/8/1,2 ");
    EXPECT_EQ(Told([](auto& c) { c.OnAPIOperation(true, 8); }), "1/0/8 ");
    EXPECT_EQ(Told([](auto& c) { c.OnAPIOperation(false, 9); }), "");
}

TEST_F(DoorOperations, EveryChangeOfADoorMode) {
    HoldOpen("2");
    // For door 1, which is shut, and door 2; from the mode of the row to that of the column.
    const char* expected[4][4] = {
        {"", "1/3/1 1/3/2 ", "", "3/7/1 3/7/2 "},
        {"2/5/1 2/5/2 ", "", "2/5/1 2/5/2 ", "5/5/1 5/5/2 "},
        {"2/5/2 ", "1/3/1 1/3/2 ", "", "3/7/1 5/7/2 "},
        {"4/9/1 4/9/2 ", "6/3/1 6/3/2 ", "4/9/1 4/9/2 ", ""},
    };
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            const auto change = [&](CDoorOperationEventControl& control) {
                for (const int door : {1, 2})
                    control.OnDoorScheduleUpdate(static_cast<DoorMode>(from), static_cast<DoorMode>(to), door);
            };
            EXPECT_EQ(Told(change), expected[from][to]) << from << " to " << to;
        }
    }
    using enum DoorMode;
    EXPECT_EQ(Told([](auto& c) { c.OnDoorScheduleUpdate(FirstCredentialIn, HoldOpen, 1, "P1"); }), "1/10/1 ");
    EXPECT_EQ(Told([](auto& c) { c.OnDoorScheduleUpdate(HoldOpen, FirstCredentialIn, 1, "P1"); }), "2/11/1 ");
    EXPECT_STREQ(Events().at(0).UserAccount, "P1");
}

TEST_F(DoorOperations, OnlyUnacknowledgedEventsWithAMessageIdAreStored) {
    CDoorOperationEventControl* control = CDoorOperationEventControl::GetInstance();
    control->OnAPIOperation(true, 1);
    control->OnAPIOperation(true, 2);
    control->OnLockDownOff("initiator", "", "3", "", true);
    Settle();
    AnswerByKey(MSG_D2P_REPORT_LOG_ACK_1, Events().at(0).MsgUUID, true);
    Advance(kSilence);
    EXPECT_THAT(Stored("Relay"), ElementsAre("2"));
}

}  // namespace
