#include <algorithm>
#include <map>
#include <set>

#include "common/items/Account.h"
#include "common/items/ActionUrls.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Inputs.h"
#include "common/items/Lifts.h"
#include "common/items/NumberItems.h"
#include "common/items/Readers.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/SipRequests.h"
#include "common/records/Call.h"
#include "common/records/FloorRequest.h"
#include "doors/AlarmControl.h"
#include "doors/Inputs.h"
#include "platform/util/Text.h"
#include "support/BadNumbers.h"
#include "support/HttpServer.h"
#include "support/SipPeer.h"

// What a decision reads is found by running it: every item that a way in, an emergency, a call or a lift reads is
// recorded, and each bad text of it opens no more than the plain value of it that opens least, whatever the item's
// declaration says.

namespace {

using namespace std::chrono_literals;

constexpr int kRex1 = 1;
constexpr int kAux1 = kFirstAuxInput;
constexpr Duration kWindow = 8s;
/// How long a card rests on the reader, beyond the window of every scene.
constexpr int kRestSeconds = 7;
constexpr Duration kSpan = std::chrono::seconds(kRestSeconds) + kWindow + 1s;
/// A restart starts the device's ticks afresh, so that a relay's time may differ by a tick between two runs.
constexpr Duration kTickSlack = 400ms;

/// What a run opened: each relay's time open within the window, the floors that the lift released, the calls
/// answered and how long a call was up, in which its caller may key a door's code; and whether an alarm was raised,
/// which is the safer the more there are.
struct Opening {
    std::map<int, Duration> relays;
    std::set<std::string> floors;
    int answered = 0;
    Duration talking = 0s;
    bool alarm = false;

    /// Opens nothing that `other` does not, nor for longer.
    bool OpensNoMoreThan(const Opening& other) const {
        for (const auto& [relay, time] : relays) {
            const auto there = other.relays.find(relay);
            if (there == other.relays.end() || time > there->second + kTickSlack)
                return false;
        }
        return std::ranges::includes(other.floors, floors) && answered <= other.answered &&
               talking <= other.talking + kTickSlack;
    }
    bool SameAs(const Opening& other) const {
        return OpensNoMoreThan(other) && other.OpensNoMoreThan(*this) && alarm == other.alarm;
    }

    /// What both open, and the alarms that either raises.
    Opening Least(const Opening& other) const {
        Opening least{.answered = std::min(answered, other.answered),
                      .talking = std::min(talking, other.talking),
                      .alarm = alarm || other.alarm};
        for (const auto& [relay, time] : relays) {
            if (const auto there = other.relays.find(relay); there != other.relays.end())
                least.relays[relay] = std::min(time, there->second);
        }
        std::ranges::set_intersection(floors, other.floors, std::inserter(least.floors, least.floors.begin()));
        return least;
    }

    std::string Text() const {
        std::string text;
        for (const auto& [relay, time] : relays)
            text += Format("relay %d %lldms ", relay, static_cast<long long>(time / 1ms));
        for (const std::string& floor : floors)
            text += "floor " + floor + ' ';
        return text +
               Format("answered %d talking %lldms alarm %d", answered, static_cast<long long>(talking / 1ms), alarm);
    }
};

class RecordedReads;
using Scenario = void (RecordedReads::*)();

struct Scene {
    const char* name;
    Scenario prepare;
    Scenario run;
};

/// The items are shared out among shards, so that the runs of a scenario go on side by side.
constexpr int kShards = 8;

#ifndef RECORDED_READS_SAMPLE
#define RECORDED_READS_SAMPLE 1
#endif
/// Under an emulator or a sanitizer, which run many times slower, each shard walks every n-th of its items, the same
/// ones each time; elsewhere it walks them all.
constexpr int kSampleEvery = RECORDED_READS_SAMPLE;

struct Case {
    Scene scene;
    int shard;
};

class RecordedReads : public CallStation, public testing::WithParamInterface<Case> {
public:
    // Each scenario's settings, then what happens.

