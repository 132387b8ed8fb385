// Holds from every source on doors 1 and 2, one after another, over restarts and over minutes that end keep-opens,
// with lockdowns by several events, the web server's own lockdown flag (announced, or stored and not yet announced),
// door 1's schedule and cards resting at the readers: after each step the relays, the status report and the
// acknowledgement are what a model of the holds, written from the guide to the messages, says.

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <span>
#include <thread>

#include "common/items/Inputs.h"
#include "common/items/Relays.h"
#include "common/messages/Door.h"
#include "common/records/Relay.h"
#include "doors/RelayControl.h"
#include "management/DclientControl.h"
#include "management/ManagedStation.h"
#include "platform/config/DoorSchedules.h"
#include "platform/config/Store.h"

namespace {

constexpr int kDoors = 2;
constexpr const char* kDoorLists[] = {"1", "2", "12"};
constexpr const char* kEvents[] = {"E1", "E2"};
constexpr const char* kLockdownEvents[] = {"L1", "L2"};
/// With the look that follows it, three and a half seconds: no end of a minute's hold, nor of the 30 seconds in which a
/// request counts as a repeat, falls near a look.
constexpr Duration kStep = 2500ms;
constexpr Duration kRepeatWindow = 30s;
/// A wait of a minute, in which a keep-open's minutes may run out.
constexpr Duration kWait = 60s;

enum class Kind {
    KeepOpen,
    Close,
    LockdownOn,
    LockdownOff,
    LocalOn,
    LocalEnd,
    ApiHold,
    ApiRelease,
    SetLockdownFlag,  ///< The web server's write of 51 609 or 610, with `minutes` as its value.
    StoredZero,       ///< The web server's "0" for the door, stored by its own process and not yet announced.
    Restart,
    Wait,
    SchedulePeriod,  ///< Door 1's schedule holds it open from now on, until the end of its period.
    PeriodEnd,
    CardRests,  ///< A card stays at the door's reader.
    CardLeaves,
};

struct Step {
    Kind kind;
    std::string doors;  ///< Door digits; the door of an API order.
    std::string event;
    int minutes = 0;  ///< The value that the web server writes, for its lockdown flag.
};

std::string Describe(const Step& step) {
    static const char* const names[] = {"keep-open", "close",      "on",   "off",     "local",   "local-end",
                                        "api",       "api-end",    "set",  "store-0", "restart", "wait",
                                        "period",    "period-end", "card", "card-end"};
    std::string text = names[static_cast<int>(step.kind)];
    if (!step.doors.empty())
        text += " " + step.doors;
    if (!step.event.empty())
        text += " " + step.event;
    if (step.kind == Kind::SetLockdownFlag)
        text += Format(" %d", step.minutes);
    else if (step.minutes)
        text += Format(" %dmin", step.minutes);
    return text;
}

/// The holds of each door as the guide tells them: an emergency (the local one, a keep-open by its event) holds a
/// door open over all else; then a lockdown keeps it shut; then an API hold holds it open. A door is locked down while
/// its flag stands: each lockdown sets it, and holds it by its event until an end of that event, or an end whose event
/// the device has never seen, or the web server's "0"; the web server's "1" holds it without an event. A restart keeps
/// the keep-opens, the lockdowns and the events seen. A request of an event within 30 seconds of the same, with nothing
/// opposite carried out between, is only answered; a keep-open is in force where a keep-open holds the door, whichever
/// event's. The web server's "0" that is stored and not yet announced counts from a lockdown request that lists the
/// door, or a restart. A resting card holds its door open beside all but a lockdown, which refuses one that comes
/// while it keeps the door shut, and a restart forgets it. Door 1's
/// schedule holds it open for its period beneath the lockdown,
/// and beneath an API hold while one stands; a close that leaves the door with no emergency switches the schedule's
/// hold off until the schedule changes, over a restart too.
class Model {
public:
    struct Door {
        bool local = false;
        std::map<std::string, std::optional<Duration>> keepOpens;  ///< Event, end.
        std::set<std::string> lockdowns;                           ///< Events.
        bool lockdown = false;                                     ///< The flag, 51 609 or 610.
        bool storedZero = false;  ///< The web server's "0", stored and not yet announced.
        bool api = false;
        bool card = false;               ///< A card rests at the reader.
        bool period = false;             ///< The schedule's hold-open period stands.
        bool periodSwitchedOff = false;  ///< By a close, until the period ends.

