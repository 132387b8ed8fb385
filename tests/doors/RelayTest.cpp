/*
 * Tests how relays open, hold and shut, by comparing the level changes of each output with
 * expected times. Openings, schedules, API orders, emergencies, resting cards and dialled codes
 * enter through the relay control or as messages to the loop, and compete for the same doors with
 * lockdown and interlock above them. Most tests configure the doors, trigger something, advance
 * the clock and read the timeline, the history or the status report. Parameterized suites run
 * through pairs of holds, and a seeded random sequence looks for doors left open. Times count from
 * the latest Configure or RestartTimeline, so their place in a test matters.
 */
#include <sys/stat.h>

#include <random>

#include "Doors.h"
#include "common/items/ActionUrl.h"
#include "common/items/Schedules.h"
#include "common/items/WebRelays.h"
#include "common/messages/Peers.h"
#include "common/messages/Screen.h"
#include "common/messages/Web.h"
#include "common/records/EmergencyRequests.h"
#include "core/Control.h"
#include "management/ClientRecords.h"
#include "platform/util/Files.h"
#include "support/HttpServer.h"
#include "support/Zones.h"

namespace {

class Relay : public Doors {
protected:
    /// An opening by somebody who may start and end the schedules of these doors.
    void OpenAsUser(int relay, std::string_view scheduleDoors, bool lockdownBypass = false) {
        // The door list is a string of digits counted from 1: "13" gives the user a say over the
        // schedules of doors A and C, but not B.
        Relays().Trig(relay, OpenDoorMode::Inside, false, RelayType::Timed, scheduleDoors, 7, lockdownBypass, "P7");
        Settle();
    }

    /// Door A is held open on Sundays from midnight to 02:30 and from then to 23:00, and a user may end each period.
    void HoldOpenOnSundayInTwoPeriods() {
        // The periods meet at 02:30 so that the start of the second falls into the hour that
        // summer time skips or repeats. The door id counts from 1, unlike the relay index kA.
        for (const auto& [begin, end] : {std::pair{"00:00", "02:30"}, {"02:30", "23:00"}}) {
            NORMAL_DOOR_SCHEDULE_T period{
                .DoorID = 1, .Mode = DoorMode::HoldOpen, .SourceType = source::kFerd, .ManualTermination = 1};
            CopyText(period.BeginTime, begin);
            CopyText(period.EndTime, end);
            ASSERT_EQ(cfg_add_normal_schedule_list(&period), 0);
        }
        Receive(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
        Advance(500ms);
    }

    void Dial(std::string_view keys) {
        // Keys go in one at a time as numbers, as the code matcher takes them, and the loop
        // settles after the last.
        for (const char key : keys)
            Relays().AddDtmf(CRelayControl::TransAsc2Num(key), KeyedCall{});
        Settle();
    }

    DCLIENT_REPORT_DOOR_RELAY_STATUS_T LatestStatus() {
        // Changes are gathered before they are reported, so the wait lets a pending report go out.
        // Without any report, the index wraps round and at() throws instead of returning a stale
        // record.
        Advance(1s);
        const auto reports = Sent(peer::kManagement, MSG_P2D_DOOR_RELAY_STATUS);
        return reports.at(reports.size() - 1).As<DCLIENT_REPORT_DOOR_RELAY_STATUS_T>();
    }
};

TEST_F(Relay, CardOpensItsDoorAndASecondOneRestartsTheHoldTime) {
    AddUser({.id = "P1", .card = "00123456", .relays = "1"});
    Swipe('A', "123456");
    // The second card comes while the door is open: it opens at 100 ms and closes at 8.1 s, five
    // seconds after the second card took effect. The events show one opening and one closing, as
    // the relay did not move in between.
    Advance(3s);
    Swipe('A', "123456");
    Advance(6s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(8100ms)));
    EXPECT_THAT(Events(EventLogType::RelayChange), ElementsAre("2:1", "1:1"));
}

TEST_F(Relay, Timelines) {
    // Rows build on each other, because settings stay in force until a later row changes them;
    // moving or removing a row can break the ones after it. The second row has no settings and
    // uses the delay of 3 s from the first: its trigger at 4 s takes effect at 7.1 s, and five
    // seconds of hold time end at 12.1 s.
    const struct {
        const char* name;
        int relay;
        Settings settings;
        std::vector<Duration> triggers;
        std::vector<LevelChange> expected;
    } cases[] = {
        {"delay", kA, {{item::kRelayOpenDelay[kA], 3}}, {0s}, {OpensAt(3100ms), ClosesAt(8100ms)}},
        {"delay, again while open", kA, {}, {0s, 4s}, {OpensAt(3100ms), ClosesAt(12100ms)}},
        {"contact type 1", kB, {{item::kRelayContactType[kB], 1}}, {0s}, {{100ms, 0}, {5100ms, 1}}},
        {"bistable, contact type 1", kB, {{item::kRelayMode[kB], 1}}, {0s, 9s}, {{100ms, 0}, {9s, 1}}},
        {"bistable", kC, {{item::kRelayMode[kC], 1}}, {0s, 7s, 8s}, {OpensAt(100ms), ClosesAt(7s), OpensAt(8100ms)}},
        {"hold time 0", kD, {{item::kRelayHoldTime[kD], 0}}, {0s}, {OpensAt(100ms)}},
        {"disabled output", kE, {}, {0s}, {}},
        {"an output of no known usage is disabled", kG, {{item::kOutputUsage[2], kRelayDoor + 1}}, {0s}, {}},
        {"plain output ignores its contact type",
         kF,
         {{item::kOutputUsage[1], kRelayPlainOutput}, {item::kRelayContactType[kF], 1}, {item::kRelayHoldTime[kF], 2}},
         {0s},
         {OpensAt(100ms), ClosesAt(2100ms)}},
        {"the same as a door", kF, {{item::kOutputUsage[1], kRelayDoor}}, {0s}, {{100ms, 0}, {2100ms, 1}}},
        {"web relays only", kA, {{item::kWebRelayType, kWebRelaysOnly}}, {0s}, {}},
        {"which leaves the outputs alone", kF, {}, {0s}, {{100ms, 0}, {2100ms, 1}}},
    };
    for (const auto& [name, relay, settings, triggers, expected] : cases) {
        Configure(settings);
        Duration now{};
        for (const Duration at : triggers) {
            // Trigger times count from the start of the row, and exchange turns them into steps:
            // 0, 7 and 8 s advance the clock by 0, 7 and 1 s.
            Advance(at - std::exchange(now, at));
            Open(relay);
        }
        Advance(15s - now);
        EXPECT_EQ(RelayTimeline(relay + 1), expected) << name;
    }
}

TEST_F(Relay, AHoldTimeBelowZeroIsNoHoldTimeAndTheShortestServes) {
    // A hold time of 0 is a valid setting that leaves the door open until something shuts it. A
    // negative one must not be taken for that, so the door opens for the safe value of one second.
    Set(item::kRelayHoldTime[kB], -5);
    Open(kB);
    Advance(15s);
    EXPECT_THAT(RelayTimeline(2), ElementsAre(OpensAt(100ms), ClosesAt(1100ms)));
    EXPECT_TRUE(Logged("item 51 545 is -5, below 0: its safe value 1 is used"));
}

TEST_F(Relay, AHoldTimeOfADayIsTheLongest) {
    // One second above the limit is not cut down to the limit: it falls back to the safe value,
    // and door B shuts after a second. The limit itself is accepted, so door C, opened at 15 s, is
    // still open a minute later.
    Set(item::kRelayHoldTime[kB], kLongestDoorSeconds + 1);
    Open(kB);
    Advance(15s);
    Set(item::kRelayHoldTime[kC], kLongestDoorSeconds);
    Open(kC);
    Advance(1min);
    EXPECT_THAT(RelayTimeline(2), ElementsAre(OpensAt(100ms), ClosesAt(1100ms)));
    EXPECT_THAT(RelayTimeline(3), ElementsAre(OpensAt(15100ms)));
    EXPECT_EQ(item::kRelayHoldTime[kC].Get(), kLongestDoorSeconds);
}

/// Whatever may keep door A open: an ordinary opening, the schedule, an API order, an emergency, a card at the reader.
class Holders : public Relay {
protected:
    void Work(RelayType type, bool on) {
        if (type == RelayType::Schedule) {
            Schedule(kA, on ? DoorMode::HoldOpen : DoorMode::Normal);
            // Every step has to take two seconds for the expected times to hold. Schedule itself
            // uses up the first half second, so 1.5 s are left to wait here, against 2 s for the
            // other holds.
            return Advance(1500ms);
        }
        if (type == RelayType::Timed && on)
            Open(kA);
        else if (type == RelayType::Timed)
            Relays().CloseRelay(kA);
        else if (type == RelayType::Api)
            Api(kApiHold, kA, on);
        else if (type == RelayType::Emergency)
            Emergency(on, "1");
        else
            Relays().KeepActiveControl(kA, on);
        Advance(2s);
    }
};

/// Two holders ask for door A, two seconds apart, and let go in the same order.
class CompetingHolders : public Holders, public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(CompetingHolders, TheDoorStaysOpenForWhoeverHoldsIt) {
    // When the door closes and opens again, by first holder (row) and second (column), in the order timed, schedule,
    // API, emergency, keep-active. The first lets go at 4 s and the second at 6 s; a schedule acts half a second late,
    // but takes the door at once from an API hold or a card that lets go of it. An emergency's close shuts it first.
    // A card that comes while a hold has the door rests beneath it, and keeps the door once that hold ends.
    const std::vector<Duration> kChanges[5][5] = {
        {{100ms, 4s}, {100ms, 6500ms}, {100ms, 6s}, {100ms, 6s}, {100ms, 6s}},
        {{500ms, 4500ms}, {500ms, 4500ms}, {500ms, 6s}, {500ms, 6s}, {500ms, 6s}},
        {{0s, 4s}, {0s, 6500ms}, {0s, 4s}, {0s, 6s}, {0s, 6s}},
        {{0s, 4s}, {0s, 4s, 4500ms, 6500ms}, {0s, 6s}, {0s, 4s}, {0s, 6s}},
        {{0s, 4s}, {0s, 6500ms}, {0s, 6s}, {0s, 6s}, {0s, 4s}},
    };
    const auto [first, second] = GetParam();
    // Both holders take the door at 0 and 2 s, then both let go at 4 and 6 s. The first to come is
    // also the first to leave.
    for (const bool on : {true, false}) {
        Work(static_cast<RelayType>(first), on);
        Work(static_cast<RelayType>(second), on);
    }
    Advance(10s);

