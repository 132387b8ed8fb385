// Which keys of a call open doors, and what an opening by them sets off.

#include "common/items/Relays.h"
#include "common/messages/Control.h"
#include "common/messages/Sip.h"
#include "common/records/Dial.h"
#include "core/DoorControl.h"
#include "events/DoorHistoryControl.h"
#include "platform/config/DoorHistory.h"
#include "support/SipPeer.h"

namespace {

/// Longer than any screen stays up for a call that has ended.
constexpr Duration kScreensCatchUp = 4s;
/// Longer than the hang-up delay and the hold time of the doors.
constexpr Duration kAfterTheKey = 6s;

// Plays both sides of a call: messages and console commands go to the device, and the SIP peer
// answers for the far end. Outcome then folds relays, hang-up and door history into one string, so
// that a single comparison also catches an effect that should not be there.
class KeysInCalls : public CallStation {
protected:
    // Must stay below kAfterTheKey, because the tests look for the hang-up only after that wait; a
    // longer delay would drop " hung up" from the outcome.
    void BeforeBoot() override { item::kHangUpAfterOpenDelay.Set(2); }

    int Dial(std::string_view number) {
        DIAL_DATA request{};
        CopyText(request.szDialNum, number);
        Receive(MSG_CTRL_MAKE_MULTICALL, kMultiCallWithDialData, 0, request);
        return sip.LastPlaced();
    }
    int TalkTo(std::string_view number) {
        const int call = Dial(number);
        sip.Ringback(call);
        sip.Establish(call);
        return call;
    }