        bool HeldOpen() const { return local || !keepOpens.empty(); }
        bool LockedDown() const { return lockdown && !HeldOpen(); }
        bool ScheduleHolds() const { return period && !periodSwitchedOff && !lockdown && !api && !HeldOpen(); }
        bool Open() const { return HeldOpen() || (!lockdown && (api || card)) || ScheduleHolds(); }
        DoorRelayStatus Status() const {
            return HeldOpen() || ScheduleHolds() ? kDoorHeldOpen
                   : lockdown                    ? kDoorLockedDown
                   : api || card                 ? kDoorOpen
                                                 : kDoorClosed;
        }
        /// What the store holds is in force once the device reads it.
        void ReadStore() {
            if (std::exchange(storedZero, false)) {
                lockdown = false;
                lockdowns.clear();
            }
        }
        /// Whether the report gives an end: only when every emergency on the door has one, or the schedule holds it.
        bool HasEnd() const {
            return ScheduleHolds() ||
                   (!local && !keepOpens.empty() &&
                    std::ranges::all_of(keepOpens, [](const auto& keepOpen) { return keepOpen.second.has_value(); }));
        }
    };

    /// The acknowledgement that the step is answered with, if any.
    std::optional<std::string> Apply(const Step& step, Duration now) {
        const auto listed = [&](int door) { return ListsRelay(step.doors, door); };
        const bool repeated = IsRepeated(step, now);
        switch (step.kind) {
        case Kind::KeepOpen:
            if (!repeated)
                m_keepOpenEvents.insert(step.event);
            for (int door = 0; door < kDoors && !repeated; ++door) {
                if (listed(door))
                    m_doors[door].keepOpens[step.event] =
                        step.minutes ? std::optional(now + std::chrono::minutes(step.minutes)) : std::nullopt;
            }
            // In force where a keep-open holds the door, whichever event's: the local emergency alone is not the
            // platform's hold, and a repeat that was only answered may find nothing but that.
            return Answer(step.doors, [](const Door& door) { return !door.keepOpens.empty(); });
        case Kind::Close: {
            // An event that ever held a door open, or was closed, ends its own keep-open alone, over restarts too.
            const bool known = m_keepOpenEvents.contains(step.event);
            if (!repeated)
                m_keepOpenEvents.insert(step.event);
            for (int door = 0; door < kDoors && !repeated; ++door) {
                Door& it = m_doors[door];
                if (!listed(door))
                    continue;
                known ? void(it.keepOpens.erase(step.event)) : it.keepOpens.clear();
                it.periodSwitchedOff |= !it.HeldOpen();
            }
            return Answer(step.doors, [](const Door& door) { return !door.HeldOpen(); });
        }
        case Kind::LockdownOn:
        case Kind::LockdownOff: {
            const bool on = step.kind == Kind::LockdownOn;
            // A lockdown request reads what the web server has stored for the doors that it lists, announced or not.
            for (int door = 0; door < kDoors && !repeated; ++door) {
                if (listed(door))
                    m_doors[door].ReadStore();
            }
            // An event that ever locked a door down, or ended, ends its own lockdown alone, over restarts too; an end
            // of one that holds no door any more ends nothing, not even the web server's "1".
            const bool known = m_lockdownEvents.contains(step.event);
            const bool ended = known && std::ranges::none_of(m_doors, [&](const Door& door) {
                                   return door.lockdowns.contains(step.event);
                               });
            if (!repeated)
                m_lockdownEvents.insert(step.event);
            for (int door = 0; door < kDoors && !repeated && !(ended && !on); ++door) {
                Door& it = m_doors[door];
                if (!listed(door))
                    continue;
                if (on)
                    it.lockdowns.insert(step.event);
                else
                    known ? void(it.lockdowns.erase(step.event)) : it.lockdowns.clear();
                it.lockdown = on || !it.lockdowns.empty();
            }
            if (on)
                return Answer(step.doors, [](const Door& door) { return door.LockedDown(); });
            return Answer(step.doors, [](const Door& door) { return !door.lockdown; });
        }
        case Kind::SetLockdownFlag: {
            // Its notice has the device read the section anew, with any value stored before it.
            std::ranges::for_each(m_doors, &Door::ReadStore);
            Door& door = m_doors[step.doors[0] - RelayDigit(0)];
            door.lockdown = step.minutes != 0;
            if (!door.lockdown)
                door.lockdowns.clear();
            return std::nullopt;
        }
        case Kind::StoredZero:
            m_doors[step.doors[0] - RelayDigit(0)].storedZero = true;
            return std::nullopt;
        case Kind::CardRests:
        case Kind::CardLeaves: {
            // A lockdown that keeps the door shut refuses the card, which then rests at the reader for nothing.
            Door& door = m_doors[step.doors[0] - RelayDigit(0)];
            door.card = step.kind == Kind::CardRests && (door.card || !door.LockedDown());
            return std::nullopt;
        }
        case Kind::LocalOn:
        case Kind::LocalEnd:
            for (Door& door : m_doors)
                door.local = step.kind == Kind::LocalOn;
            return std::nullopt;
        case Kind::ApiHold:
        case Kind::ApiRelease: {
            Door& door = m_doors[step.doors[0] - RelayDigit(0)];
            // A door that a lockdown keeps shut takes no API order.
            if (step.kind == Kind::ApiRelease || !door.LockedDown())
                door.api = step.kind == Kind::ApiHold;
            return std::nullopt;
        }
        case Kind::Restart:
            for (Door& door : m_doors) {
                door.local = door.api = door.card = false;
                door.ReadStore();
            }
            m_recent.clear();
            return std::nullopt;
        case Kind::Wait:
            return std::nullopt;
        case Kind::SchedulePeriod:
        case Kind::PeriodEnd:
            m_doors[0].period = step.kind == Kind::SchedulePeriod;
            m_doors[0].periodSwitchedOff = false;
            return std::nullopt;
        }
        return std::nullopt;
    }

