// Every emergency message of one event after another: a repeat is only a repeat of what was carried out, with
// nothing opposite carried out since, and whatever was sent tells the doors as they are.

#include <map>

#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/records/DoorOperation.h"
#include "common/records/EmergencyRequests.h"
#include "doors/RelayControl.h"
#include "management/ManagedStation.h"

namespace {

constexpr const char* kEvent = "EV";

/// The platform's requests for doors 1 and 3, or for none of this device ("9" and the output "5"); and the scenarios
/// of the example rules: AUX IN 1 holds doors 1 and 3 open, AUX IN 2 locks doors 1 to 4 down.
Payload Request(std::string_view step, int number) {
    const std::string id = "m" + std::to_string(number);
    const auto keepOpen = [&](const char* relays, int minutes) {
        return Payload(516).Int(0, 1).Text(4, id).Text(69, kEvent).Text(325, relays).Int(392, minutes);
    };
    const auto close = [&](const char* relays) {
        return Payload(512).Int(0, 1).Text(4, id).Text(69, kEvent).Text(261, relays);
    };
    const auto lockdown = [&](const char* mode, const char* relays) {
        return Payload(472).Text(0, mode).Text(32, relays).Text(160, id).Text(224, kEvent);
    };
    const auto scenario = [&](int action, const char* input) {
        return Payload(292).Int(64, action).Text(68, kEvent).Text(196, "02:00:00:00:00:0a").Text(260, input);
    };
    const std::map<std::string_view, Payload> requests = {
        {"open", keepOpen("13", 0)},          {"open-none", keepOpen("9", 0)},
        {"open-minus", keepOpen("13", -1)},   {"close", close("13")},
        {"close-none", close("9")},           {"on", lockdown("ON", "13")},
        {"on-none", lockdown("ON", "5")},     {"off", lockdown("OFF", "13")},
        {"off-none", lockdown("OFF", "5")},   {"egress", scenario(1, "4096")},
        {"egress-end", scenario(0, "4096")},  {"lockdown", scenario(1, "8192")},
        {"lockdown-end", scenario(0, "8192")}};
    return requests.at(step);
}

uint32_t IdOf(std::string_view step) {
    if (step.starts_with("open"))
        return MSG_D2P_REQUEST_EMERGENCY_KEEP_OPEN_DOOR;
    if (step.starts_with("close"))
        return MSG_D2P_REQUEST_EMERGENCY_CLOSE_DOOR;
    if (step.starts_with("on") || step.starts_with("off"))
        return MSG_D2P_REQUEST_LOCKDOWN_DOOR;
    return MSG_D2P_EMERGENCY_SCENARIO_SYNC;
}

struct RepeatCase {
    const char* name;
    const char* steps;  ///< Sent a second apart.
    const char* open;   ///< The doors open at the end.
    const char* lockedDown;
    /// The acknowledgements, door events and activities, in their order.
    const char* sent;
};

void PrintTo(const RepeatCase& repeat, std::ostream* out) {
    *out << repeat.steps;
}

const RepeatCase kCases[] = {
    // A keep-open.
    {"KeepOpenTwice", "open open", "13", "0000", "e1:13 open:1-1 a9:13 open:1-1"},
    {"KeepOpenAfterItsClose", "open close open", "13", "0000",
     "e1:13 open:1-1 a9:13 e2:13 close:1-1 a105:13 e1:13 open:1-1 a9:13"},
    {"KeepOpenAfterOneOfNoDoor", "open-none open", "13", "0000", "open:----00000 e1:13 open:1-1 a9:13"},
    {"KeepOpenAfterARefusedOne", "open-minus open", "13", "0000", "e1:13 open:1-1 a9:13"},
    {"KeepOpenAfterACloseFirst", "close open", "13", "0000", "close:1-1 a105:13 e1:13 open:1-1 a9:13"},
    {"KeepOpenAfterTheScenario", "egress open", "13", "0000", "e1:13 open:1-1 a10:13 open:1-1"},
    // A close.
    {"CloseTwice", "open close close", "", "0000", "e1:13 open:1-1 a9:13 e2:13 close:1-1 a105:13 close:1-1"},
    {"CloseAfterItsKeepOpen", "close open close", "", "0000",
     "close:1-1 a105:13 e1:13 open:1-1 a9:13 e2:13 close:1-1 a105:13"},
    {"CloseAfterOneOfNoDoor", "open close-none close", "", "0000",
     "e1:13 open:1-1 a9:13 close:----00000 e2:13 close:1-1 a105:13"},
    {"CloseAfterTheScenarioEnded", "egress egress-end close", "", "0000",
     "e1:13 open:1-1 a10:13 e2:13 close:1-1 a105:13 close:1-1"},
    // A lockdown.
    {"LockdownTwice", "on on", "", "1010", "e3:13 on:1-1 on:1-1"},
    {"LockdownAfterItsEnd", "on off on", "", "1010", "e3:13 on:1-1 e4:13 off:1-1 e3:13 on:1-1"},
    {"LockdownAfterOneOfNoDoor", "on-none on", "", "1010", "on: e3:13 on:1-1"},
    {"LockdownAfterAnEndFirst", "off on", "", "1010", "e4:13 off:1-1 e3:13 on:1-1"},
    {"LockdownAfterTheScenario", "lockdown on", "", "1111", "e3:1234 on:1111 on:1-1"},
    // The end of a lockdown.
    {"LockdownEndTwice", "on off off", "", "0000", "e3:13 on:1-1 e4:13 off:1-1 off:1-1"},
    {"LockdownEndAfterItsLockdown", "off on off", "", "0000", "e4:13 off:1-1 e3:13 on:1-1 e4:13 off:1-1"},
    {"LockdownEndAfterOneOfNoDoor", "on off-none off", "", "0000", "e3:13 on:1-1 off: e4:13 off:1-1"},
    // The scenarios.
    {"EgressTwice", "egress egress", "13", "0000", "e1:13 open:1-1 a10:13"},
    {"EgressAfterItsEnd", "egress egress-end egress", "13", "0000",
     "e1:13 open:1-1 a10:13 e2:13 close:1-1 a105:13 e1:13 open:1-1 a10:13"},
    {"EgressAfterAKeepOpenOfNoDoor", "open-none egress", "13", "0000", "open:----00000 e1:13 open:1-1 a10:13"},
    {"EgressAfterACloseFirst", "close egress", "13", "0000", "close:1-1 a105:13 e1:13 open:1-1 a10:13"},
    {"EgressAfterTheKeepOpen", "open egress", "13", "0000", "e1:13 open:1-1 a9:13"},
    {"LockdownScenarioAfterItsEnd", "lockdown lockdown-end lockdown", "", "1111",
     "e3:1234 on:1111 e4:1234 off:1111 e3:1234 on:1111"},
    {"LockdownScenarioAfterThePlatformsEnd", "on off lockdown", "", "1111",
     "e3:13 on:1-1 e4:13 off:1-1 e3:1234 on:1111"},
};

class EmergencyRepeat : public ManagedStation, public testing::WithParamInterface<RepeatCase> {
protected:
    void SetUp() override {
        ManagedStation::SetUp();
        item::kMacAddress.Set("02:00:00:00:00:0a");
        Deliver(MSG_D2P_RULE_CONFIG_FILE, ReadProjectFile("examples/emergency-rules.json"), "rules");
        Advance(1s);
        RestartTimeline();
    }