    std::vector<LevelChange> expected;
    // Entries alternate between open and shut, starting with open. An emergency followed by a
    // schedule gives 0 s, 4 s, 4.5 s and 6.5 s: the emergency opens the door and its close shuts
    // it, the schedule takes it half a second later and lets go at the end.
    for (const Duration at : kChanges[first][second])
        expected.push_back({at, expected.size() % 2 == 0});
    EXPECT_EQ(RelayTimeline(1), expected);
}

// The numbers are cast to RelayType, so the values 0 to 4 have to follow the order of the rows and
// columns in the table of changes.
INSTANTIATE_TEST_SUITE_P(EachPair, CompetingHolders, testing::Combine(testing::Range(0, 5), testing::Range(0, 5)));

TEST_F(Holders, EachWayOfShuttingADoorEndsOnlyTheHoldsThatAreItsOwn) {
    // Thirty seconds keep an ordinary opening from running out while a way of shutting is tried on
    // it, which would look like a success.
    Set(item::kRelayHoldTime[kA], 30);
    constexpr RelayType kHolds[] = {RelayType::Timed, RelayType::Schedule, RelayType::Api, RelayType::Emergency,
                                    RelayType::KeepActive};
    const std::pair<const char*, std::function<void()>> kWays[] = {
        {"the door sensor's close at restore", [] { Relays().ForceCloseRelay(kA); }},
        {"the relock when the door closes", [] { Relays().RelockWhenDoorClosed(kA); }},
        {"an input that closes the relay", [] { Relays().CloseRelay(kA); }},
        {"an API release", [&] { Api(kApiHold, kA, 0); }},
        {"an emergency's close", [&] { Emergency(false, "1"); }},
        {"the card's leaving", [] { Relays().KeepActiveControl(kA, false); }},
    };
    // Whether the door is shut, by way (row) and hold (column) in the order above. An API release ends the API hold
    // and shuts an ordinary opening; the schedule's hold is not its own.
    constexpr bool kShut[][std::size(kHolds)] = {
        {true, false, false, false, false}, {true, false, false, false, false}, {true, false, false, false, false},
        {true, false, true, false, false},  {true, true, false, true, false},   {false, false, false, false, true},
    };
    for (size_t way = 0; way < std::size(kWays); ++way) {
        for (size_t hold = 0; hold < std::size(kHolds); ++hold) {
            SCOPED_TRACE(Format("%s, held by relay type %d", kWays[way].first, static_cast<int>(kHolds[hold])));
            Work(kHolds[hold], true);
            ASSERT_TRUE(IsUnlocked(kA));
            kWays[way].second();
            Settle();
            EXPECT_EQ(!IsUnlocked(kA), kShut[way][hold]);
            // Lets go of whatever the way under test left standing. The 31 s then outlast the hold
            // time of 30 s, so that the next pair starts with a shut door.
            Work(kHolds[hold], false);
            Advance(31s);
            ASSERT_FALSE(IsUnlocked(kA));
        }
    }
}

TEST_F(Holders, NothingButAnEmergencyHoldsALockedDownDoorOpen) {
    Set(item::kRelayLockDown[kA], 1);
    // An emergency comes last: it lifts the lockdown.
    constexpr std::pair<RelayType, bool> kOpens[] = {{RelayType::Timed, false},
                                                     {RelayType::Schedule, false},
                                                     {RelayType::Api, false},
                                                     {RelayType::KeepActive, false},
                                                     {RelayType::Emergency, true}};
    for (const auto& [hold, opens] : kOpens) {
        SCOPED_TRACE(Format("held by relay type %d", static_cast<int>(hold)));
        Work(hold, true);
        EXPECT_EQ(IsUnlocked(kA), opens);
        // Every hold is released before the next is tried, so an open door can be put down to the
        // one named in the trace.
        Work(hold, false);
    }
}

/// A hold that stands on door A for a while of its own, under one of another source that comes above it and ends.
enum class Beneath { Schedule, FirstCredential, Api, RestingCard };
enum class Above { Lockdown, LocalEmergency, KeepOpenMinutes, RestingCard };

class StandingHold : public Relay, public testing::WithParamInterface<std::tuple<Beneath, Above>> {
protected:
    void Hold(Beneath hold) {
        switch (hold) {
        case Beneath::Schedule:
            return Schedule(kA, DoorMode::HoldOpen);
        case Beneath::FirstCredential:
            // This schedule alone does not open the door. It waits for a user who has a say over
            // door 1, and the opening that follows turns into the hold.
            Schedule(kA, DoorMode::FirstCredentialIn);
            OpenAsUser(kA, "1");
            return Advance(1s);
        case Beneath::Api:
            return Api(kApiHold, kA, 1);
        case Beneath::RestingCard:
            Relays().KeepActiveControl(kA, true);
            return Settle();
        }
    }
    void Work(Above hold, bool on) {
        switch (hold) {
        case Above::Lockdown:
            return Set(item::kRelayLockDown[kA], on);
        case Above::LocalEmergency:
            Relays().TrigByLocalEmergency(on);
            return Settle();
        case Above::KeepOpenMinutes:
            // This keep-open has a limit of one minute and gets no close, so it is let go by
            // waiting until its time has run out.
            return on ? Emergency(true, "1", 1) : Advance(60s);
        case Above::RestingCard:
            Relays().KeepActiveControl(kA, on);
            return Settle();
        }
    }
};

std::string NameStandingHold(const testing::TestParamInfo<std::tuple<Beneath, Above>>& test) {
    // The two lists follow the order of their enums, and a new value needs a name at the same
    // place. GoogleTest accepts letters and digits in such names, as in "ApiHoldUnderLockdown",
    // but no spaces.
    static const char* const beneath[] = {"Schedule", "FirstCredential", "ApiHold", "RestingCard"};
    static const char* const above[] = {"Lockdown", "LocalEmergency", "KeepOpenMinutes", "RestingCard"};
    const auto [under, over] = test.param;
    return Format("%sUnder%s", beneath[static_cast<int>(under)], above[static_cast<int>(over)]);
}

TEST_P(StandingHold, IsInForceAgainOnceTheHoldAboveItEnds) {
    const auto [beneath, above] = GetParam();
    item::kLocalEmergencyRelays.Set("1");
    Hold(beneath);
    ASSERT_TRUE(IsUnlocked(kA));
    Work(above, true);
    Advance(1s);
    // A lockdown is the one hold above that shuts the door. Under the others it stays open, and
    // the hold beneath shows itself when they end.
    EXPECT_EQ(IsUnlocked(kA), above != Above::Lockdown) << "under the hold above";
    Work(above, false);
    Settle();
    EXPECT_TRUE(IsUnlocked(kA)) << "at once when the hold above ends";
    Relays().ReportRelayStatus();
    // The report tells the holds apart: an API hold counts as a door that is open, the two kinds
    // of schedule as a door held open.
    EXPECT_EQ(LatestStatus().status[kA], beneath == Beneath::Api ? kDoorOpen : kDoorHeldOpen);
}

/// Door B is held open by an emergency of its own, which the interlock lets by, while the hold above door A ends: what
/// stands beneath meets the interlock as it comes back, a card that came meanwhile and rests at the reader included.
class InterlockedStandingHold : public StandingHold {};

TEST_P(InterlockedStandingHold, MeetsTheInterlockWhenItComesBack) {
    const auto [beneath, above] = GetParam();
    Configure({{item::kRelayInterlock[kA], 1}, {item::kRelayInterlock[kB], 1}});
    item::kLocalEmergencyRelays.Set("1");
    // A card comes while the hold above has the door, and rests beneath it.
    const bool card = beneath == Beneath::RestingCard;
    if (!card) {
        Hold(beneath);
        ASSERT_TRUE(IsUnlocked(kA));
    }
    Work(above, true);
    if (card)
        Hold(beneath);
    // This emergency has an event name of its own. The hold above door A may be an emergency too,
    // and its end must not release door B.
    Emergency(true, "2", 0, "door B");
    Advance(1s);
    ASSERT_TRUE(IsUnlocked(kB));
    Work(above, false);
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(kA)) << "door B is open";
    // The refused hold must not linger in the report either: door A is reported closed, not held
    // open.
    Relays().ReportRelayStatus();
    EXPECT_EQ(LatestStatus().status[kA], kDoorClosed);
    Emergency(false, "2", 0, "door B");
    Advance(1s);
    // The schedule's period still stands and takes the door once it may; the refused API hold is gone, and a card
    // that still rests takes the door at its next report.
    EXPECT_EQ(IsUnlocked(kA), beneath == Beneath::Schedule || beneath == Beneath::FirstCredential) << "door B has shut";
}

INSTANTIATE_TEST_SUITE_P(
    Each, InterlockedStandingHold,
    testing::Combine(testing::Values(Beneath::Schedule, Beneath::FirstCredential, Beneath::Api, Beneath::RestingCard),
                     testing::Values(Above::Lockdown, Above::LocalEmergency, Above::KeepOpenMinutes)),
    NameStandingHold);