    void Expire(Duration now) {
        for (Door& door : m_doors)
            std::erase_if(door.keepOpens,
                          [&](const auto& keepOpen) { return keepOpen.second.value_or(kForever) <= now; });
    }

    const Door& operator[](int door) const { return m_doors[door]; }

private:
    struct Recent {
        std::string event;
        Kind kind;
        Duration seen;
        std::optional<Duration> ends;
    };

    /// Notes a keep-open or close that is carried out, and says whether it is a repeat instead.
    bool IsRepeated(const Step& step, Duration now) {
        if (step.kind != Kind::KeepOpen && step.kind != Kind::Close && step.kind != Kind::LockdownOn &&
            step.kind != Kind::LockdownOff)
            return false;
        std::erase_if(m_recent, [&](const Recent& recent) {
            return now - recent.seen > kRepeatWindow || recent.ends.value_or(kForever) <= now;
        });
        const auto same = std::ranges::find_if(
            m_recent, [&](const Recent& recent) { return recent.event == step.event && recent.kind == step.kind; });
        if (same != m_recent.end()) {
            same->seen = now;
            return true;
        }
        static const std::map<Kind, Kind> opposites{{Kind::KeepOpen, Kind::Close},
                                                    {Kind::Close, Kind::KeepOpen},
                                                    {Kind::LockdownOn, Kind::LockdownOff},
                                                    {Kind::LockdownOff, Kind::LockdownOn}};
        const Kind opposite = opposites.at(step.kind);
        std::erase_if(m_recent,
                      [&](const Recent& recent) { return recent.event == step.event && recent.kind == opposite; });
        m_recent.push_back({step.event, step.kind, now,
                            step.minutes ? std::optional(now + std::chrono::minutes(step.minutes)) : std::nullopt});
        return false;
    }

    /// One character for each relay up to the last one listed: "1" where the request is in force.
    std::string Answer(std::string_view doors, const std::function<bool(const Door&)>& inForce) const {
        std::string answer;
        const int count = doors.empty() ? 0 : doors.back() - '0';
        for (int door = 0; door < count; ++door)
            answer += ListsRelay(doors, door) && inForce(m_doors[door]) ? '1' : '-';
        return answer;
    }

    std::array<Door, kDoors> m_doors;
    std::vector<Recent> m_recent;
    std::set<std::string> m_lockdownEvents;  ///< Each event of a lockdown or its end that was carried out.
    std::set<std::string> m_keepOpenEvents;  ///< Each event of a keep-open or its close that was carried out.
};

class EmergencyHolds : public ManagedStation {
protected:
    void BeforeBoot() override {
        item::kLocalEmergencyRelays.Set("12");
        item::kLocalEmergencyAction.Set(1);
        item::kInputOpenMode[8].Set(1);
        item::kInputTriggerLevel[8].Set(0);
        item::kInputLocalEmergency[8].Set(1);
    }

    /// Carries the steps out at once on the device and in the model, lets time pass, and compares them.
    void Run(std::span<const Step> steps) {
        size_t acksBefore = Acknowledgements().size();
        std::vector<std::string> expected;
        for (const Step& step : steps) {
            Carry(step);
            // The model reads the device's clock rather than counting: a restart takes a while of its own.
            m_now = Clock::UtcTime();
            if (step.kind == Kind::Wait)
                m_model.Expire(m_now);
            if (step.kind == Kind::Restart)
                acksBefore = Acknowledgements().size();  // What was sent before is forgotten.
            if (const std::optional<std::string> ack = m_model.Apply(step, m_now))
                expected.push_back(*ack);
        }
        Advance(kStep);
        m_now = Clock::UtcTime();
        m_model.Expire(m_now);
        const std::vector<std::string> acks = Acknowledgements();
        ASSERT_EQ(acks.size(), acksBefore + expected.size());
        EXPECT_EQ(std::vector(acks.begin() + static_cast<ptrdiff_t>(acksBefore), acks.end()), expected)
            << "the acknowledgements";
        Compare();
    }
    void Run(const Step& step) {
        SCOPED_TRACE(Describe(step));
        Run(std::span(&step, 1));
    }