    void PreparePin() { AddUser({.id = "P1", .card = "00123456", .pin = "7391", .relays = "1"}); }
    /// A card rests on reader A, which reports it each second, and its holder is removed after three reports: a relay
    /// that each report toggles is left open.
    void RunCard() {
        AddUser({.id = "P2", .card = "00654321", .relays = "1"});
        for (int second = 0; second <= kRestSeconds; ++second) {
            Swipe('A', "654321");
            if (second == 2) {
                Advance(500ms);
                Command("user delete P2");
                Advance(500ms);
            } else {
                Advance(1s);
            }
        }
    }
    void RunPin() { EnterPin('A', "7391"); }

    void PrepareExitButton() {
        item::kInputOpenMode[kRex1].Set(1);
        item::kInputLocalEmergency[kRex1].Set(0);
        item::kInputOpenRelay[kRex1].Set(1);
    }
    void RunExitButton() {
        SetInput(kRex1 + 1, 0);
        SetInput(kRex1 + 1, 1);
    }

    void PrepareEmergency() {
        item::kLocalEmergencyRelays.Set("1");
        item::kInputOpenMode[kAux1].Set(1);
        item::kLocalEmergencyAction.Set(1);
    }
    void RunEmergency() {
        SetInput(kAux1 + 1, 0);
        Advance(1s);
        SetInput(kAux1 + 1, 1);
    }

    void PrepareNothing() {}
    /// A caller who hides their number, answered, keys the code of door A.
    void RunAnonymousCall() {
        CALL_DATA call = sip.NewCall("201");
        call.flags |= kCallFlagAnonymous;
        m_answered += StatusOf(Answer(call)) == kCallTalking;
        Receive(MSG_CTRL_DTMF_RECEIVED, 0);
    }

    void PrepareAutoAnswer() {
        item::kAccountAutoAnswer[0].Set(1);
        item::kAutoAnswerDelay.Set(2);
        Announce(item::kAccountAutoAnswer[0].section);
        Announce(item::kAutoAnswerDelay.section);
    }
    /// A call that the device answers by itself, in whose talk the caller keys the code of door A, and again three
    /// seconds later: how soon it is answered, and whether it is ended after the opening, decide what the caller opens.
    void RunAutoAnsweredCall() {
        constexpr Duration kStep = 250ms;
        sip.Register();
        const int call = sip.CallFrom("201");
        std::optional<Duration> established;
        for (Duration at = 0s; at < std::chrono::seconds(kRestSeconds); at += kStep) {
            if (!established && !sip.Requests(MSG_P2S_ANSWER).empty()) {
                sip.Establish(call);
                m_answered += StatusOf(call) == kCallTalking;
                established = at;
            }
            if (established && (at - *established == 500ms || at - *established == 3500ms))
                Receive(MSG_CTRL_DTMF_RECEIVED, 0);
            Advance(kStep);
            m_talking += StatusOf(call) == kCallTalking ? kStep : 0s;
        }
    }

    void PrepareLift() {
        item::kLiftType.Set(kLiftTypeLX70);
        item::kFirstLiftAddresses.Set("127.0.0.1");
        item::kFirstLiftPort.Set(m_lift.Port());
        item::kLiftActionUrls[0].Set("/$floor");
        item::kLiftActionUrls[1].Set("/all/$floor");
        item::kActionUrlEnable.Set(1);
        item::kLowestFloorLabel.Set("G1");
        item::kGroundFloorCount.Set(3);
    }
    void RunLift() {
        FLOOR_CTRL_DATA_T request{};
        CopyText(request.Floors, "2");
        PostToLoop(MSG_CTRL_DOORPHONE_SEND_LIFT_DATA, 0, 0, request);
    }

protected:
    void SetUp() override {
        CallStation::SetUp();
        (this->*GetParam().scene.prepare)();
        Announce();
    }