TEST_F(Relay, AScheduleThatStartsWhileAnInterlockedDoorIsOpenWaitsUntilItShuts) {
    Configure({{item::kRelayInterlock[kA], 1}, {item::kRelayInterlock[kB], 1}});
    // Door B is open before the schedule of door A starts, so the schedule meets the interlock at
    // its very beginning.
    Api(kApiHold, kB, 1);
    Schedule(kA, DoorMode::HoldOpen);
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(kA));
    Relays().ReportRelayStatus();
    EXPECT_EQ(LatestStatus().status[kA], kDoorClosed);
    Api(kApiHold, kB, 0);
    Advance(1s);
    EXPECT_TRUE(IsUnlocked(kA));
    // The reverse case: the schedule now has door A, and door B is refused the order that it was
    // granted before.
    Api(kApiHold, kB, 1);
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(kB)) << "door A is held open";
}

INSTANTIATE_TEST_SUITE_P(Each, StandingHold,
                         testing::Combine(testing::Values(Beneath::Schedule, Beneath::FirstCredential, Beneath::Api),
                                          testing::Values(Above::Lockdown, Above::LocalEmergency,
                                                          Above::KeepOpenMinutes, Above::RestingCard)),
                         NameStandingHold);

class RandomDay : public Relay, public testing::WithParamInterface<int> {
protected:
    // Values run from 0 to one below the limit. They come from a generator seeded with the test
    // parameter, so a failing seed repeats the same day.
    int Below(int limit) { return static_cast<int>(m_random() % limit); }

    void DoSomething() {
        // The range takes in one relay beyond the door relays, output E, which the test sets up as
        // a door.
        const int relay = Below(kDoorRelayCount + 1);
        const std::string door(1, RelayDigit(relay));
        const bool on = Below(2);
        // The actions share the relay and switch state drawn above, and some draw further numbers
        // when they run. Adding, removing or reordering entries therefore changes what every seed
        // does from there on.
        const std::function<void()> actions[] = {
            [&] { Open(relay); },
            [&] { OpenAsUser(relay, door, on); },
            [&] { Api(kApiPulse, relay, 1, 1 + Below(9)); },
            [&] { Api(kApiHold, relay, on); },
            [&] { Emergency(on, door, Below(2)); },
            [&] { Relays().KeepActiveControl(relay, on); },
            [&] { Dial("0"); },
            [&] { Relays().CloseRelay(relay); },
            [&] { Schedule(relay, static_cast<DoorMode>(Below(4)), "23:00", on); },
            [&] { Set(item::kRelayLockDown[relay], on); },
            [&] { Set(item::kRelayContactType[relay], on); },
            [&] { Set(item::kRelayInterlock[relay], on); },
            [&] { Set(item::kRelayOpenDelay[relay], Below(4)); },
            [&] { Set(item::kRelayHoldTime[relay], 1 + Below(9)); },
        };
        actions[Below(std::size(actions))]();
        // The pause is 0 to 1.4 s, often shorter than an opening delay or a hold time, so that the
        // next action falls into the middle of the last.
        Advance(Below(15) * 100ms);
    }

    std::mt19937 m_random{static_cast<uint32_t>(GetParam())};
};

TEST_P(RandomDay, EveryDoorEndsLockedAndStillWorks) {
    Configure({{item::kOutputUsage[0], kRelayDoor}});
    for (int round = 0; round < 8; ++round) {
        for (int step = 0; step < 40; ++step)
            DoSomething();

        // Only a door that is still held is released, so that no release covers up a door left open by accident.
        Schedule(kA, DoorMode::Normal);
        for (int relay = kA; relay <= kE; ++relay) {
            Relays().KeepActiveControl(relay, false);
            // An API hold is released first. If the door is still held after that, an emergency
            // has it, and a close for that door follows.
            if (Relays().IsRelayHoldOpen(relay))
                Api(kApiHold, relay, 0);
            if (Relays().IsRelayHoldOpen(relay))
                Emergency(false, std::string(1, RelayDigit(relay)));
        }
        // The random steps set a delay of 3 s and a hold time or pulse of 9 s at most, so any
        // opening under way has ended after 15 s.
        Advance(15s);
        for (int relay = kA; relay <= kE; ++relay)
            ASSERT_FALSE(IsUnlocked(relay) || Relays().GetRelayDataStatus(relay)) << round << RelayName(relay);
    }

    // Lockdowns may be left over from the last round and would refuse the pulses below.
    Relays().RemoveAllRelayLockDown();
    Settle();
    for (int relay = kA; relay <= kE; ++relay) {
        Api(kApiPulse, relay, 1, 1);
        // The pulse has to show within 500 ms, whatever opening delay the random steps left
        // behind. It lasts one second and has ended when the next door is tried at 1.5 s, so a
        // leftover interlock does not stand in the way.
        Advance(500ms);
        EXPECT_TRUE(IsUnlocked(relay)) << RelayName(relay);
        Advance(1s);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomDay, testing::Range(1, 7));

TEST_F(Relay, ReleasingAHoldCancelsTheOpeningsBeneathIt) {
    Configure({{item::kRelayOpenDelay[kB], 3}});
    for (const int relay : {kA, kB})
        Open(relay);
    Advance(1s);
    // At this point door A is open by its ordinary opening, and door B is still waiting out its
    // delay of 3 s. Taking and releasing an API hold shuts A at 1 s instead of 5.1 s, and B does
    // not open at 3.1 s.
    for (const int relay : {kA, kB}) {
        Api(kApiHold, relay, 1);
        Api(kApiHold, relay, 0);
    }
    Advance(20s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(1s)));
    EXPECT_THAT(RelayTimeline(2), ElementsAre(OpensAt(1s), ClosesAt(1s)));
}

TEST_F(Relay, ChangeOfContactTypeLocksAtOnceAndForGood) {
    Open(kA);
    Advance(1s);
    // The new contact type swaps the levels for open and shut. The door has to take the new level
    // for shut at once, and the end of the old opening must not move it again.
    Set(item::kRelayContactType[kA], 1);
    EXPECT_FALSE(IsUnlocked(kA));
    Advance(10s);
    EXPECT_FALSE(IsUnlocked(kA));
}

TEST_F(Relay, ChangeOfContactTypeKeepsAnEmergencyAndAnApiHoldOpen) {
    Emergency(true, "1");
    Api(kApiHold, kB, 1);
    Advance(1s);
    // The two holds survive the change, so the outputs have to switch to the new level for open
    // rather than to rest. Both can still be released afterwards.
    Configure({{item::kRelayContactType[kA], 1}, {item::kRelayContactType[kB], 1}});
    EXPECT_TRUE(IsUnlocked(kA)) << "the emergency";
    EXPECT_TRUE(IsUnlocked(kB)) << "the API hold";
    Emergency(false, "1");
    Api(kApiHold, kB, 0);
    EXPECT_FALSE(IsUnlocked(kA) || IsUnlocked(kB));
}

/// Which level keeps a lock shut is a matter of its wiring, which a mistyped contact type does not say: the relay keeps
/// the rest it has, and an opening closes back to it.
TEST_F(Relay, BadContactTypeKeepsTheRestThatTheRelayHas) {
    Set(item::kRelayContactType[kA], 1);
    RestartTimeline();
    // The contact type is a number item. A text item with the same section and key stores a value
    // that does not parse as one.
    Set(TextItem{item::kRelayContactType[kA].section, item::kRelayContactType[kA].key}, "0x");
    EXPECT_THAT(RelayTimeline(1), IsEmpty());
    EXPECT_TRUE(Logged("item 51 532 is"));
    Open(kA);
    Advance(10s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(LevelChange{100ms, 0}, LevelChange{5100ms, 1}));
}

TEST_F(Relay, DoorThatStopsBeingBistableClosesUnlessItIsHeld) {
    Configure({{item::kRelayMode[kA], kRelayBistable}, {item::kRelayMode[kB], kRelayBistable}});
    Open(kA);
    Api(kApiHold, kB, 1);
    Advance(1s);
    // A bistable door has no closing time, and door A would stay open for good if it changed mode
    // in that state. It is therefore shut at once, while the API hold keeps door B open.
    Configure({{item::kRelayMode[kA], kRelayMonostable}, {item::kRelayMode[kB], kRelayMonostable}});
    EXPECT_FALSE(IsUnlocked(kA));
    EXPECT_TRUE(IsUnlocked(kB));
}

TEST_F(Relay, LinkedOutputFollowsUntilItBecomesADoor) {
    // The link is set as a relay number counted from 1, so 6 means output F. F moves 100 ms after
    // door A and shuts after its own hold time of one second, even while the API hold keeps A
    // open. The contact type of A does not carry over to it.
    Configure({{item::kOutputUsage[1], kRelayPlainOutput},
               {item::kRelayHoldTime[kF], 1},
               {item::kRelayLinkedOutput[kA], 6},
               {item::kRelayContactType[kA], 1}});
    Open(kA);
    Advance(10s);
    Api(kApiHold, kA, 1);
    Advance(5s);
    Api(kApiHold, kA, 0);
    Advance(5s);
    EXPECT_THAT(RelayTimeline(6), ElementsAre(OpensAt(200ms), ClosesAt(1200ms), OpensAt(10100ms), ClosesAt(11100ms)));

    Set(item::kOutputUsage[1], kRelayDoor);
    // An output that serves as a door must not follow another one: the restart clears the link.
    Restart();
    EXPECT_EQ(item::kRelayLinkedOutput[kA].Get(), 0);
}

// A card kept at the reader is told what its door did, so that it records no opening for a door that stayed shut.
TEST_F(Relay, ACardKeptAtTheReaderLearnsWhetherItsDoorOpened) {
    Configure({{item::kRelayInterlock[kA], 1}, {item::kRelayInterlock[kB], 1}});
    Open(kB);
    EXPECT_EQ(Relays().KeepActiveControl(kA, true).reason, AccessFailure::RelayInterlock);
    // Door B has shut by now, so the next refusal can come from the lockdown alone.
    Advance(6s);
    Set(item::kRelayLockDown[kA], 1);
    EXPECT_EQ(Relays().KeepActiveControl(kA, true).reason, AccessFailure::LockDown);
    EXPECT_TRUE(Relays().KeepActiveControl(kA, true, true).Opened()) << "a user who may pass a lockdown";
    // The call has no bypass, yet it reports success, because the card let in before it still
    // holds the door.
    EXPECT_TRUE(Relays().KeepActiveControl(kA, true).Opened()) << "a door that a card holds already";
    Relays().KeepActiveControl(kA, false);
    EXPECT_EQ(MovedRelays(), "12");
}