    void Compare() {
        Send(MSG_D2P_REQUEST_DOOR_STATUS, Payload(0));
        Advance(1s);
        m_now = Clock::UtcTime();
        const std::vector<SentMessage> reports = Told(MSG_P2D_DOOR_RELAY_STATUS);
        ASSERT_FALSE(reports.empty());
        const auto report = reports.back().As<DCLIENT_REPORT_DOOR_RELAY_STATUS_T>();
        for (int door = 0; door < kDoors; ++door) {
            SCOPED_TRACE(Format("door %d", door + 1));
            EXPECT_EQ(IsUnlocked(door), m_model[door].Open()) << "the relay";
            EXPECT_EQ(report.status[door], m_model[door].Status()) << "the report";
            EXPECT_EQ(report.holdOpenStopTime[door] != 0, m_model[door].HasEnd()) << "the end in the report";
        }
    }

    static bool IsUnlocked(int relay) {
        return GetRelayControl()->GetRelayStatus(relay) != item::kRelayContactType[relay].Get();
    }

    std::vector<std::string> Acknowledgements() const {
        std::vector<std::string> acks;
        for (const SentMessage& message : Sent(peer::kManagement)) {
            if (message.id == MSG_P2D_EMERGENCY_KEEP_OPEN_ACK || message.id == MSG_P2D_EMERGENCY_CLOSE_ACK)
                acks.push_back(message.TextAt(65));
            else if (message.id == MSG_P2D_LOCKDOWN_ACK)
                acks.push_back(message.TextAt(32));
        }
        return acks;
    }

    void Carry(const Step& step) {
        const std::string id = Format("m%d", ++m_messages);
        switch (step.kind) {
        case Kind::KeepOpen:
            return Send(MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR, Payload(516)
                                                                      .Int(0, 1)
                                                                      .Text(4, id)
                                                                      .Text(69, step.event)
                                                                      .Text(197, "Admin")
                                                                      .Text(325, step.doors)
                                                                      .Int(392, step.minutes));
        case Kind::Close:
            return Send(
                MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR,
                Payload(512).Int(0, 1).Text(4, id).Text(69, step.event).Text(133, "Admin").Text(261, step.doors));
        case Kind::LockdownOn:
        case Kind::LockdownOff:
            return Send(MSG_D2P_REQUEST_LOCKDOWN_DOOR, Payload(472)
                                                           .Text(0, step.kind == Kind::LockdownOn ? "ON" : "OFF")
                                                           .Text(32, step.doors)
                                                           .Text(96, "Admin")
                                                           .Text(160, id)
                                                           .Text(224, step.event));
        case Kind::SetLockdownFlag:
            return Set(item::kRelayLockDown[step.doors[0] - RelayDigit(0)], step.minutes);
        case Kind::StoredZero:
            return StoreWithoutNotice(item::kRelayLockDown[step.doors[0] - RelayDigit(0)], 0);
        case Kind::CardRests:
        case Kind::CardLeaves:
            GetRelayControl()->KeepActiveControl(step.doors[0] - RelayDigit(0), step.kind == Kind::CardRests);
            return;
        case Kind::LocalOn:
            SetInput(9, 0);
            return SetInput(9, 1);
        case Kind::LocalEnd:
            return Receive(MSG_CTRL_DOORPHONE_STOP_LOCAL_EMERGENCY);
        case Kind::ApiHold:
        case Kind::ApiRelease:
            return Receive(MSG_CTRL_DOORPHONE_TRIG_RELAY_BY_API, ApiOrderWord(kApiHold, step.doors[0] - RelayDigit(0)),
                           ApiTimingWord(0, step.kind == Kind::ApiHold));
        case Kind::Restart:
            return Restart();
        case Kind::Wait:
            return Advance(kWait);
        case Kind::SchedulePeriod:
        case Kind::PeriodEnd:
            return SetSchedule(step.kind == Kind::SchedulePeriod);
        }
    }