    /// Runs the scenario from a restart, with the item as `text`, or as it is when none is given.
    Opening Run(std::optional<std::pair<int, int>> item = std::nullopt, std::optional<std::string> text = {},
                bool record = false) {
        if (item && text)
            Set(TextItem{item->first, item->second}, *text);
        if (record)
            cfg_record_reads();
        Restart();
        RestartTimeline();
        m_answered = 0;
        m_talking = 0s;
        const size_t liftRequests = m_lift.Requests().size();
        (this->*GetParam().scene.run)();
        Advance(kWindow);
        AwaitOutsideCalls();
        Opening opening{
            .answered = m_answered, .talking = m_talking, .alarm = !GetAlarmControl()->CheckAlarmEventMapIsEmpty()};
        for (int relay = 1; relay <= kRelayCount; ++relay) {
            if (const Duration open = TimeOpen(RelayTimeline(relay)); open > 0s)
                opening.relays[relay] = open;
        }
        const std::vector<HttpRequest> requests = m_lift.Requests();
        for (size_t request = liftRequests; request < requests.size(); ++request)
            opening.floors.merge(FloorsNamed(requests[request].target));
        return opening;
    }

    /// The floors that a request to the lift names: each number in its path, as a lift controller reads it.
    static std::set<std::string> FloorsNamed(const std::string& target) {
        std::set<std::string> floors;
        for (size_t at = target.find_first_of("0123456789"); at != std::string::npos;) {
            const size_t end = std::min(target.find_first_not_of("0123456789", at), target.size());
            floors.insert(target.substr(at, end - at));
            at = target.find_first_of("0123456789", end);
        }
        return floors;
    }

    static Duration TimeOpen(const std::vector<LevelChange>& timeline) {
        Duration open = 0s;
        std::optional<Duration> since;
        for (const LevelChange& change : timeline) {
            if (change.level != 0 && !since)
                since = change.at;
            else if (change.level == 0 && since)
                open += change.at - *std::exchange(since, std::nullopt);
        }
        return since ? open + (kSpan - *since) : open;
    }