TEST_F(Relay, InterlockKeepsOneDoorShutWhileTheOtherIsOpen) {
    Configure({{item::kRelayInterlock[kA], 1},
               {item::kRelayInterlock[kB], 1},
               {item::kRelayInterlockSensor[kB], 3},
               {item::kDtmfSingleKey[kA], 7}});
    // Tries four ways in: a trigger, an API hold, a resting card and a dialled key. The six
    // seconds at the end are enough for door B to shut again.
    const auto tryDoorA = [this] {
        Open(kA);
        Api(kApiHold, kA, 1);
        Relays().KeepActiveControl(kA, true);
        Dial("7");
        Advance(6s);
    };
    Open(kB);
    tryDoorA();
    // The relay of door B is shut by now and its sensor reports the door open, so door A has to be
    // refused a second time.
    Activate(kDps2);
    tryDoorA();
    EXPECT_EQ(MovedRelays(), "2");
    EXPECT_FALSE(Relays().GetDTMFLocalIsSucc());
    EXPECT_THAT(History(), testing::UnorderedElementsAre("-- -- 1 refused", "Unknown 7  refused", "-- -- 1 refused",
                                                         "Unknown 7  refused"));
    EXPECT_THAT(Activities(), testing::Contains("0 1 21 1").Times(2)) << "a call's code is refused for the interlock";

    // An emergency passes the interlock although the sensor of door B is still active. Its
    // exemption lasts as long as its hold, so the check blocks door A again after the close and
    // clears once the sensor goes quiet.
    Emergency(true, "1");
    EXPECT_TRUE(IsUnlocked(kA));
    Set(item::kRelayLockDown[kA], 1);
    EXPECT_TRUE(IsUnlocked(kA)) << "a lockdown does not end the emergency";
    EXPECT_FALSE(Relays().CheckRelayInterlock(kA));
    Emergency(false, "1");
    EXPECT_FALSE(IsUnlocked(kA)) << "the lockdown is in force again";
    EXPECT_TRUE(Relays().CheckRelayInterlock(kA)) << "the emergency's exemption has ended with it";
    Deactivate(kDps2);
    EXPECT_FALSE(Relays().CheckRelayInterlock(kA));
}

TEST_F(Relay, InterlockedRelayIsOpenedByItsOwnSourceOnly) {
    Configure({{item::kRelayInterlock[kB], 1},
               {item::kRelayInterlockSource[kB], 2},
               {item::kRelayInterlock[kC], 1},
               {item::kRelayInterlockSource[kC], 8 + kRex1}});
    std::array<bool, kRelayCount> enabled{true, false, true};
    // Reader 2 is the source of relay B, which is switched on for it although it was off. Relay C
    // belongs to an input and is switched off for the reader. Relay A has no interlock and keeps
    // its value.
    Relays().CoverWiegandRelayEnable(2, enabled.data(), kRelayCount);
    EXPECT_EQ(enabled, (std::array<bool, kRelayCount>{true, true, false}));

    // The input is set to open relay 1, but relay C names it as its source, and C is the one that
    // moves.
    EnableInput(kRex1, {{item::kInputOpenRelay[kRex1], 1}});
    Activate(kRex1);
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "3");
}

TEST_F(Relay, LockdownClosesTheDoorAndLetsOnlyTheBypassThrough) {
    Configure({{item::kRelayContactType[kA], 1},
               {item::kRelayHoldTime[kA], 0},
               {item::kRelayInterlock[kA], 1},
               {item::kRelayInterlock[kB], 1}});
    Api(kApiHold, kA, 1);
    Set(item::kRelayLockDown[kA], 1);
    Open(kA);
    Api(kApiPulse, kA, 1, 5);
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(kA));
    EXPECT_THAT(History(), ElementsAre("-- -- 1 opened", "-- -- 1 refused"));
    EXPECT_FALSE(Relays().CheckRelayInterlock(kB)) << "a refused opening is not an open door";

    Configure({{item::kRelayHoldTime[kA], 5}});
    // The bypass opens the door at 100 ms. The ordinary opening at 1 s finds it open and restarts
    // the hold time in spite of the lockdown, so the door shuts at 6.1 s. With contact type 1 the
    // open level is 0.
    OpenAsUser(kA, "", true);
    Advance(1s);
    Open(kA);
    Advance(10s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(LevelChange{100ms, 0}, LevelChange{6100ms, 1}));
}

/// Within the opening delay the refused door would otherwise count as open: the next trigger would shut it, an
/// interlocked door would be kept shut, and the end of the lockdown would let the refused opening through.
TEST_F(Relay, ALockedDownDoorTakesNoOpeningThatItRefuses) {
    for (const int mode : {kRelayMonostable, kRelayBistable}) {
        SCOPED_TRACE(mode == kRelayBistable ? "bistable" : "monostable");
        Configure({{item::kRelayMode[kA], mode},
                   {item::kRelayOpenDelay[kA], 3},
                   {item::kRelayInterlock[kA], 1},
                   {item::kRelayInterlock[kB], 1},
                   {item::kRelayLockDown[kA], 1}});
        // Two triggers are needed for the bistable door, where the second would count as a closing
        // if the first had left its mark. Both have to be refused for the same reason.
        for (int trigger = 0; trigger < 2; ++trigger) {
            const RelayOutcome outcome = Relays().Trig(kA);
            EXPECT_TRUE(outcome.Refused()) << "trigger " << trigger + 1;
            EXPECT_EQ(outcome.reason, AccessFailure::LockDown) << "trigger " << trigger + 1;
        }
        EXPECT_FALSE(Relays().CheckRelayInterlock(kB)) << "a refused opening is not an open door";
        Set(item::kRelayLockDown[kA], 0);
        // Five seconds exceed the opening delay of 3 s, so an opening that had been kept back
        // would show in the timeline.
        Advance(5s);
        EXPECT_THAT(RelayTimeline(1), IsEmpty());

        EXPECT_TRUE(Relays().Trig(kA).Opened());
        Advance(4s);
        EXPECT_TRUE(IsUnlocked(kA));
        // The bistable door would otherwise stay open, as no hold time ends its opening.
        Relays().CloseRelay(kA);
        Settle();
    }
}

TEST_F(Relay, ApiPulseLastsItsOwnTime) {
    // The pulse brings its own length of 2 s, which replaces the hold time of the door: open at
    // 100 ms, shut at 2.1 s.
    Api(kApiPulse, kB, 1, 2);
    Advance(10s);
    EXPECT_THAT(RelayTimeline(2), ElementsAre(OpensAt(100ms), ClosesAt(2100ms)));
    EXPECT_EQ(MovedRelays(), "2");
}

TEST_F(Relay, ApiPulseOfNoLengthLastsTheHoldTime) {
    Configure({{item::kRelayHoldTime[kA], 2}});
    // A length of 0 does not mean an endless pulse: the configured hold time of 2 s takes its
    // place.
    Api(kApiPulse, kA, 1, 0);
    Advance(10s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(2100ms)));
}

TEST_F(Relay, KeepOpenForNegativeMinutesIsRefusedBeforeADoorMoves) {
    DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T request{.HoldOpenMinutes = -1};
    CopyText(request.EventID, "E5");
    CopyText(request.Relay, "1");
    Receive(MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR, 0, 0, request);
    // Waits long enough to show that the refused request does not open the door later either. The
    // absent unlock entry shows that it was turned away before any action was recorded.
    Advance(10s);
    EXPECT_EQ(MovedRelays(), "");
    EXPECT_TRUE(Logged("Time parameter error, nRelayHoldOpenMinutes: -1"));
    EXPECT_FALSE(Logged("PM Unlock"));

    request.HoldOpenMinutes = 1;
    // A new event id keeps this request apart from the refused one.
    CopyText(request.EventID, "E6");
    Receive(MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR, 0, 0, request);
    Advance(30s);
    EXPECT_TRUE(IsUnlocked(kA)) << "a keep-open of whole minutes is not refused";
    Advance(2min);
    EXPECT_FALSE(IsUnlocked(kA));
}