    /// Door 1 is held open on Mondays from 08:00 to 23:00, around the test's noon; or nothing is.
    void SetSchedule(bool holding) {
        ASSERT_EQ(cfg_del_schedule_by_source_type(source::kFerd, ScheduleKind::Normal), 0);
        if (holding) {
            NORMAL_DOOR_SCHEDULE_T period{
                .DoorID = 1, .Mode = DoorMode::HoldOpen, .SourceType = source::kFerd, .WeekDay = 1};
            CopyText(period.BeginTime, "08:00");
            CopyText(period.EndTime, "23:00");
            ASSERT_EQ(cfg_add_normal_schedule_list(&period), 0);
        }
        Receive(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
    }

    /// Another process's write of the store, of which the device is not told.
    void StoreWithoutNotice(const IntItem& item, int value) {
        ASSERT_EQ(ConfigStore().Write([&](Database& db) {
            db.Run("UPDATE items SET value = ? WHERE section = ? AND key = ?", std::to_string(value), item.section,
                   item.key);
        }),
                  0);
    }

    Model m_model;
    Duration m_now{};
    int m_messages = 0;
};

Step KeepOpen(const char* doors, const char* event = "EV1", int minutes = 0) {
    return {Kind::KeepOpen, doors, event, minutes};
}
Step Close(const char* doors, const char* event = "EV1") {
    return {Kind::Close, doors, event};
}
Step On(const char* doors, const char* event = "L1") {
    return {Kind::LockdownOn, doors, event};
}
Step Off(const char* doors, const char* event = "L1") {
    return {Kind::LockdownOff, doors, event};
}
Step SetFlag(const char* door, int value) {
    return {Kind::SetLockdownFlag, door, "", value};
}
const Step kOn = On("1");
const Step kOff = Off("1");
const Step kLocal{Kind::LocalOn};
const Step kLocalEnd{Kind::LocalEnd};
const Step kApi{Kind::ApiHold, "1"};
const Step kRestart{Kind::Restart};
const Step kPeriod{Kind::SchedulePeriod};
const Step kPeriodEnd{Kind::PeriodEnd};
const Step kCard{Kind::CardRests, "1"};
const Step kCardLeaves{Kind::CardLeaves, "1"};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

const Sequence kSequences[] = {
    {"LockdownOverAKeepOpenThenItsEndThenAFireInput", {KeepOpen("1"), kOn, kOff, kLocal, KeepOpen("1")}},
    {"ACloseDuringALocalEmergency", {kLocal, KeepOpen("1"), Close("1")}},
    {"ALocalEmergencyDuringAKeepOpen", {KeepOpen("1"), kLocal, Close("1"), kLocalEnd}},
    {"AKeepOpenOverARestart", {KeepOpen("1", "EV1", 60), kRestart, Close("1"), kRestart}},
    {"AnApiHoldUnderAKeepOpen", {kApi, KeepOpen("1"), Close("1")}},
    {"ALockdownUnderAKeepOpen", {kOn, KeepOpen("1"), Close("1"), kRestart, kOff}},
    {"TheEndOfOneLockdownLeavesAnotherEventsStanding",
     {On("12", "EV2"), On("1", "EV3"), Off("1", "EV3"), kApi, kRestart, kApi, Off("12", "EV2"), kApi}},
    {"TheWebServersZeroEndsTheLockdownOfEveryEvent",
     {On("12", "L1"), On("1", "L2"), SetFlag("1", 0), kApi, kRestart, On("2", "L2"), Off("2", "L2")}},
    {"TheWebServersOneStandsUntilAnEnd", {SetFlag("1", 1), kApi, On("1", "L1"), Off("1", "L1"), kApi}},
    {"AnEndRetriedLateLeavesTheWebServersOneStanding",
     {On("1", "L1"),
      Off("1", "L1"),
      {Kind::Wait},
      SetFlag("1", 1),
      Off("1", "L1"),
      kApi,
      kRestart,
      Off("1", "L1"),
      kApi}},
    {"ACloseRetriedLateEndsNoOtherEventsKeepOpen",
     {KeepOpen("1", "EV1"),
      KeepOpen("12", "EV2", 2),
      Close("12", "EV2"),
      {Kind::Wait},
      Close("12", "EV2"),
      kRestart,
      Close("12", "EV2"),
      KeepOpen("2", "EV3", 1),
      {Kind::Wait},
      {Kind::Wait},
      kRestart,
      Close("12", "EV3"),
      Close("1", "new")}},
    {"AnEndRetriedLateEndsNoOtherEventsLockdown",
     {On("1", "L1"),
      On("12", "L2"),
      Off("12", "L2"),
      {Kind::Wait},
      Off("12", "L2"),
      kApi,
      kRestart,
      Off("12", "L2"),
      kApi,
      Off("1", "new"),
      kApi}},
    {"TheSchedulesHoldUnderALockdownAndItsEnd", {kPeriod, kOn, kRestart, kOff, kPeriodEnd}},
    {"TheSchedulesHoldUnderAnEmergencyAndAnApiHold", {kPeriod, kLocal, kApi, kLocalEnd, {Kind::ApiRelease, "1"}}},
    {"ACloseSwitchesTheSchedulesHoldOffForItsPeriod", {kPeriod, KeepOpen("1"), Close("1"), kPeriodEnd, kPeriod}},
    {"ACloseSwitchesTheSchedulesHoldOffOverARestart", {kPeriod, Close("1"), kRestart, kPeriodEnd, kPeriod, kRestart}},
    {"AnEmergencyOverARestingCard", {kCard, kLocal, KeepOpen("1"), kCardLeaves, Close("1"), kLocalEnd}},
    {"ACardThatCameDuringAnApiHoldHoldsItsDoorAfterIt", {kApi, kCard, {Kind::ApiRelease, "1"}, kCardLeaves}},
    {"ACardThatCameDuringAnEmergencyHoldsItsDoorAfterIt", {kLocal, kCard, kLocalEnd, kCardLeaves}},
    {"ACardRestingOverALockdownHoldsItsDoorAfterIt", {kCard, kOn, kOff, kCardLeaves}},
    {"ACardThatALockdownRefusedHoldsNothingAfterIt", {kOn, kCard, kOff, kCardLeaves}},
    {"TheSchedulesHoldOverARestingCard", {kCard, kPeriod, kCardLeaves, kPeriodEnd}},
    {"AnApiHoldBeneathARestingCardKeepsTheDoorFromTheSchedule",
     {kCard, kApi, kPeriod, kCardLeaves, {Kind::ApiRelease, "1"}, kPeriodEnd}},
    {"ACloseLeavesACardThatCameDuringTheSchedulesHold", {kPeriod, kCard, Close("1"), kCardLeaves, kPeriodEnd}},
    {"ARepeatedKeepOpenThatTheLocalEmergencyAloneHolds",
     {KeepOpen("1", "E1"), Close("1", "new"), kLocal, KeepOpen("1", "E1"), kLocalEnd}},
    {"ALateEndSeesTheWebServersStoredZero",
     {On("1", "L1"), Off("1", "L1"), {Kind::Wait}, SetFlag("1", 1), {Kind::StoredZero, "1"}, Off("1", "L1"), kApi}},
    {"TheWebServersStoredZeroCountsAtTheNextLockdownRequestOfItsDoor",
     {On("12", "L1"),
      {Kind::StoredZero, "1"},
      On("2", "L2"),
      kApi,
      On("1", "L2"),
      Off("1", "L2"),
      kApi,
      {Kind::StoredZero, "2"},
      kRestart,
      {Kind::ApiHold, "2"}}},
};

void PrintTo(const Sequence& sequence, std::ostream* out) {
    *out << sequence.name;
}

class EmergencyHoldSequence : public EmergencyHolds, public testing::WithParamInterface<Sequence> {};

TEST_P(EmergencyHoldSequence, EachHoldEndsAloneAndWhatStandsBelowReturns) {
    for (const Step& step : GetParam().steps) {
        Run(step);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EmergencyHoldSequence, testing::ValuesIn(kSequences),
                         [](auto& test) { return test.param.name; });

/// Of the kinds up to `last`.
Step RandomStep(std::mt19937& random, Kind last) {
    const auto pick = [&](int count) { return static_cast<int>(random() % count); };
    const auto kind = static_cast<Kind>(pick(static_cast<int>(last) + 1));
    const char* doors = kDoorLists[pick(3)];
    switch (kind) {
    case Kind::KeepOpen:
        return KeepOpen(doors, kEvents[pick(2)], pick(3));
    case Kind::Close:
        if (pick(4) == 0)  // A close under an id never seen.
            return {kind, doors, Format("new%u", static_cast<unsigned>(random()))};
        return Close(doors, kEvents[pick(2)]);
    case Kind::LockdownOn:
    case Kind::LockdownOff:
        if (kind == Kind::LockdownOff && pick(4) == 0)  // An end under an id never seen, as a local rule sends.
            return {kind, doors, Format("new%u", static_cast<unsigned>(random()))};
        return {kind, doors, kLockdownEvents[pick(2)]};
    case Kind::SetLockdownFlag:
        return SetFlag(kDoorLists[pick(2)], pick(2));
    case Kind::StoredZero:
    case Kind::CardRests:
    case Kind::CardLeaves:
    case Kind::ApiHold:
    case Kind::ApiRelease:
        return {kind, std::string(1, RelayDigit(pick(kDoors)))};
    default:
        return {kind};
    }
}

/// What ends every hold, for the next sequence to start from nothing: a close and an end of events never seen.
std::vector<Step> EndAll(int sequence) {
    const std::string event = Format("all%d", sequence);
    return {{Kind::Close, "12", event},
            {Kind::LockdownOff, "12", event},
            kLocalEnd,
            {Kind::ApiRelease, "1"},
            {Kind::ApiRelease, "2"},
            {Kind::CardLeaves, "1"},
            {Kind::CardLeaves, "2"},
            {Kind::PeriodEnd}};
}

constexpr int kRandomSequences = 60;
constexpr int kStepsInASequence = 10;

/// HOLDS_SEED and HOLDS_SEQUENCES, when set, draw other and more sequences than the committed ones.
int FromEnvironment(const char* name, int otherwise) {
    const char* const value = std::getenv(name);
    return value ? std::atoi(value) : otherwise;
}

class RandomHolds : public EmergencyHolds, public testing::WithParamInterface<Kind> {};

/// Without and with door 1's schedule periods, and then with cards resting at the readers.
TEST_P(RandomHolds, SequencesOfHoldsAndTheirEndsMatchTheModel) {
    std::mt19937 random(static_cast<unsigned>(FromEnvironment("HOLDS_SEED", 66)));
    const int sequences = FromEnvironment("HOLDS_SEQUENCES", kRandomSequences);
    for (int sequence = 0; sequence < sequences; ++sequence) {
        std::string steps;
        for (int n = 0; n < kStepsInASequence; ++n) {
            const Step step = RandomStep(random, GetParam());
            steps += Describe(step) + ", ";
            SCOPED_TRACE(Format("sequence %d: %s", sequence, steps.c_str()));
            Run(step);
            if (HasFailure())
                return;
        }
        Run(EndAll(sequence));
    }
    RecordProperty("sequences", sequences);
}

INSTANTIATE_TEST_SUITE_P(UpTo, RandomHolds, testing::Values(Kind::Wait, Kind::PeriodEnd, Kind::CardLeaves),
                         [](const auto& test) {
                             return test.param == Kind::Wait        ? "EmergenciesAndLockdowns"
                                    : test.param == Kind::PeriodEnd ? "AndSchedulePeriods"
                                                                    : "AndRestingCards";
                         });

TEST_F(EmergencyHolds, AnApiHoldThatALockdownsEndGivesBackMeetsTheInterlockAsANewOneWould) {
    Set(item::kRelayInterlock[0], 1);
    Set(item::kRelayInterlock[1], 1);
    Carry(kApi);
    Carry(kOn);
    Advance(1s);
    Carry({Kind::ApiHold, "2"});
    Carry(kOff);
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(0)) << "door 2 opened meanwhile";
    EXPECT_TRUE(IsUnlocked(1));

    Carry({Kind::ApiRelease, "2"});
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(0)) << "the refused hold is gone";
    Carry(kOn);
    Carry(kApi);
    Carry(Off("1", "L2"));
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(0)) << "a lockdown refuses a new API hold";
}