    static std::string OpenDoors() {
        std::string doors;
        for (int relay = 0; relay < kRelayCount; ++relay)
            doors += GetRelayControl()->GetRelayStatus(relay) ? std::to_string(relay + 1) : "";
        return doors;
    }

    static std::string LockedDown() {
        std::string items;
        for (int relay = 0; relay < 4; ++relay)
            items += std::to_string(item::kRelayLockDown[relay].Get());
        return items;
    }

    /// What the management client was told, in short: "open:ACK", "close:ACK", "on:ACK" and "off:ACK" for the
    /// acknowledgements, "eEVENT:RELAYS" for the door events and "aTYPE:RELAYS" for the activities.
    std::string SentInShort() const {
        std::string told;
        for (const SentMessage& message : Sent(peer::kManagement)) {
            std::string line;
            if (message.id == MSG_P2D_EMERGENCY_KEEP_OPEN_ACK || message.id == MSG_P2D_EMERGENCY_CLOSE_ACK)
                line = (message.id == MSG_P2D_EMERGENCY_CLOSE_ACK ? "close:" : "open:") + message.TextAt(65);
            else if (message.id == MSG_P2D_LOCKDOWN_ACK)
                line = (message.TextAt(0) == "ON" ? "on:" : "off:") + message.TextAt(32);
            else if (message.id == MSG_P2D_DOOR_OPERATION_EVENT)
                line = Format("e%d:%s", message.IntAt(0), message.TextAt(204).c_str());
            else if (message.id == MSG_P2D_REPORT_ACTIVITY)
                line = Format("a%d:%s", message.IntAt(4), message.TextAt(664).c_str());
            if (!line.empty())
                told += (told.empty() ? "" : " ") + line;
        }
        return told;
    }
};

TEST_P(EmergencyRepeat, IsOnlyARepeatOfWhatWasCarriedOut) {
    const RepeatCase& expected = GetParam();
    int number = 0;
    for (const std::string_view step : Split(expected.steps, " ")) {
        Send(IdOf(step), Request(step, ++number));
        Advance(1200ms);
    }
    EXPECT_EQ(OpenDoors(), expected.open);
    EXPECT_EQ(LockedDown(), expected.lockedDown);
    EXPECT_EQ(SentInShort(), expected.sent);
}

INSTANTIATE_TEST_SUITE_P(Orders, EmergencyRepeat, testing::ValuesIn(kCases),
                         [](auto& test) { return test.param.name; });

}  // namespace