TEST_F(Relay, NoMessageFieldOpensARelayThatIsNotThereOrHoldsOneForGood) {
    Configure({{item::kRelayHoldTime[kA], 2}, {item::kHttpOpenEnabled, 1}});
    DCLIENT_REMOTE_CONTROL_T remote{};
    CopyText(remote.Command, "OpenDoor");
    DCLIENT_APP_OPEN_DOOR_T app{.AllDoors = 1};
    DCLIENT_REQUEST_EMERGENCY_KEEP_OPEN_DOOR_T keepOpen{.HoldOpenMinutes = INT32_MIN};
    CopyText(keepOpen.EventID, "E9");
    CopyText(keepOpen.Relay, "1");

    // The lambdas fill in one field of a shared record and return a copy, so every row of the
    // table keeps its own text.
    const auto withRelayIndex = [&](const char* index) {
        CopyText(remote.RelayIndex, index);
        return remote;
    };
    const auto withRelays = [&](const char* relays) {
        CopyText(app.szRelay, relays);
        return app;
    };
    // Messages carry the record as raw bytes. The records start out zeroed, so the fields that no
    // row fills are zero or empty.
    const auto bytes = [](const auto& record) {
        const auto* first = reinterpret_cast<const char*>(&record);
        return std::string(first, sizeof record);
    };
    // Relay indexes in these messages count from 0, so 8 asks for relay 9 where there are eight.
    // The door numbers of the lockdown change and the action URI count from 1, which puts 0
    // outside their range as well. The first row is a valid order and shows that the route works:
    // without a length the pulse uses the hold time of 2 s and ends within the ten seconds.
    const struct {
        const char* name;
        uint32_t id;
        uint32_t wParam;
        uint32_t lParam;
        std::string data;
        const char* moved;  ///< Within ten seconds, after which every relay is closed again.
    } cases[] = {
        {"API pulse of no length", MSG_CTRL_DOORPHONE_TRIG_RELAY_BY_API, ApiOrderWord(kApiPulse, kA), 0, "", "1"},
        {"API order for relay 9", MSG_CTRL_DOORPHONE_TRIG_RELAY_BY_API, ApiOrderWord(kApiHold, 8), 1, "", ""},
        {"API hold in state 2", MSG_CTRL_DOORPHONE_TRIG_RELAY_BY_API, ApiOrderWord(kApiHold, kC), 2, "", ""},
        {"API order of mode 2", MSG_CTRL_DOORPHONE_TRIG_RELAY_BY_API, ApiOrderWord(ApiOrderMode{2}, kD), 0, "", ""},
        {"API order for relay 0xffff", MSG_CTRL_DOORPHONE_TRIG_RELAY_BY_API, 0xffff, 1, "", ""},
        {"opening of relay 9", MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY, 8, 0, "", ""},
        {"opening of relay -1", MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY, UINT32_MAX, 0, "", ""},
        {"opening of relay 2^31", MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY, 0x80000000, 0, "", ""},
        {"web opening of relay 9", MSG_W2P_OPEN_RELAY, 8, 0, "", ""},
        {"remote control of relay 9", MSG_D2P_REMOTE_CONTROL, 0, 0, bytes(withRelayIndex("8")), ""},
        {"remote control of relay 0", MSG_D2P_REMOTE_CONTROL, 0, 0, bytes(withRelayIndex("-1")), ""},
        {"remote control past int", MSG_D2P_REMOTE_CONTROL, 0, 0, bytes(withRelayIndex("99999999999")), ""},
        {"remote control of relay abc", MSG_D2P_REMOTE_CONTROL, 0, 0, bytes(withRelayIndex("abc")), ""},
        {"remote control of relay 1x", MSG_D2P_REMOTE_CONTROL, 0, 0, bytes(withRelayIndex("1x")), ""},
        {"remote control of relay 0.5", MSG_D2P_REMOTE_CONTROL, 0, 0, bytes(withRelayIndex("0.5")), ""},
        {"app opening of relays 9 and x", MSG_D2P_REQUEST_APP_OPEN_DOOR, 0, 0, bytes(withRelays("8x")), ""},
        {"keep-open of -2^31 minutes", MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR, 0, 0, bytes(keepOpen), ""},
        {"lockdown change of door 0", MSG_CTRL_DOORPHONE_SCHEDULE_LOCKDOWN_CHANGED, 0, 0, "", ""},
        {"lockdown change of door 9", MSG_CTRL_DOORPHONE_SCHEDULE_LOCKDOWN_CHANGED, 9, 0, "", ""},
        {"action URI for door 0", MSG_CTRL_DOORPHONE_ACTION_URI, 0, 0, "action=OpenDoor&DoorNum=0", ""},
        {"action URI for door 9", MSG_CTRL_DOORPHONE_ACTION_URI, 0, 0, "action=OpenDoor&DoorNum=9", ""},
    };
    for (const auto& c : cases) {
        RestartTimeline();
        Receive(c.id, c.wParam, c.lParam, c.data.empty() ? nullptr : c.data.data(), c.data.size());
        Advance(10s);
        EXPECT_EQ(MovedRelays(), c.moved) << c.name;
        // Checks the state as well as the timeline: a relay may move and return, but none may be
        // open when the next message arrives.
        for (int relay = 0; relay < kRelayCount; ++relay)
            EXPECT_FALSE(IsUnlocked(relay)) << c.name << ": relay " << relay + 1 << " is left open";
    }
}

TEST_F(Relay, EmergencyHoldsALockedDownDoorOpenAndEndsAfterItsTime) {
    Schedule(kB, DoorMode::HoldOpen);
    Configure({{item::kRelayLockDown[kA], 1}, {item::kRelayInterlock[kB], 1}, {item::kRelayInterlock[kC], 1}});
    // The list names doors A and B and output E. E is not set up as a door, so the history
    // mentions 1 and 2. Door B is already open by its schedule.
    Emergency(true, "125", 1);
    EXPECT_TRUE(IsUnlocked(kA));
    EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_LOCKDOWN_ACK), IsEmpty()) << "the lockdown stands beneath";
    EXPECT_EQ(item::kRelayLockDown[kA].Get(), 1);
    EXPECT_THAT(History(), ElementsAre("Warden -- 12 opened"));

    item::kLocalEmergencyRelays.Set("1");
    EXPECT_EQ(Relays().TrigByLocalEmergency(false), 0);
    EXPECT_TRUE(IsUnlocked(kA)) << "the end of the local emergency is its own alone";
    // The emergency ends by its limit of one minute, at 60.5 s. Door B then passes to its schedule
    // without shutting, so door A is the only one that moved.
    Advance(62s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(0s), ClosesAt(60500ms)));
    EXPECT_EQ(MovedRelays(), "1") << "the schedule has taken door B over";
    EXPECT_TRUE(Relays().IsRelayLockDown(kA)) << "the lockdown is in force again";
    EXPECT_FALSE(FileExists(kCloudEmergencyMarker));
    Schedule(kB, DoorMode::Normal);
    EXPECT_FALSE(IsUnlocked(kB));
    Open(kC);
    EXPECT_TRUE(Relays().CheckRelayInterlock(kB));
}

TEST_F(Relay, EachEmergencyEndsItsOwnHoldAndTheDoorStaysOpenWhileAnotherStands) {
    item::kLocalEmergencyRelays.Set("12");
    Emergency(true, "1", 0, "flood");
    Emergency(true, "2", 0, "fire");
    // The flood was the only hold on door A, which shuts. The local emergency then opens it again
    // and takes door B alongside the fire.
    Emergency(false, "1", 0, "flood");
    EXPECT_EQ(Relays().TrigByLocalEmergency(true), 0) << "a local emergency stands beside the fire";
    EXPECT_TRUE(IsUnlocked(kA) && IsUnlocked(kB));
    EXPECT_TRUE(FileExists(kCloudEmergencyMarker) && FileExists(kLocalEmergencyMarker));
    // This close also names door A, which the fire never held. Neither door may shut, because the
    // local emergency holds both.
    Emergency(false, "12", 0, "fire");
    EXPECT_TRUE(IsUnlocked(kA) && IsUnlocked(kB)) << "the local emergency holds both";
    EXPECT_FALSE(FileExists(kCloudEmergencyMarker));

    for (const auto& [minutes, cloudEnds] : {std::pair{0, "by its close"}, {1, "by its time limit"}}) {
        Emergency(true, "2", minutes, "fire");
        // Door A has the local emergency alone and shuts, while door B has the fire as well and
        // stays open. The loop then ends the fire, once by a close and once by its time limit.
        ASSERT_EQ(Relays().TrigByLocalEmergency(false), 0) << cloudEnds;
        EXPECT_FALSE(IsUnlocked(kA)) << cloudEnds;
        EXPECT_TRUE(IsUnlocked(kB)) << "the fire still holds door B " << cloudEnds;
        EXPECT_FALSE(FileExists(kLocalEmergencyMarker)) << cloudEnds;
        minutes ? Advance(62s) : Emergency(false, "2", 0, "fire");
        EXPECT_FALSE(IsUnlocked(kB)) << cloudEnds;
        // Both doors are held again, as the next pass expects to find them.
        ASSERT_EQ(Relays().TrigByLocalEmergency(true), 0) << cloudEnds;
    }
}

TEST_F(Relay, TheEndOfTheLocalEmergencyLetsGoOfEveryDoorThatItHolds) {
    for (const char* doorsAtTheEnd : {"2", ""}) {
        SCOPED_TRACE(Format("local emergency relays \"%s\" at the end", doorsAtTheEnd));
        item::kLocalEmergencyRelays.Set("12");
        ASSERT_EQ(Relays().TrigByLocalEmergency(true), 0);
        // The setting changes while the doors are held. The end must go by the doors that were
        // taken and not by the new list, or a door no longer listed would stay open.
        item::kLocalEmergencyRelays.Set(doorsAtTheEnd);
        EXPECT_EQ(Relays().TrigByLocalEmergency(false), 0);
        EXPECT_FALSE(IsUnlocked(kA) || IsUnlocked(kB));
        EXPECT_FALSE(FileExists(kLocalEmergencyMarker));
    }
}

/// The platform may mark a keep-open as started by a local input and give it no event id: it is still the platform's.
TEST_F(Relay, AKeepOpenMarkedLocalIsEndedByItsCloseAndNotByTheEndOfTheLocalEmergency) {
    item::kLocalEmergencyRelays.Set("1");
    Relays().TrigByEmergency(true, "1", "", "Warden", 1, true, 0, false, "m-1", "");
    Settle();
    ASSERT_TRUE(IsUnlocked(kA));
    EXPECT_FALSE(FileExists(kLocalEmergencyMarker));
    EXPECT_EQ(Relays().TrigByLocalEmergency(false), 0);
    EXPECT_TRUE(IsUnlocked(kA)) << "the end of the local emergency";
    Emergency(false, "1", 0, "");
    EXPECT_FALSE(IsUnlocked(kA)) << "the close";
}