/// What ended above the API hold on door 1, while an emergency holds interlocked door 2 open.
struct EndAbove {
    const char* name;
    std::vector<Step> holds;  ///< After the API hold on door 1.
    Step end;
};

class ReturningApiHold : public EmergencyHolds, public testing::WithParamInterface<EndAbove> {};

TEST_P(ReturningApiHold, MeetsTheInterlockAsANewOneWould) {
    Set(item::kRelayInterlock[0], 1);
    Set(item::kRelayInterlock[1], 1);
    Carry(kApi);
    for (const Step& step : GetParam().holds)
        Carry(step);
    Advance(1s);
    ASSERT_TRUE(IsUnlocked(0) && IsUnlocked(1));
    Carry(GetParam().end);
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(0)) << "door 2 is open";
    EXPECT_TRUE(IsUnlocked(1));
    Carry({Kind::ApiRelease, "2"});
    Carry(Close("2"));
    Advance(1s);
    EXPECT_FALSE(IsUnlocked(0)) << "the refused hold is gone";
}

const EndAbove kEndsAbove[] = {
    {"AClose", {KeepOpen("12")}, Close("1")},
    {"AKeepOpensMinutes", {KeepOpen("1", "EV2", 1), KeepOpen("2")}, {Kind::Wait}},
    {"TheLocalEmergency", {kLocal, KeepOpen("2")}, kLocalEnd},
};