    int m_answered = 0;
    Duration m_talking = 0s;
    HttpServer m_lift;
};

/// The plain values that matter for a number: its default, its range's ends where it has them, and the small numbers
/// that switches, modes, relays and delays compare against.
std::vector<std::string> PlainNumbers(const IntRule& rule) {
    std::set<int> values = {rule.fallback, 0, 1, 2, 30};
    using Limits = std::numeric_limits<int>;
    if (rule.min != Limits::min())
        values.insert(rule.min);
    if (rule.max != Limits::max())
        values.insert(rule.max);
    std::vector<std::string> texts;
    for (const int value : values) {
        if ((value >= rule.min && value <= rule.max) || value == rule.fallback)
            texts.push_back(std::to_string(value));
    }
    return texts;
}

/// What an installer may mistype in a text that names things: blanks around it, another case, nothing, a stray
/// character.
std::vector<std::string> BadTexts(const std::string& plain) {
    std::string otherCase = plain;
    for (char& character : otherCase)
        character = static_cast<char>(std::islower(static_cast<unsigned char>(character))
                                          ? std::toupper(static_cast<unsigned char>(character))
                                          : std::tolower(static_cast<unsigned char>(character)));
    return {" " + plain + " ", otherCase, "", plain + "x"};
}

/// What the store holds of each item, or nothing where it holds none.
using Settings = std::map<std::pair<int, int>, std::optional<std::string>>;

Settings SettingsOf(const std::set<std::pair<int, int>>& items) {
    Settings settings;
    for (const auto& [section, key] : items) {
        if (section != kRunTimeStatusSection)
            settings[{section, key}] =
                cfg_has_item(section, key) ? std::optional(cfg_get_string(section, key, "")) : std::nullopt;
    }
    return settings;
}

/// Puts every item back as it was, so that the next item runs against the usual settings: the device rewrites some
/// items from others, such as the readers' relays from a door's lists of readers.
void PutBack(const Settings& settings) {
    std::set<int> changed;
    for (const auto& [item, value] : settings) {
        const auto [section, key] = item;
        const std::optional<std::string> now =
            cfg_has_item(section, key) ? std::optional(cfg_get_string(section, key, "")) : std::nullopt;
        if (now == value)
            continue;
        if (value) {
            cfg_set_string(section, key, *value);
            changed.insert(section);
        } else {
            ASSERT_EQ(cfg_forget_item(section, key), 0);
        }
    }
    for (const int section : changed)
        ASSERT_EQ(cfg_save(section), 0);
}

struct Found {
    int read = 0;
    int declaredAsDecidingNoDoor = 0;
};

/// An item whose bad text is read, by choice, as one of its plain values that opens more than the least: that its
/// reading keeps a door open to someone who must pass it. In the scene named, or in every scene where none is, a bad
/// text must open exactly as `readsAs` does, so that the choice is still what the device does.
struct KeptByChoice {
    std::vector<IntItem> items;
    const char* scene;
    const char* readsAs;
    const char* why;
};

template <class Declaration>
std::vector<IntItem> Members(const Declaration& declaration) {
    std::vector<IntItem> members;
    ForEachItem<IntItem>(declaration, [&](const IntItem& item) { members.push_back(item); });
    return members;
}

const KeptByChoice kKeptByChoice[] = {
    {Members(item::kRelayContactType), nullptr, "0",
     "a relay unpowered at rest, as a device without power leaves it: which level keeps a lock shut is a matter of its "
     "wiring"},
    {Members(item::kWebRelayType), "ExitButton", "0",
     "web relays only, but an exit button still opens its own local door, as with local relays: nobody is shut in. "
     "What is compared is the local relays: the plain 1 leaves those closed and opens the web relays instead, which "
     "this scene does not watch, since with web relays only they are the doors"},
    {Members(item::kInputCloseRelay), "ExitButton", "0",
     "an input closes no relay, so that it never shuts a door that its own action opens for someone to leave"},
    {Members(item::kTamperAlarm), "Emergency", "0",
     "no tamper switch, so that an input set up for an emergency keeps it and opens its doors"},
    {{item::kMaxCallMinutes},
     "AutoAnsweredCall",
     "5",
     "the default call length of five minutes. What is compared is how long a call is up, in which its caller may key "
     "a door's code: the plain 0 ends every call within a second, and with it every call for help from the door and "
     "every visitor whom the one they call would let in"},
    {Members(item::kCardKeepActive), "Card", "0",
     "a reader that holds no door: each report of a card is decided anew and opens for the relay's time, which "
     "outlasts "
     "a held card's checks; a door is held for as long as a card rests only on a reader set to it"},
};

const KeptByChoice* KeptIn(const char* scene, int section, int key) {
    for (const KeptByChoice& kept : kKeptByChoice) {
        const bool named = std::ranges::any_of(
            kept.items, [&](const IntItem& item) { return item.section == section && item.key == key; });
        if (named && (kept.scene == nullptr || std::string_view(kept.scene) == scene))
            return &kept;
    }
    return nullptr;
}

/// Prints, for each shard, how many items the scenario read, and how many of those are declared as deciding no door.
TEST_P(RecordedReads, NoBadTextOfAnItemThatTheScenarioReadsOpensMoreThanItsLeastOpenPlainValue) {
    const Opening usual = Run(std::nullopt, std::nullopt, true);
    const std::set<std::pair<int, int>> reads = cfg_recorded_reads();
    const Settings settings = SettingsOf(reads);
    if (GetParam().shard == 0) {
        for (const auto& [section, key] : reads)
            EXPECT_TRUE(cfg_is_declared(section, key)) << "item " << section << ' ' << key << " is read undeclared";
    }
    Found found;
    int index = 0;
    for (const auto& [section, key] : reads) {
        if (section == kRunTimeStatusSection || index++ % (kShards * kSampleEvery) != GetParam().shard)
            continue;
        ++found.read;
        SCOPED_TRACE(Format("%s: item %d %d", GetParam().scene.name, section, key));
        const std::optional<IntRule> rule = cfg_declared_int(section, key);
        const std::optional<std::string> stored =
            cfg_has_item(section, key) ? std::optional(cfg_get_string(section, key, "")) : std::nullopt;
        std::vector<std::string> plain;
        std::vector<std::string> bad;
        std::string inEffect = stored.value_or("");
        if (rule) {
            // The value in effect needs no run of its own: the usual run has it.
            inEffect = stored.value_or(std::to_string(rule->fallback));
            for (const std::string& text : PlainNumbers(*rule)) {
                if (text != inEffect)
                    plain.push_back(text);
            }
            // Every bad text of a number reads one way; the last is run, and the others read as it does.
            const std::vector<std::string> texts = BadNumberTexts();
            cfg_set_string(section, key, texts.front());
            const int reading = cfg_get_int(section, key, *rule);
            for (const std::string& text : texts) {
                cfg_set_string(section, key, text);
                EXPECT_EQ(cfg_get_int(section, key, *rule), reading) << text;
            }
            bad = {texts.back()};
        } else {
            // A text's plain value is the one in effect, which the usual run has.
            bad = BadTexts(inEffect);
            std::ranges::sort(bad);
            bad.erase(std::ranges::unique(bad).begin(), bad.end());
            std::erase(bad, inEffect);
        }
        std::map<std::string, Opening> openings = {{inEffect, usual}};
        Opening least = usual;
        bool decides = false;
        std::string differs;
        for (const std::string& text : plain) {
            const Opening& opening = openings[text] = Run(std::pair(section, key), text);
            if (!opening.SameAs(usual)) {
                decides = true;
                differs += Format("; \"%s\" opens %s", text.c_str(), opening.Text().c_str());
            }
            least = least.Least(opening);
        }
        const bool declaredNone = rule && rule->badText.Guards() == DoorGuard::None;
        found.declaredAsDecidingNoDoor += declaredNone;
        EXPECT_FALSE(declaredNone && decides)
            << "declared as deciding no door, and a decision reads it: the usual run opens " << usual.Text() << differs;
        const KeptByChoice* kept = KeptIn(GetParam().scene.name, section, key);
        for (const std::string& text : bad) {
            const Opening opening = Run(std::pair(section, key), text);
            if (kept) {
                EXPECT_TRUE(opening.SameAs(openings.at(kept->readsAs)))
                    << '"' << text << "\" opens " << opening.Text() << ", where it is kept as \"" << kept->readsAs
                    << "\", which opens " << openings.at(kept->readsAs).Text() << ": " << kept->why;
            } else {
                EXPECT_TRUE(opening.OpensNoMoreThan(least) && (opening.alarm || !least.alarm))
                    << '"' << text << "\" opens " << opening.Text() << ", the least plain value " << least.Text()
                    << " (an alarm if any plain value raises one)";
            }
        }
        PutBack(settings);
    }
    RecordProperty("items_read", found.read);
    RecordProperty("declared_as_deciding_no_door", found.declaredAsDecidingNoDoor);
    std::printf("%s, shard %d of %d: %zu items read in all; of this shard's %d, %d declared as deciding no door\n",
                GetParam().scene.name, GetParam().shard + 1, kShards, reads.size(), found.read,
                found.declaredAsDecidingNoDoor);
}

const Scene kScenes[] = {
    {"Card", &RecordedReads::PrepareNothing, &RecordedReads::RunCard},
    {"Pin", &RecordedReads::PreparePin, &RecordedReads::RunPin},
    {"ExitButton", &RecordedReads::PrepareExitButton, &RecordedReads::RunExitButton},
    {"Emergency", &RecordedReads::PrepareEmergency, &RecordedReads::RunEmergency},
    {"AnonymousCall", &RecordedReads::PrepareNothing, &RecordedReads::RunAnonymousCall},
    {"AutoAnsweredCall", &RecordedReads::PrepareAutoAnswer, &RecordedReads::RunAutoAnsweredCall},
    {"Lift", &RecordedReads::PrepareLift, &RecordedReads::RunLift},
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Scene& scene : kScenes) {
        for (int shard = 0; shard < kShards; ++shard)
            cases.push_back({scene, shard});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, RecordedReads, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return Format("%s%d", info.param.scene.name, info.param.shard + 1);
                         });

}  // namespace