    /// What the key did: the doors that it opened, whether it hung the call up, and whom the door history names.
    std::string Outcome(int call, size_t historyBefore) {
        // The parts have a fixed order: "12 hung up by 101" means that relays 1 and 2 moved, the
        // call was hung up and the newest history row names 101.
        std::string outcome = MovedRelays();
        if (call != 0 && std::ranges::count(sip.HungUp(), call) > 0)
            outcome += " hung up";
        // Rows still waiting to be written would be missing from the count below.
        GetDoorHistoryControl()->Flush();
        const std::vector<DoorHistoryRow> rows = cfg_get_ic_history();
        // A row from before the key must not be named, so the name is added only if the history
        // grew. One name stands for the whole opening, even when two doors open.
        if (rows.size() > historyBefore)
            outcome += " by " + rows.back().name;
        return outcome;
    }
};

struct CallState {
    const char* name;
    std::function<int()> reach;  ///< Returns the call; 0 for none.
    bool opens;                  ///< To the keys of a call.
};

struct KeyWay {
    const char* name;
    std::function<void()> press;
    bool ofTheCall;  ///< Needs a call that may open doors, and what it sets off belongs to that call.
};

// Runs each of the eight call states against each of the four ways, and reaches the state anew
// every time because a key may end the call.
TEST_F(KeysInCalls, OnlyAConnectedCallOpensAndOnlyItsOpeningHangsItUp) {
    const CallState states[] = {
        {"none", [] { return 0; }, false},
        {"ringing in", [this] { return sip.CallFrom("101"); }, false},
        {"dialling", [this] { return Dial("101"); }, false},
        {"ringing out",
         [this] {
             const int call = Dial("101");
             sip.Ringback(call, kRingTypeEarlyMedia);
             return call;
         },
         false},
        {"talking", [this] { return TalkTo("101"); }, true},
        {"held",
         [this] {
             const int call = TalkTo("101");
             sip.Send(MSG_S2P_REMOTE_HOLD, call, 1);
             sip.Establish(call);
             EXPECT_EQ(StatusOf(call), kCallHeld);
             return call;
         },
         false},
        {"held by the far end",
         [this] {
             const int call = TalkTo("101");
             // The far end's hold arrives as a second report on the established call, and unlike
             // kCallHeld it leaves the keys of the call working.
             sip.Send(MSG_S2P_ESTABLISHED_CALL, call, 0, sip.Report(call, kCallHeldByRemote));
             EXPECT_EQ(StatusOf(call), kCallHeldByRemote);
             return call;
         },
         true},
        {"ended",
         [this] {
             const int call = TalkTo("101");
             sip.Finish(call);
             return call;
         },
         false},
    };
    const KeyWay ways[] = {
        {"typed at the console", [this] { Command("dtmf 0"); }, true},
        {"from the SIP side", [this] { Receive(MSG_CTRL_DTMF_RECEIVED, 0); }, true},
        {"handed to the hub by the host",
         [this] {
             CDoorControl::GetInstance()->OnDtmfReceived(0);
             Settle();
         },
         true},
        {"as a relay code", [this] { Receive(MSG_CTRL_RELAY_DTMF, 0); }, false},
    };
    for (const CallState& state : states) {
        for (const KeyWay& way : ways) {
            SCOPED_TRACE(std::string(state.name) + ", " + way.name);
            const int call = state.reach();
            const int statusBefore = StatusOf(call);
            // Flushed before counting, so that a late row of the previous round does not pass for
            // a result of this key.
            GetDoorHistoryControl()->Flush();
            const size_t historyBefore = cfg_get_ic_history().size();
            RestartTimeline();
            way.press();
            Advance(kAfterTheKey);

            // A new device's key 0 opens doors 1 and 2.
            if (!way.ofTheCall) {
                // No call is credited with a relay code: the doors open in all eight states, the
                // name is Unknown and the call keeps its status, ended or not.
                EXPECT_EQ(Outcome(call, historyBefore), "12 by Unknown");
                EXPECT_EQ(StatusOf(call), statusBefore);
            } else if (state.opens) {
                EXPECT_EQ(Outcome(call, historyBefore), "12 hung up by 101");
            } else {
                EXPECT_EQ(Outcome(call, historyBefore), "");
            }
            if (StatusOf(call) != kCallNone)
                sip.Finish(call);
            Advance(kScreensCatchUp);
            ASSERT_TRUE(IsIdle());
        }
    }
}

// Splits the code 1234 between keys that count and keys that are refused. If refused keys were
// still collected, 12 from one side and 34 from the other would open door 1.
TEST_F(KeysInCalls, AKeyRefusedForItsCallCompletesNoCodeWithTheRelayCodeKeys) {
    item::kDtmfCodeOption.Set(3);
    item::kDtmfCode[0].Set("1234");
    Announce();
    const auto relayCode = [this](std::string_view keys) {
        for (const char key : keys)
            Receive(MSG_CTRL_RELAY_DTMF, key - '0');
    };
    const auto callKeys = [this](std::string_view keys) { Command("dtmf " + std::string(keys)); };
    struct Mix {
        const char* name;
        std::function<int()> reach;  ///< A call that may not open doors.
        std::function<void(int)> type;
    };
    const Mix mixes[] = {
        {"relay code, then keys of a ringing call", [this] { return sip.CallFrom("101"); },
         [&](int) {
             relayCode("12");
             callKeys("34");
         }},
        {"keys of a call being dialled, then relay code", [this] { return Dial("101"); },
         [&](int) {
             callKeys("12");
             relayCode("34");
         }},
        {"keys of a ringing call, then of the answered call", [this] { return sip.CallFrom("101"); },
         [&](int call) {
             // 12 is typed while the call rings and is dropped; after the answer 34 alone is no
             // complete code.
             callKeys("12");
             sip.Establish(call);
             callKeys("34");
         }},
    };
    for (const Mix& mix : mixes) {
        SCOPED_TRACE(mix.name);
        const int call = mix.reach();
        RestartTimeline();
        mix.type(call);
        Advance(kAfterTheKey);
        EXPECT_EQ(MovedRelays(), "");
        if (StatusOf(call) != kCallNone)
            sip.Finish(call);
        Advance(kScreensCatchUp);
        ASSERT_TRUE(IsIdle());
    }
    // The counterproof: with the same settings the whole code does open door 1, so the empty
    // results above come from the refused keys and not from a code that never took effect.
    RestartTimeline();
    relayCode("1234");
    Advance(kAfterTheKey);
    EXPECT_EQ(MovedRelays(), "1") << "the code itself opens";
}

}  // namespace