INSTANTIATE_TEST_SUITE_P(Ends, ReturningApiHold, testing::ValuesIn(kEndsAbove),
                         [](auto& test) { return test.param.name; });

TEST_F(EmergencyHolds, TheSampleKeepOpensHoldTheirDoorsAtStartUntilTheirCloses) {
    Restart([] { ASSERT_TRUE(WriteFile(kStandingKeepOpensFile, ReadProjectFile("examples/keep-opens"))); });
    EXPECT_TRUE(IsUnlocked(0) && IsUnlocked(1));
    EXPECT_FALSE(IsUnlocked(2)) << "its end has passed";
    Send(MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR, Payload(512).Text(4, "c").Text(69, "flood 7").Text(261, "2"));
    EXPECT_TRUE(IsUnlocked(0));
    EXPECT_FALSE(IsUnlocked(1));
    EXPECT_EQ(ReadFile(kStandingKeepOpensFile), "1 0 fire-2030\n- over\n- flood 7\n") << "with the events that ended";
}

TEST_F(EmergencyHolds, ALockdownsEventIsKeptAsItCameOverARestart) {
    const char* const odd = "fire \"A\",\n{}:1";
    Carry(On("1", odd));
    Carry(On("12", "L2"));
    Restart();
    Carry(Off("12", "L2"));
    EXPECT_EQ(item::kRelayLockDown[0].Get(), 1) << "the odd event holds door 1";
    EXPECT_EQ(item::kRelayLockDown[1].Get(), 0);
    Carry(Off("1", odd));
    EXPECT_EQ(item::kRelayLockDown[0].Get(), 0);
    EXPECT_EQ(item::kLockdownsByEvent.Get(), R"({"L2":"","fire \"A\",\n{}:1":""})") << "both ended";
}