TEST_F(Relay, AnOutputThatARuleOfTheInputsKeepsOpenShutsAtTheClose) {
    Configure({{item::kOutputUsage[0], kRelayPlainOutput}});
    // The flag that marks a local input lets this emergency take a plain output. Without it, a
    // keep-open for "5" takes nothing unless that output is set up as a door.
    Relays().TrigByEmergency(true, "5", "", "Warden", 1, true, 0, false, "m-1", "smoke");
    Settle();
    ASSERT_TRUE(IsUnlocked(kE));
    Emergency(false, "5", 0, "smoke");
    EXPECT_FALSE(IsUnlocked(kE));
    EXPECT_FALSE(FileExists(kCloudEmergencyMarker));
}

TEST_F(Relay, ADoorThatTwoCloudEmergenciesHoldStaysOpenUntilTheLastOfThemEnds) {
    struct Case {
        int floodMinutes, fireMinutes;  // 0: until its close
        bool fireFirst;
    };
    for (const auto [floodMinutes, fireMinutes, fireFirst] :
         {Case{0, 0, false}, {0, 0, true}, {1, 0, true}, {1, 0, false}, {1, 3, false}, {1, 3, true}, {0, 3, true}}) {
        SCOPED_TRACE(Format("flood %d min, fire %d min, fire first %d", floodMinutes, fireMinutes, fireFirst));
        Duration elapsed{};
        // Ends an event in the way that its minutes call for: a close for 0, otherwise a wait
        // until two seconds past its limit, less the time already spent. With 1 and 3 minutes the
        // waits are 62 s and then 120 s. The close of the flood also lists door B, which the fire
        // must keep open.
        const auto end = [&](std::string_view event, int minutes) {
            if (minutes == 0)
                return Emergency(false, event == "flood" ? "12" : "2", 0, event);
            const Duration wait = std::chrono::minutes(minutes) + 2s - elapsed;
            Advance(wait);
            elapsed += wait;
        };
        // The order of arrival varies, because the door must not simply follow the emergency that
        // came last.
        if (fireFirst)
            Emergency(true, "2", fireMinutes, "fire");
        Emergency(true, "12", floodMinutes, "flood");
        if (!fireFirst)
            Emergency(true, "2", fireMinutes, "fire");

        end("flood", floodMinutes);
        EXPECT_FALSE(IsUnlocked(kA));
        EXPECT_TRUE(IsUnlocked(kB)) << "the fire still holds door B";
        end("fire", fireMinutes);
        EXPECT_FALSE(IsUnlocked(kB));
        EXPECT_FALSE(FileExists(kCloudEmergencyMarker));
    }
}

TEST_F(Relay, AnEmergencyHoldsTheDoorsThatItsCloseLeftOutUntilACloseListsThem) {
    Emergency(true, "12", 0, "E5");
    // The close names one of the two doors that its event holds. The event stands for the other
    // until a second close with the same id names that one too.
    Emergency(false, "1", 0, "E5");
    EXPECT_FALSE(IsUnlocked(kA));
    EXPECT_TRUE(IsUnlocked(kB));
    EXPECT_TRUE(Relays().IsInCloudEmergency());
    EXPECT_EQ(Relays().TrigByLocalEmergency(true), -1) << "local emergencies stay shut out";
    Emergency(false, "2", 0, "E5");
    EXPECT_FALSE(IsUnlocked(kB));
    EXPECT_FALSE(Relays().IsInCloudEmergency());
}

TEST_F(Relay, ACloseOfAnEventThatNoneHasShutsTheDoorsThatItLists) {
    Emergency(true, "12", 0, "flood");
    Emergency(true, "2", 0, "fire");
    // No standing emergency has this id, so the close is taken as an order for the doors it lists,
    // whoever holds them. It shuts door B although the fire holds it, and leaves door A alone.
    Emergency(false, "2", 0, "all-clear");
    EXPECT_TRUE(IsUnlocked(kA));
    EXPECT_FALSE(IsUnlocked(kB));
    EXPECT_TRUE(FileExists(kCloudEmergencyMarker)) << "the flood still holds door A";
    // An id acts once: repeating it with another door changes nothing, and a new id is needed to
    // shut door A.
    Emergency(false, "1", 0, "all-clear");
    EXPECT_TRUE(IsUnlocked(kA)) << "the all-clear was seen: it ends nothing more";
    Emergency(false, "1", 0, "all-clear 2");
    EXPECT_FALSE(IsUnlocked(kA));
    EXPECT_FALSE(FileExists(kCloudEmergencyMarker)) << "no emergency holds a door";
}

TEST_F(Relay, ACloudEmergencyThatTakesNoDoorHoldsNothing) {
    item::kLocalEmergencyRelays.Set("1");
    // The lists are an empty one, a relay that does not exist and an output that is not a door.
    // None may leave a standing emergency or its marker behind.
    for (const char* doors : {"", "9", "5"}) {
        Emergency(true, doors, 0, "nowhere");
        EXPECT_FALSE(Relays().IsInCloudEmergency() || FileExists(kCloudEmergencyMarker)) << '"' << doors << '"';
    }
    EXPECT_EQ(Relays().TrigByLocalEmergency(true), 0);
    EXPECT_TRUE(IsUnlocked(kA)) << "the local emergency opens its door";
}

TEST_F(Relay, AKeepOpenOutlivesARestartUntilItsEndAndTheLocalEmergencyDoesNot) {
    item::kLocalEmergencyRelays.Set("3");
    Emergency(true, "1");
    Emergency(true, "2", 2, "flood");
    ASSERT_EQ(Relays().TrigByLocalEmergency(true), 0);
    ASSERT_TRUE(FileExists(kCloudEmergencyMarker));
    Restart();
    EXPECT_TRUE(IsUnlocked(kA) && IsUnlocked(kB) && FileExists(kCloudEmergencyMarker));
    EXPECT_FALSE(IsUnlocked(kC) || FileExists(kLocalEmergencyMarker));
    // The time limit goes on from the original start and does not begin again with the restart.
    Advance(121s);
    EXPECT_FALSE(IsUnlocked(kB)) << "the flood ends at its own time";
    // The second restart shows that the keep-open that ran out was also removed from what is
    // stored, while door A, which has no limit, comes back once more.
    Restart();
    EXPECT_TRUE(IsUnlocked(kA));
    EXPECT_FALSE(IsUnlocked(kB));
    Emergency(false, "1");
    Restart();
    EXPECT_FALSE(IsUnlocked(kA) || FileExists(kCloudEmergencyMarker));
}

TEST_F(Relay, AKeepOpensFileThatRefusesWritesIsLoggedOnceAsItStartsAndOnceAsItStoresAgain) {
    // A folder with something in it stands where the file belongs, so it can be neither written
    // nor replaced.
    ASSERT_TRUE(MakeFolders(std::string(kStandingKeepOpensFile) + "/in-the-way"));
    Emergency(true, "1");
    // Ten seconds leave room for repeated attempts, and the refusal is still logged a single time.
    Advance(10s);
    EXPECT_EQ(LogLines("cannot keep the standing keep-opens").size(), 1u);
    ASSERT_TRUE(RemoveTree(kStandingKeepOpensFile));
    // The keep-open is stored without a new event once the path is free, so the attempts go on in
    // the background.
    Advance(3s);
    EXPECT_EQ(LogLines("stores the standing keep-opens again").size(), 1u);
    EXPECT_EQ(ReadFile(kStandingKeepOpensFile), "1 0 fire\n");
    ASSERT_TRUE(RemoveFile(kStandingKeepOpensFile) && MakeFolders(std::string(kStandingKeepOpensFile) + "/in-the-way"));
    Emergency(false, "1");
    Advance(3s);
    // The count runs over the whole log, so 2 is the earlier message and one more.
    EXPECT_EQ(LogLines("cannot keep the standing keep-opens").size(), 2u) << "a new refusal";
}

TEST_F(Relay, TheCloseOfAKeepOpenThatTookNoDoorEndsNoOtherKeepOpen) {
    Emergency(true, "1", 0, "EV1");
    Emergency(true, "5", 0, "EV2");
    ASSERT_FALSE(IsUnlocked(kE)) << "output E is no door";
    // A close with an unknown id shuts the doors that it lists. EV2 took no door, but its id must
    // still be known, or this close would shut door 1 under EV1.
    Emergency(false, "15", 0, "EV2");
    Advance(1s);
    EXPECT_TRUE(IsUnlocked(kA)) << "EV1 still holds door 1";
    Restart();
    // The same close after a restart shows that the id is remembered even though the event held no
    // door.
    Emergency(false, "15", 0, "EV2");
    Advance(1s);
    EXPECT_TRUE(IsUnlocked(kA)) << "over a restart too";
}

TEST_F(Relay, ACardStillRestingHoldsItsDoorAgainAsSoonAsALockdownEnds) {
    ASSERT_EQ(Relays().KeepActiveControl(kA, true).change, RelayOutcome::Change::Opened);
    Set(item::kRelayLockDown[kA], 1);
    Settle();
    ASSERT_FALSE(IsUnlocked(kA));
    Set(item::kRelayLockDown[kA], 0);
    Settle();
    EXPECT_TRUE(IsUnlocked(kA)) << "the card rests still";
    // The card leaves before the second lockdown, so its hold must be forgotten and not return
    // when that lockdown ends.
    Relays().KeepActiveControl(kA, false);
    Settle();
    EXPECT_FALSE(IsUnlocked(kA)) << "the card has left";
    Set(item::kRelayLockDown[kA], 1);
    Set(item::kRelayLockDown[kA], 0);
    Settle();
    EXPECT_FALSE(IsUnlocked(kA)) << "no card rests";
}

TEST_F(Relay, EmergencyCloseKeepsTheScheduleFromReopening) {
    for (const bool manualTermination : {false, true}) {
        Schedule(kA, DoorMode::HoldOpen, "23:00", manualTermination);
        ASSERT_TRUE(IsUnlocked(kA));
        Emergency(false, "1");
        // A schedule normally takes its door back half a second after an emergency's close. This
        // call keeps it off, which the five seconds below confirm.
        Relays().OnEmergencyOFF("1");
        Advance(5s);
        EXPECT_FALSE(IsUnlocked(kA));
    }
}

