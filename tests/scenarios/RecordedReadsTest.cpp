#include <algorithm>
#include <map>
#include <set>

#include "common/items/Access.h"
#include "common/items/Account.h"
#include "common/items/ActionUrls.h"
#include "common/items/Alarms.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Inputs.h"
#include "common/items/Lifts.h"
#include "common/items/Management.h"
#include "common/items/NumberItems.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/items/Schedules.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/messages/SipRequests.h"
#include "common/records/Call.h"
#include "common/records/FloorRequest.h"
#include "doors/AlarmControl.h"
#include "doors/Inputs.h"
#include "platform/config/Config.h"
#include "platform/config/Store.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "readers/RFCardControl.h"
#include "support/BadNumbers.h"
#include "support/HttpServer.h"
#include "support/SipPeer.h"
#include "support/StoreWriter.h"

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

    /// Door B's sensor raises a break-in that would work output F, which is a door: the device takes it out.
    void PrepareBreakIn() {
        item::kRelayDoorSensor[1].Set(2);
        item::kBreakInAlarm[1].Set(1);
        item::kInputOpenMode[2].Set(1);
        item::kInputLocalEmergency[2].Set(0);
        item::kOutputUsage[0].Set(kRelayPlainOutput);
        item::kOutputUsage[1].Set(kRelayDoor);
        item::kBreakInOutputs[1].Set(0b11);
    }
    void RunBreakIn() {
        SetInput(3, 0);
        SetInput(3, 1);
    }

    /// Door A's link to output F, which is a door: the device drops the link as it takes its settings.
    void PrepareLinkToDoor() {
        item::kOutputUsage[1].Set(kRelayDoor);
        item::kRelayLinkedOutput[0].Set(6);
    }
    /// The management client locks door A down, as its request lays it out, and a card is then shown to it.
    void RunLockdown() {
        std::string request(472, '\0');
        for (const auto& [offset, text] : {std::pair<size_t, std::string_view>{0, "ON"},
                                           {32, "1"},
                                           {96, "Admin"},
                                           {160, "lockdown 1"},
                                           {224, "event 1"}})
            request.replace(offset, text.size(), text);
        Receive(MSG_D2P_REQUEST_LOCKDOWN_DOOR, 0, 0, request.data(), request.size());
        Advance(1s);
        RunCard();
    }
    /// Door A's local schedules name one that is stored nowhere: the device drops it as it takes its settings.
    void PrepareScheduleGone() { item::kLocalRelayScheduleIds[0].Set("7/"); }
    /// Door A names its readers in a list, so that the device rewrites the older settings of each reader from it.
    void PrepareReaderLists() { item::kDoorEntryReaders[0].Set("Internal;Wiegand_A;RS485_A_1"); }
    /// The admin card puts the reader in its mode, which ends after ten seconds without a card; a card then opens.
    void RunAdminCard() {
        GetRFCardControl()->OnSwipeAdminCard();
        Settle();
        Advance(11s);
        RunCard();
    }
    /// Reader A reports tampering, which marks it for half an hour; a card is then shown to it.
    void RunTamper() {
        Swipe('A', "54616D706572", 50);
        Advance(31min);
        RunCard();
    }
    /// The device is run from the cloud, which names its location through the first account's display name.
    void PrepareCloudLocation() {
        item::kServerConnectMode.Set(kServerCloud);
        item::kAccountDisplayName[0].Set("Hall 2");
        Announce(item::kAccountDisplayName[0].section);
    }
    /// The exit button works output E, which is no door: the device drops the binding as it takes its settings.
    void PrepareUnfitExitButton() {
        PrepareExitButton();
        item::kOutputUsage[0].Set(kRelayPlainOutput);
        item::kInputOpenRelay[kRex1].Set(5);
        item::kInputCloseRelay[kRex1].Set(5);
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

/// A plain value of the item other than `now`: for a number one that its rule reads as itself, for a text another
/// text.
std::string OtherValue(int section, int key, const std::string& now) {
    if (const std::optional<IntRule> rule = cfg_declared_int(section, key)) {
        for (const std::string& text : PlainNumbers(*rule)) {
            if (text != now && cfg_get_int(section, key, *rule) != std::stoi(text))
                return text;
        }
        return now == std::to_string(rule->fallback) ? std::to_string(rule->fallback + 1)
                                                     : std::to_string(rule->fallback);
    }
    return now.empty() ? "1" : "";
}

/// Every item that the device sets in memory, as the set accessor records it while the device starts, takes its
/// settings and runs the scenario: another process then saves another value of it through the store and announces
/// its section, and the device must read what the store holds and wait to save nothing of it, since what it holds
/// in memory is older than that save. Prints how many items it found set, and of those how many were waiting to be
/// saved when the scenario ended.
class SetsInMemory : public RecordedReads {
protected:
    void SetUp() override {
        cfg_record_sets();
        RecordedReads::SetUp();
    }

    /// Without saving this process's changes, as the fixture's announcement does.
    void AnnounceAsAnotherProcess(int section) {
        ASSERT_EQ(ipc_broadcast(Broadcast::ConfigChanged, section), 0);
        Settle();
    }
};

/// Items that only the device writes, which it keeps in memory and saves with its other changes: no decision reads
/// them, so that what waits of them decides nothing.
std::set<std::pair<int, int>> WrittenOnlyByTheDevice() {
    std::set<std::pair<int, int>> items;
    const auto add = [&](const TextItem& item) { items.emplace(item.section, item.key); };
    ForEachItem<TextItem>(item::kDoorScheduleState, add);
    ForEachItem<TextItem>(item::kOsdpStatusText, add);
    add(item::kTimeZoneMd5);
    return items;
}

TEST_P(SetsInMemory, NoneOutlivesWhatAnotherProcessSavesAndAnnouncesLater) {
    // No restart: a clean stop saves what waits in memory.
    cfg_record_reads();
    (this->*GetParam().scene.run)();
    Advance(kWindow);
    Settle();
    const std::set<std::pair<int, int>> reads = cfg_recorded_reads();
    const std::map<std::pair<int, int>, std::set<std::string>> sets = cfg_recorded_sets();
    const std::set<std::pair<int, int>> deviceOnly = WrittenOnlyByTheDevice();
    StoreWriter other(DevicePath(kConfigDatabasePath));
    std::set<std::string> places;
    std::string status;
    std::string kept;
    int waiting = 0;
    // What the other process saves, and what the store held before, to put back.
    std::map<std::pair<int, int>, std::pair<std::string, std::optional<std::string>>> walked;
    std::set<int> sections;
    for (const auto& [item, setAt] : sets) {
        const auto [section, key] = item;
        // The device's places; the fixture's and the host's own are named by their full paths, and what only they
        // set is theirs to save.
        std::set<std::string> device;
        std::ranges::copy_if(setAt, std::inserter(device, device.end()),
                             [](const std::string& place) { return !place.starts_with('/'); });
        if (device.empty() && section != kRunTimeStatusSection)
            continue;
        places.insert(device.begin(), device.end());
        std::string where;
        for (const std::string& place : setAt)
            where += ' ' + place;
        SCOPED_TRACE(Format("%s: item %d %d, set at%s", GetParam().scene.name, section, key, where.c_str()));
        if (section == kRunTimeStatusSection) {
            // Only the device writes it, and another process can neither save it nor have the device reload it.
            status += Format(" %d", key);
            EXPECT_FALSE(other.Stored(section, key)) << "the run-time status is stored";
            continue;
        }
        if (deviceOnly.contains(item)) {
            kept += Format(" %d %d", section, key);
            EXPECT_FALSE(reads.contains(item)) << "written only by the device, and a decision reads it";
            continue;
        }
        waiting += cfg_unsaved_keys(section).contains(key);
        walked[item] = {OtherValue(section, key, cfg_get_string(section, key, "")), other.Stored(section, key)};
        sections.insert(section);
    }
    // All saved before any announcement, whose reload may have the device save what waits of its section.
    for (const auto& [item, values] : walked)
        other.Save(item.first, item.second, values.first);
    cfg_record_sets();
    for (const int section : sections)
        AnnounceAsAnotherProcess(section);
    const std::map<std::pair<int, int>, std::set<std::string>> reset = cfg_recorded_sets();
    for (const auto& [item, values] : walked) {
        const auto [section, key] = item;
        const std::string now = cfg_get_string(section, key, "");
        // The device may take the new settings and set the item anew, from what they say: a later change, stored.
        if (reset.contains(item) && now == other.Stored(section, key) && !cfg_unsaved_keys(section).contains(key))
            continue;
        EXPECT_EQ(now, values.first) << "item " << section << ' ' << key << ": another process saved \"" << values.first
                                     << "\" after the device set it"
                                     << (cfg_unsaved_keys(section).contains(key) ? ", which waits to be saved" : "");
    }
    for (const auto& [item, values] : walked) {
        if (values.second)
            other.Save(item.first, item.second, *values.second);
        else
            other.Remove(item.first, item.second);
    }
    for (const int section : sections)
        AnnounceAsAnotherProcess(section);
    std::string placesText;
    for (const std::string& place : places)
        placesText += ' ' + place;
    std::printf(
        "%s: %zu places of the code set %zu items in memory:%s; %zu walked, %d of them waiting to be saved at "
        "the end; written only by the device, read by no decision:%s; the run-time status, never stored: 29%s\n",
        GetParam().scene.name, places.size(), sets.size(), placesText.c_str(), walked.size(), waiting, kept.c_str(),
        status.c_str());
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

std::vector<Case> SetCases() {
    std::vector<Case> cases;
    for (const Scene& scene : kScenes)
        cases.push_back({scene, 0});
    for (const Scene& scene : {
             Scene{"BreakIn", &RecordedReads::PrepareBreakIn, &RecordedReads::RunBreakIn},
             Scene{"Lockdown", &RecordedReads::PrepareNothing, &RecordedReads::RunLockdown},
             Scene{"ScheduleGone", &RecordedReads::PrepareScheduleGone, &RecordedReads::RunCard},
             Scene{"ReaderLists", &RecordedReads::PrepareReaderLists, &RecordedReads::RunCard},
             Scene{"AdminCard", &RecordedReads::PrepareNothing, &RecordedReads::RunAdminCard},
             Scene{"Tamper", &RecordedReads::PrepareNothing, &RecordedReads::RunTamper},
             Scene{"CloudLocation", &RecordedReads::PrepareCloudLocation, &RecordedReads::RunCard},
             Scene{"LinkToDoor", &RecordedReads::PrepareLinkToDoor, &RecordedReads::RunCard},
             Scene{"UnfitExitButton", &RecordedReads::PrepareUnfitExitButton, &RecordedReads::RunExitButton},
         })
        cases.push_back({scene, 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, SetsInMemory, testing::ValuesIn(SetCases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.scene.name); });

}  // namespace