/// The rules' task orders its lockdowns on a thread of its own, while the platform's come through the main loop.
TEST_F(EmergencyHolds, LockdownsOrderedAtOnceFromTheRulesAndThePlatformAreAllKept) {
    constexpr int kOrders = 20;
    const auto order = [](const char* mode, const std::string& event) {
        CDclientControl& link = *CDclientControl::GetInstance();
        link.AcknowledgeLockdownDoor(mode, "", "", "m", event, "1", "", 0, link.HandleLockdownDoor(mode, "1") == 0);
    };
    std::thread rules([&] {
        for (int n = 0; n < kOrders; ++n)
            order("ON", Format("R%d", n));
    });
    for (int n = 0; n < kOrders; ++n) {
        order("ON", Format("P%d", n));
        order("OFF", Format("P%d", n));
    }
    rules.join();
    EXPECT_EQ(item::kRelayLockDown[0].Get(), 1);
    const std::string record = item::kLockdownsByEvent.Get();
    for (int n = 0; n < kOrders; ++n)
        EXPECT_TRUE(Contains(record, Format("\"R%d\":\"1\"", n))) << "R" << n << " in " << record;
}

/// The web server stores its "0", and its notice has not come yet when the end of one of two events comes.
TEST_F(EmergencyHolds, AnEndAfterTheWebServersStoredZeroSeesTheDoorsLockdownEnded) {
    Run(std::vector{On("12", "L1"), On("1", "L2")});
    ASSERT_EQ(ConfigStore().Write([](Database& db) {
        db.Run("UPDATE items SET value = '0' WHERE section = ? AND key = ?", item::kRelayLockDown[0].section,
               item::kRelayLockDown[0].key);
    }),
              0);
    const size_t acksBefore = Acknowledgements().size();
    Carry(Off("1", "L1"));
    Advance(1s);
    const std::vector<std::string> acks = Acknowledgements();
    ASSERT_EQ(acks.size(), acksBefore + 1);
    EXPECT_EQ(acks.back(), "1") << "no lockdown stands on door 1";
    EXPECT_EQ(item::kRelayLockDown[0].Get(), 0);
    EXPECT_EQ(item::kRelayLockDown[1].Get(), 1);
    EXPECT_EQ(item::kLockdownsByEvent.Get(), R"({"L1":"2","L2":""})");
}

/// The record keeps the last 64 events that ended: an end of one older than those counts as one never seen.
TEST_F(EmergencyHolds, TheEventsThatEndedAreKeptUpToABound) {
    constexpr int kEnded = 64;
    const auto order = [](const char* mode, const std::string& doors, const std::string& event) {
        CDclientControl& link = *CDclientControl::GetInstance();
        link.AcknowledgeLockdownDoor(mode, "", "", "m", event, doors, "", 0, link.HandleLockdownDoor(mode, doors) == 0);
    };
    order("ON", "1", "held");
    for (int n = 0; n <= kEnded; ++n) {
        order("ON", "2", Format("E%d", n));
        order("OFF", "2", Format("E%d", n));
    }
    Restart();
    order("OFF", "1", "E1");
    EXPECT_EQ(item::kRelayLockDown[0].Get(), 1) << "E1 is among the last 64";
    const std::string record = item::kLockdownsByEvent.Get();
    EXPECT_FALSE(Contains(record, "\"E0\"")) << record;
    EXPECT_TRUE(Contains(record, Format("\"E%d\":\"\"", kEnded))) << record;
    order("OFF", "1", "E0");
    EXPECT_EQ(item::kRelayLockDown[0].Get(), 0) << "E0 is forgotten";
}

TEST_F(EmergencyHolds, AStandingKeepOpenThatCannotBeReadToItsEndIsDroppedAndTheRestKept) {
    Restart([] {
        ASSERT_TRUE(WriteFile(kStandingKeepOpensFile,
                              "1 0x5 hex\n1 10x trailing\n2 -3 negative\n1\n9 0 relay\n"
                              "1 99999999999999999999 huge\n2 0 good\n"));
    });
    EXPECT_FALSE(IsUnlocked(0));
    EXPECT_TRUE(IsUnlocked(1));
    EXPECT_EQ(ReadFile(kStandingKeepOpensFile), "2 0 good\n");
}

}  // namespace