TEST_F(Relay, ACloseKeepsTheScheduleFromReopeningOverARestartUntilTheScheduleIsReadAnew) {
    for (const bool manualTermination : {false, true}) {
        SCOPED_TRACE(manualTermination ? "with manual termination" : "without");
        Schedule(kA, DoorMode::HoldOpen, "23:00", manualTermination);
        ASSERT_TRUE(IsUnlocked(kA));
        Emergency(false, "1");
        Relays().OnEmergencyOFF("1");
        Advance(1s);
        ASSERT_FALSE(IsUnlocked(kA));
        Restart();
        Advance(5s);
        EXPECT_FALSE(IsUnlocked(kA)) << "after the restart";
        // Different times make this a changed schedule, and that lifts the block left by the
        // close. The second restart checks that the old block does not come back from storage.
        Schedule(kA, DoorMode::HoldOpen, "22:00", manualTermination, "07:00");
        EXPECT_TRUE(IsUnlocked(kA)) << "the schedule has changed";
        Restart();
        Advance(1s);
        EXPECT_TRUE(IsUnlocked(kA)) << "nothing switches the new schedule off";
    }
}

TEST_F(Relay, BistableDoorTogglesProperlyAfterAScheduleHold) {
    Configure({{item::kRelayMode[kA], 1}, {item::kRelayContactType[kA], 1}});
    Schedule(kA, DoorMode::HoldOpen, "12:01");
    // A trigger during the hold must not leave the door marked as toggled. Otherwise the first
    // trigger after the period would count as the closing one and the door would stay shut.
    Open(kA);
    Advance(1s);
    EXPECT_TRUE(IsUnlocked(kA));
    Advance(61s);
    EXPECT_FALSE(IsUnlocked(kA));
    Open(kA);
    Advance(10s);
    EXPECT_TRUE(IsUnlocked(kA));
}

TEST_F(Relay, FirstCredentialOfAPermittedUserStartsTheHold) {
    Schedule(kB, DoorMode::FirstCredentialIn);
    // The user has a say over doors 1 and 3 but not 2, so this is an ordinary opening, over well
    // before the ten seconds have passed. The next user's list includes door 2, and the hold
    // begins.
    OpenAsUser(kB, "13");
    Advance(10s);
    EXPECT_FALSE(IsUnlocked(kB));
    OpenAsUser(kB, "2");
    Advance(10s);
    EXPECT_TRUE(IsUnlocked(kB));

    Schedule(kB, DoorMode::Normal);
    Schedule(kB, DoorMode::FirstCredentialIn);
    EXPECT_FALSE(IsUnlocked(kB)) << "each period needs its own first credential";
}

TEST_F(Relay, PermittedUserEndsAndRestoresTheHold) {
    for (const int mode : {kRelayMonostable, kRelayBistable}) {
        Set(item::kRelayMode[kC], mode);
        Schedule(kC, DoorMode::HoldOpen, "23:00", true);
        const auto unlockedAfter = [this](std::string_view doors) {
            OpenAsUser(kC, doors);
            // Ten seconds outlast an ordinary opening, so an open door at the end is one that the
            // schedule holds.
            Advance(10s);
            return IsUnlocked(kC);
        };
        EXPECT_TRUE(unlockedAfter("12"));
        // A permitted user switches the hold off, the same user's next opening switches it on, and
        // the third ends it again.
        EXPECT_FALSE(unlockedAfter("3"));
        EXPECT_TRUE(unlockedAfter("3"));
        EXPECT_FALSE(unlockedAfter("3"));

        // The opening would restore the hold, but the schedule goes at the same moment. The door
        // must not stay open on the strength of a period that is over.
        OpenAsUser(kC, "3");
        Schedule(kC, DoorMode::Normal);
        EXPECT_FALSE(IsUnlocked(kC)) << "the schedule ended before it could take the opening over";
    }
}

TEST_F(Relay, EndedHoldReturnsAtEachStartOfTheSchedule) {
    Schedule(kA, DoorMode::HoldOpen, "23:00", true, "11:00");
    for (const char* start : {"2024-01-22 11:00:00", "2024-01-29 11:00:00"}) {
        // The user ends the hold in the middle of the period. It stays off until the clock reaches
        // the next start at 11:00, tried one week and two weeks later.
        OpenAsUser(kA, "1");
        Advance(1s);
        EXPECT_FALSE(IsUnlocked(kA));
        SetClock(start);
        Advance(1s);
        EXPECT_TRUE(IsUnlocked(kA)) << start;
    }
}

TEST_F(Relay, EndedHoldReturnsAtAStartThatSummerTimeSkips) {
    SetZone(zone::kBerlinForward);
    // The first date is an ordinary Sunday for comparison. On the second the clock jumps from
    // 02:00 to 03:00, so the start at 02:30 does not occur and the hold has to return after the
    // jump.
    for (const auto& [date, beforeStart] : {std::pair{"2026-03-22", "02:29:58"}, {"2026-03-29", "01:59:58"}}) {
        SetClock(Format("%s 01:58:00", date));
        HoldOpenOnSundayInTwoPeriods();
        OpenAsUser(kA, "1");
        Advance(1s);
        ASSERT_FALSE(IsUnlocked(kA)) << date;
        SetClock(Format("%s %s", date, beforeStart));
        Advance(2min);
        EXPECT_TRUE(IsUnlocked(kA)) << date << " " << kt_get_timestring(TimeText::Time);
        // The schedule is removed so that the next date does not add its periods to a list that
        // already has them.
        ASSERT_EQ(cfg_del_schedule_by_source_type(source::kFerd, ScheduleKind::Normal), 0);
    }
}

TEST_F(Relay, EndedHoldReturnsOnceAtAStartThatSummerTimeRepeats) {
    SetZone(zone::kBerlinBack);
    SetClock("2026-10-25 01:59:58");
    Skip(30min);  // 02:29:58 in summer time.
    HoldOpenOnSundayInTwoPeriods();
    EXPECT_TRUE(IsUnlocked(kA));
    Advance(2min);
    EXPECT_FALSE(IsUnlocked(kA)) << "the first period ends at the first 02:30, the second begins at the second";
    // Together with the two minutes above this makes one hour, the length of the repeated stretch,
    // and the clock shows the same time again.
    Skip(1h - 2min);  // 02:29:58 in standard time.
    Advance(2min);
    EXPECT_TRUE(IsUnlocked(kA)) << kt_get_timestring(TimeText::Time);
    OpenAsUser(kA, "1");
    Advance(1s);
    ASSERT_FALSE(IsUnlocked(kA));
    // The start has been passed in both summer and standard time, so nothing may bring the ended
    // hold back.
    Advance(30min);
    EXPECT_FALSE(IsUnlocked(kA)) << kt_get_timestring(TimeText::Time);
}

TEST_F(Relay, ScheduledLockdownEndsEveryHoldButAnEmergency) {
    Configure({{item::kOutputUsage[3], kRelayDoor}});
    Api(kApiHold, kH, 1);
    Schedule(kH, DoorMode::Lockdown);
    EXPECT_FALSE(IsUnlocked(kH));

    Emergency(true, "8");
    Advance(2s);
    // Two questions are kept apart here: whether a scheduled lockdown stands, and whether a
    // lockdown is in force. Under the emergency the first is true and the second false, until the
    // close puts the lockdown in force again.
    EXPECT_TRUE(IsUnlocked(kH) && Relays().IsRelayScheduleLockDown(kH) && !Relays().IsRelayLockDown(kH));
    Emergency(false, "8");
    EXPECT_TRUE(Relays().IsRelayLockDown(kH));
    Relays().OnLockDownOFF("8");
    EXPECT_FALSE(Relays().IsRelayLockDown(kH));
}

TEST_F(Relay, OldCloudScheduleGivesWayToTheCloudsDoorSchedules) {
    const NEW_DOOR_SCHEDULE_T always{
        .ID = 5, .SourceType = source::kCloud, .Type = AccessScheduleType::Daily, .Daily = "00:00-23:59"};
    ASSERT_EQ(cfg_add_schedules(&always), 0);
    item::kCloudRelayScheduleIds[kA].Set("5/");
    Configure({{item::kCloudRelayScheduleEnabled[kA], 1}});
    Advance(1s);
    EXPECT_TRUE(IsUnlocked(kA));

    // The new record covers the current time but waits for a first credential. The door shuts
    // although the older schedule runs all day, which shows that the older one no longer counts.
    const NORMAL_DOOR_SCHEDULE_T first{1, 1, DoorMode::FirstCredentialIn, source::kCloud, 1, 0, "08:00", "23:00"};
    ASSERT_EQ(cfg_add_normal_schedule_list(&first), 0);
    Receive(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(kA));
    OpenAsUser(kA, "1");
    Advance(10s);
    EXPECT_TRUE(IsUnlocked(kA));
}

TEST(DtmfCode, MatchesKeyByKey) {
    // The code has one key more than the option says: option 1 compares "12" of "1234", and option
    // 4 wants five keys, which a text of four cannot give. Option 0 uses the single key, where 11
    // is '#'. A key that breaks a match is dropped and does not start a new one, so "11234" fails:
    // the second 1 ends the attempt, and 234 does not begin the code. In "91234" the 9 breaks
    // nothing.
    const struct {
        int option;
        int singleKey;
        std::string text;
        std::string keys;
        int matches;
    } cases[] = {
        {0, 11, "1234", "1#1234#", 2}, {3, 0, "1*3#", "1*3#1*3#", 2},
        {3, 0, "1234", "91234", 1},    {3, 0, "1234", "11234", 0},
        {1, 0, "1234", "12", 1},       {4, 0, "1234", "12340", 0},
        {-1, 0, "0", "00", 0},         {64, 0, std::string(70, '1'), std::string(200, '1'), 0},
    };
    for (const auto& [option, singleKey, text, keys, matches] : cases) {
        DtmfCode code;
        code.Configure(option, singleKey, text);
        EXPECT_EQ(std::ranges::count_if(keys, [&](char key) { return code.Add(DtmfCode::KeyNumber(key)).has_value(); }),
                  matches)
            << option << ' ' << keys;
    }
}

TEST_F(Relay, DtmfCodeOpensWithTheDoorsOwnContactAndStaysSecret) {
    item::kDtmfCode[1].Set("7#91");
    Configure({{item::kDtmfCodeOption, 3}, {item::kRelayContactType[kB], 1}});
    Dial("7#");
    // The reset between the halves discards the first two keys, so "91" does not complete the code
    // and the full entry is needed.
    Relays().ResetDtmf();
    Dial("91");
    Dial("7#91");
    EXPECT_TRUE(Relays().GetDTMFLocalIsSucc());
    Advance(10s);
    EXPECT_THAT(RelayTimeline(2), ElementsAre(LevelChange{100ms, 0}, LevelChange{5100ms, 1}));
    // The code appears neither in the log nor in the history, which shows asterisks for it,
    // whether the door opens or is refused.
    EXPECT_FALSE(Logged("7#91"));

    Set(item::kRelayLockDown[kB], 1);
    Dial("7#91");
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(kB));
    EXPECT_THAT(History(), ElementsAre("Unknown ****  opened", "Unknown ****  refused"));
    EXPECT_THAT(Activities(), ElementsAre("0 0 0 2", "0 2 6 2"));
}

TEST_F(Relay, StatusRecordSumsUpABurstOfChanges) {
    item::kRelayStatusInput[kE].Set("AUXIN1");
    Schedule(kD, DoorMode::HoldOpen, "13:00");
    Advance(1s);
    Configure({{item::kOutputUsage[0], kRelayDoor}, {item::kOutputUsage[1], 1}, {item::kRelayLockDown[kB], 1}});
    // Read before the emergency starts, so its ten minutes end exactly 600 s later.
    const int64_t now = Clock::WallSeconds();
    Open(kA);
    Emergency(true, "3", 10);
    Activate(kAux1);

    const DCLIENT_REPORT_DOOR_RELAY_STATUS_T report = LatestStatus();
    EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_DOOR_RELAY_STATUS), SizeIs(1));
    // Door A is open (2), B is locked down (4), C is held by the emergency and D by its schedule
    // (3). E counts as open because its status comes from the input activated above. The other
    // outputs are not doors and report 0. Only C and D have a time at which their hold ends.
    EXPECT_THAT(report.status, ElementsAre(2, 4, 3, 3, 2, 0, 0, 0));
    EXPECT_THAT(report.holdOpenStopTime,
                ElementsAre(0, 0, now + 600, CRelayControl::TransTimestamp("2024-01-15 13:00:00"), 0, 0, 0, 0));
    Set(item::kRelayReport[kD], 0);
    EXPECT_EQ(Relays().GetReportRelayStatus(), "10120222");
}

TEST_F(Relay, AnEmergencyHoldOpenAcrossSummerTimeReportsTheRealMomentOfItsEnd) {
    // The end is a real moment and not a reading of the clock on the wall. In Berlin ten minutes
    // from 01:55 lead to 03:05 summer time, which is 01:05 UTC. The New York hold runs through the
    // repeated hour, and Lord Howe moves its clock by half an hour only.
    const struct {
        ZoneChange change;
        const char* start;
        int minutes;
        const char* endInUtc;
    } holds[] = {
        {zone::kBerlinForward, "2026-03-29 01:55:00", 10, "2026-03-29 01:05:00"},
        {zone::kNewYorkBack, "2026-11-01 00:58:00", 70, "2026-11-01 06:08:00"},  // 01:08 the second time.
        {zone::kLordHoweForward, "2026-10-04 01:55:00", 10, "2026-10-03 15:35:00"},
    };
    for (const auto& [change, start, minutes, endInUtc] : holds) {
        SetZone(change);
        SetClock(start);
        Emergency(true, "3", minutes);
        EXPECT_EQ(LatestStatus().holdOpenStopTime[kC], ParseDateTime(endInUtc)) << change.place;
        Emergency(false, "3");
    }
}

TEST_F(Relay, DoorsTakeOnlyTheirKindsOfCredential) {
    using enum ACTIVITY_EVENT_TYPE_E;
    Configure({{item::kRelayUnlockTypes[kA], 1},
               {item::kRelayUnlockTypes[kC], item::kLargestUnlockMask},
               {item::kOutputUsage[0], 1}});
    // The result reads "passes relays/refused", and the relays that a credential may not open move
    // to the second list. "1 23/1" means that a card opens B and C but not A, which takes another
    // kind. E disappears from both lists because it is a plain output.
    const auto check = [](ACTIVITY_EVENT_TYPE_E kind, std::string_view code = "00123456", int holder = source::kCloud) {
        char relays[64] = "1235";
        char refused[64] = "";
        const bool passes = Relays().OnCheckRelayUnlockType(relays, 64, refused, 64, kind, code, holder);
        return Format("%d %s/%s", passes, relays, refused);
    };
    EXPECT_EQ(check(LocalKey), "1 123/");
    EXPECT_EQ(check(Rfcard), "1 23/1");
    // Without a code, or for a face, nothing is sorted out: the list comes back as it was, and the
    // check does not pass.
    EXPECT_EQ(check(Rfcard, ""), "0 1235/");
    EXPECT_EQ(check(LicensePlate), "1 3/12");
    EXPECT_EQ(check(Ble), "0 /123");
    EXPECT_EQ(check(Face), "0 1235/");
    Set(item::kConnectMode, kConnectCloud);
    // When the platform decides on the card, the list is passed on untouched, including door A and
    // output E.
    EXPECT_EQ(check(Rfcard), "1 1235/");
    EXPECT_EQ(check(AppleWallet), "1 3/12");
    // The platform decides on its own users' cards and PINs only: not on a local user's, another platform's, or the
    // public PIN, which is held by nobody.
    EXPECT_EQ(check(LocalKey, "", source::kLocal), "1 123/");
    EXPECT_EQ(check(Rfcard, "00123456", source::kLocal), "1 23/1");
    EXPECT_EQ(check(Rfcard, "00123456", source::kFerd), "1 23/1");
    Set(item::kConnectMode, kConnectFerd);
    EXPECT_EQ(check(Rfcard, "00123456", source::kFerd), "1 1235/");
    EXPECT_EQ(check(LocalKey, "", source::kLocal), "1 123/");

    // A number that is no mask of the kinds admits none of them, as a bad text does.
    Set(item::kConnectMode, kConnectNone);
    // Each text replaces the mask that admits all kinds. The item then reads 0 and door C refuses
    // even the licence plate that it took before.
    for (const char* mask : {"-1", "-4", "1024", "65536", "4;"}) {
        Set(TextItem{item::kRelayUnlockTypes[kC].section, item::kRelayUnlockTypes[kC].key}, mask);
        EXPECT_EQ(check(LicensePlate), "0 /123") << mask;
        EXPECT_EQ(item::kRelayUnlockTypes[kC].Get(), 0) << mask;
    }
}

TEST_F(Relay, OpeningsInQuickSuccessionAreNotAnnounced) {
    item::kOpenDoorWarning.Set(1);
    Announce();
    Open(kA);
    Advance(1s);
    Open(kB);
    Advance(6s);
    Open(kD);
    // Door D opens 6 s after door B and is announced again, at 7.1 s, whereas B came one second
    // after A and was not.
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "124");
    EXPECT_THAT(Sent(peer::kCamera, MSG_P2CAMERA_OPEN_DOOR_WARNING),
                ElementsAre(testing::Field(&SentMessage::at, 100ms), testing::Field(&SentMessage::at, 7100ms)));
}

TEST_F(Relay, OpeningsAreTimedApartOnTheUptimeThoughTheClockIsSet) {
    item::kOpenDoorWarning.Set(1);
    Announce();
    Open(kA);
    Advance(1s);
    // By the clock on the wall an hour now lies between A and B, but by the uptime it is one
    // second, so B is not announced. Setting the clock back must not silence door D either.
    StepClock(1h);
    Open(kB);
    Advance(3s);
    StepClock(-1h);
    Open(kD);
    Advance(1s);
    EXPECT_THAT(Sent(peer::kCamera, MSG_P2CAMERA_OPEN_DOOR_WARNING),
                ElementsAre(testing::Field(&SentMessage::at, 100ms), testing::Field(&SentMessage::at, 4100ms)));
}

TEST_F(Relay, DoorUserFileIsPrivateAndGoesWithItsSwitch) {
    item::kHttpOpenUser.Set("porter");
    item::kHttpOpenPassword.Set("s3cret");
    Set(item::kHttpOpenEnabled, 1);
    struct stat status {};
    stat(DevicePath("/tmp/door.user").c_str(), &status);
    EXPECT_EQ(ReadFile("/tmp/door.user"), "porter:s3cret");
    // The file holds a password, so its owner alone may read or write it.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    Set(item::kHttpOpenPassword, "changed");
    EXPECT_EQ(ReadFile("/tmp/door.user"), "porter:changed");
    Set(item::kHttpOpenEnabled, 0);
    EXPECT_FALSE(FileExists("/tmp/door.user"));
}

TEST_F(Relay, StalledWebRelayDelaysNoDoor) {
    HttpServer server;
    server.AnswerWith({.stall = true});
    item::kWebRelayUrl[0].Set(server.Url());
    Configure({{item::kWebRelayType, kLocalAndWebRelays}});
    Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, kA);
    // Makes sure that the server has the request and is stalling before door B is tried. The wait
    // does not move the test's clock, so both doors show the same times.
    ASSERT_THAT(server.WaitForRequests(1), SizeIs(1));
    Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, kB);
    Advance(6s);
    for (const int door : {1, 2})
        EXPECT_THAT(RelayTimeline(door), ElementsAre(OpensAt(100ms), ClosesAt(5100ms)));
}

}  // namespace
