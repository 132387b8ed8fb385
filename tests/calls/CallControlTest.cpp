#include "calls/CallControl.h"

#include <future>
#include <random>

#include "callfeatures/Contact.h"
#include "calls/TransLogic.h"
#include "common/DialogIds.h"
#include "common/KeyCodes.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Controller.h"
#include "common/items/Management.h"
#include "common/items/Phone.h"
#include "common/items/PushButton.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/items/WebRelays.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "common/messages/Sip.h"
#include "common/messages/SipRequests.h"
#include "common/records/Account.h"
#include "core/Utilities.h"
#include "events/DoorHistoryControl.h"
#include "platform/config/CallLog.h"
#include "platform/config/DoorHistory.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Files.h"
#include "support/BadNumbers.h"
#include "support/Eventually.h"
#include "support/HttpServer.h"
#include "support/SipPeer.h"

namespace {

using testing::Contains;
using Lines = std::vector<std::string>;

/// Longer than any screen stays up for a call that has ended.
constexpr Duration kScreensCatchUp = 4s;

class Calls : public CallStation {
protected:
    void SetUp() override {
        CallStation::SetUp();
        item::kJsonNotices.Set(0);
    }

    static CALL_DATA& Call(int callId) { return *GetCallControl()->GetCallDataByID(callId); }

    int Dial(std::string_view number, DIAL_DATA request = {}) {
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

    CALL_DATA Paging(std::string_view address, int priority) {
        CALL_DATA call = sip.NewCall(address, kDirectIpAccount);
        call.protocol = kProtocolNetcast;
        call.priority = priority;
        return call;
    }

    /// What the device has made of an offered call.
    std::string FateOf(int callId) const {
        std::string fate;
        for (const SentMessage& sent : sip.Requests(MSG_P2S_HANG_UP))
            fate += static_cast<int>(sent.wParam) == callId ? Format("refused %u", sent.lParam) : "";
        for (const SentMessage& sent : sip.Requests(MSG_P2S_FORWARD))
            fate += static_cast<int>(sent.wParam) == callId ? "forwarded to " + sent.TextAt(0) : "";
        for (const SentMessage& sent : sip.Requests(MSG_P2S_ANSWER))
            fate += static_cast<int>(sent.wParam) == callId ? "answered" : "";
        return fate.empty() && StatusOf(callId) == kCallRinging ? "rings" : fate;
    }

    void ExpectIdle() {
        Advance(kScreensCatchUp);
        EXPECT_TRUE(IsIdle());
        EXPECT_EQ(Screen(), DLG_ID_IDLE);
    }
};

void Forward(const item::ForwardItems& kind, std::string_view target) {
    IntItem{section::kForward, kind.wholePhone[0], {.badText = kDecidesNoDoor}}.Set(1);
    TextItem{section::kForward, kind.wholePhone[1]}.Set(target);
}

CONTACT_DATA_T Entry(std::string_view name, std::string_view number) {
    CONTACT_DATA_T entry{.nID = CONTACT_DATA_T::kNew};
    CopyText(entry.szName, name);
    CopyText(entry.szNumber[CONTACT_DATA_T::kOffice], number);
    return entry;
}

TEST_F(Calls, AVisitorRingsAndIsLetIn) {
    item::kRobinEnable.Set(1);
    item::kRobinNumbers.Set("101");
    item::kBootWindow.Set(0);
    Announce(section::kFeatures);
    item::kHangUpAfterOpenDelay.Set(2);
    Set(item::kDtmfSingleKey[0], 5);

    PressKey(KEY_CODE_FUNC_1);
    Advance(2s);
    ASSERT_THAT(sip.Dialled(), ElementsAre("101"));
    const int call = sip.LastPlaced();
    sip.Trying(call);
    sip.Ringback(call);
    EXPECT_EQ(Screen(), DLG_ID_SENDING);
    EXPECT_EQ(AudioCalls().back(), "tone_on 32");
    EXPECT_EQ(item::kPhoneState.Get(), kPhoneInCall);

    RestartTimeline();
    sip.Establish(call);
    EXPECT_EQ(Screen(), DLG_ID_TALKING);
    EXPECT_THAT(AudioCalls(), testing::IsSupersetOf({std::string("tone_off"), Format("start_talking %d", call)}));

    Command("dtmf 5");
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "1");
    EXPECT_THAT(sip.HungUp(), IsEmpty());
    ExpectIdle();
    EXPECT_THAT(sip.HungUp(), Not(IsEmpty()));
}

TEST_F(Calls, AStrangerDoesNotInheritTheLastCallersPlaceOnTheWhiteList) {
    item::kDtmfSingleKey[0].Set(5);
    item::kRobinNumbers.Set("101");
    Set(item::kDtmfWhiteList, 1);
    const auto opensRelays = [&] {
        RestartTimeline();
        Command("dtmf 5");
        Advance(10s);
        return MovedRelays();
    };
    const auto letInByResident = [&] {
        const int call = AnswerCallFrom("101");
        EXPECT_EQ(opensRelays(), "1");
        sip.Finish(call);
        ExpectIdle();
        return call;
    };

    CALL_DATA stranger = sip.NewCall("666");
    stranger.cid = letInByResident();
    Answer(stranger);
    EXPECT_EQ(opensRelays(), "") << "answered, under the same id";
    sip.Finish(stranger.cid);
    ExpectIdle();

    const int call = AnswerCallFrom("101");
    EXPECT_EQ(opensRelays(), "1");
    stranger.cid = call;
    sip.Send(MSG_S2P_UPDATE_CALL, call, 0, stranger);
    EXPECT_EQ(opensRelays(), "") << "handed over to a stranger under the same id";
    sip.Finish(call);
    ExpectIdle();

    letInByResident();
    sip.Ringback(Dial("666"), kRingTypeEarlyMedia);
    EXPECT_EQ(opensRelays(), "") << "being called";
}

TEST_F(Calls, HalfADoorCodeEndsWithItsCall) {
    const HttpServer webRelay;
    item::kDtmfCodeOption.Set(3);
    item::kDtmfCode[0].Set("1234");
    item::kWebRelayType.Set(kLocalAndWebRelays);
    item::kWebRelayDtmfCode[0].Set("5678");
    item::kWebRelayUrl[0].Set(webRelay.Url("/gate"));
    item::kWebRelayDtmfCode[1].Set("9");
    item::kWebRelayUrl[1].Set(webRelay.Url("/last"));
    Announce();
    const auto relaysOfCallWith = [&](std::string_view keys) {
        const int call = AnswerCallFrom("101");
        RestartTimeline();
        Command("dtmf " + std::string(keys));
        Advance(10s);
        sip.Finish(call);
        ExpectIdle();
        return MovedRelays();
    };
    EXPECT_EQ(relaysOfCallWith("1234"), "1");
    for (const char* keys : {"12", "34", "56", "78"})
        EXPECT_EQ(relaysOfCallWith(keys), "") << keys;
    relaysOfCallWith("9");
    // The web relays are asked in order: the last request comes after any that the halves made.
    ASSERT_TRUE(
        Eventually([&] { return !webRelay.Requests().empty() && webRelay.Requests().back().target == "/last"; }));
    EXPECT_EQ(webRelay.Requests().size(), 1u) << "the halves of a code, in two calls";
}

TEST_F(Calls, HalfADoorCodeEndsWithItsCallHoweverItEnds) {
    item::kDtmfCodeOption.Set(3);
    item::kDtmfCode[0].Set("1234");
    item::kDialOutTimeout.Set(5);
    item::kDialInTimeout.Set(30);
    Announce();
    const auto typeHalf = [&] { Command("dtmf 12"); };
    const auto earlyMediaFrom = [&](std::string_view number) {
        const int call = Dial(number);
        sip.Ringback(call, kRingTypeEarlyMedia);
        return call;
    };
    struct Ending {
        const char* way;
        std::function<int()> endAndGoOn;  ///< Gives the call in which the visitor goes on typing.
    };
    const Ending endings[] = {
        {"unanswered until the dial-out time-out, then the next number",
         [&] {
             earlyMediaFrom("101");
             typeHalf();
             Advance(6s);
             return TalkTo("102");
         }},
        {"ringing in until the dial-in time-out, then the next visitor",
         [&] {
             sip.CallFrom("101");
             typeHalf();
             Advance(31s);
             return TalkTo("102");
         }},
        {"dialling out when the server has another number called",
         [&] {
             earlyMediaFrom("101");
             typeHalf();
             sip.Send(MSG_S2P_REMOTE_MAKECALL, 0, kDirectIpAccount, "102");
             const int call = sip.LastPlaced();
             sip.Establish(call);
             return call;
         }},
        {"talking when the far end hands the call over to another party under a new id",
         [&] {
             const int first = TalkTo("101");
             typeHalf();
             CALL_DATA other = sip.NewCall("102");
             other.status = kCallTalking;
             sip.Send(MSG_S2P_REFRESH_CALL_INFO, first, 1, other);
             return other.cid;
         }},
        {"talking when the far end hands the call over to another party under the same id",
         [&] {
             const int call = TalkTo("101");
             typeHalf();
             CALL_DATA other = sip.NewCall("102");
             other.cid = call;
             sip.Send(MSG_S2P_UPDATE_CALL, call, 0, other);
             return call;
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.way);
        const int call = ending.endAndGoOn();
        RestartTimeline();
        Command("dtmf 34");
        Advance(1s);
        EXPECT_EQ(MovedRelays(), "");
        sip.Finish(call);
        ExpectIdle();
    }
}

TEST_F(Calls, TheHangUpThatADoorCodeAsksForEndsWithTheCallThatTypedIt) {
    item::kHangUpAfterOpenDelay.Set(8);
    Set(item::kDtmfSingleKey[0], 5);
    struct Ending {
        const char* way;
        std::function<void(int)> end;
    };
    const Ending endings[] = {
        {"the far end fails it", [&](int call) { sip.Fail(call); }},
        {"the far end hangs up", [&](int call) { sip.Finish(call); }},
    };
    const int visitor = TalkTo("101");
    Command("dtmf 5");
    Advance(7500ms);
    EXPECT_EQ(StatusOf(visitor), kCallTalking);
    Advance(1s);
    EXPECT_EQ(StatusOf(visitor), kCallNone) << "the call in which it opened, after the delay";
    ExpectIdle();
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.way);
        const int call = TalkTo("101");
        Command("dtmf 5");
        ending.end(call);
        const int next = TalkTo("102");
        Advance(10s);
        EXPECT_EQ(StatusOf(next), kCallTalking);
        sip.Finish(next);
        ExpectIdle();
    }

    Set(item::kRelayLockDown[0], 1);
    const int refused = TalkTo("103");
    Command("dtmf 5");
    Advance(10s);
    EXPECT_EQ(StatusOf(refused), kCallTalking) << "a door that stayed shut";
    EXPECT_THAT(Command("history"), Contains(HasSubstr("103")));
}

TEST_F(Calls, TheHangUpAfterAWebRelayOpenedEndsTheCallInWhichItOpenedAndNoOther) {
    const HttpServer webRelay;
    item::kHangUpAfterOpenDelay.Set(6);
    item::kWebRelayType.Set(kLocalAndWebRelays);
    item::kWebRelayUrl[0].Set(webRelay.Url("/gate"));
    item::kWebRelayDtmfCode[0].Set("9");
    item::kWebRelayUrl[1].Set(webRelay.Url("/door"));  // With every door that opens.
    Announce();
    size_t openings = 0;
    const auto webRelayOpens = [&](const std::function<void()>& cause) {
        cause();
        ASSERT_TRUE(Eventually([&] { return LogLines("WebRelay Open Succ").size() > openings; }));
        ++openings;
        Settle();
    };
    const int visitor = TalkTo("101");
    webRelayOpens([&] { Command("dtmf 9"); });
    Advance(7s);
    EXPECT_EQ(StatusOf(visitor), kCallNone) << "the call in which it opened";
    ExpectIdle();

    struct Before {
        const char* what;
        std::function<void()> happens;
    };
    const Before befores[] = {
        {"a door opened from inside, in no call",
         [&] { webRelayOpens([&] { Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0); }); }},
        {"a call that opened it and has ended",
         [&] {
             const int call = TalkTo("101");
             webRelayOpens([&] { Command("dtmf 9"); });
             sip.Finish(call);
         }},
    };
    for (const Before& before : befores) {
        SCOPED_TRACE(before.what);
        before.happens();
        Advance(1s);
        const int next = TalkTo("102");
        Advance(7s);
        EXPECT_EQ(StatusOf(next), kCallTalking);
        sip.Finish(next);
        ExpectIdle();
    }

    CALL_DATA next = sip.NewCall("102");
    next.cid = AnswerCallFrom("101");
    webRelayOpens([&] { Command("dtmf 9"); });
    sip.Finish(next.cid);
    Advance(kScreensCatchUp);
    Answer(next);
    Advance(3s);
    EXPECT_EQ(StatusOf(next.cid), kCallTalking) << "a call that came under the id of the one in which it opened";
}

/// Holds a web relay's answer back until it is opened, at the latest when the test ends.
struct AnswerGate {
    std::promise<void> opened;
    std::shared_future<void> open = opened.get_future().share();
    std::atomic<bool> asked = false;
    bool isOpen = false;

    void Open() {
        if (!std::exchange(isOpen, true))
            opened.set_value();
    }
    HttpServer::Handler Handler() {
        return [this](const HttpRequest&) {
            asked = true;
            open.wait();
            return HttpAnswer{};
        };
    }
};

TEST_F(Calls, AWebRelayThatAnswersOnlyInTheNextCallEndsNeither) {
    AnswerGate gate;
    const HttpServer webRelay(gate.Handler());
    const std::unique_ptr<AnswerGate, void (*)(AnswerGate*)> opensAtTheEnd(&gate, [](AnswerGate* g) { g->Open(); });
    item::kHangUpAfterOpenDelay.Set(6);
    item::kWebRelayType.Set(kLocalAndWebRelays);
    item::kWebRelayUrl[0].Set(webRelay.Url("/gate"));
    item::kWebRelayDtmfCode[0].Set("9");
    Announce();

    const int visitor = TalkTo("101");
    Command("dtmf 9");
    ASSERT_TRUE(Eventually([&] { return gate.asked.load(); }));
    sip.Finish(visitor);
    ExpectIdle();
    const int next = TalkTo("102");
    gate.Open();
    ASSERT_TRUE(Eventually([&] { return !LogLines("WebRelay Open Succ").empty(); }));
    Settle();
    Advance(7s);
    EXPECT_EQ(StatusOf(next), kCallTalking);
}

TEST_F(Calls, ADoorOpenedByKeysNamesTheCallThatTypedThem) {
    item::kDtmfCodeOption.Set(3);
    item::kDtmfCode[0].Set("1234");
    Announce();
    struct Visitor {
        const char* number;
        std::function<int(std::string_view)> reach;
    };
    const Visitor visitors[] = {
        {"101", [&](std::string_view number) { return TalkTo(number); }},
        {"102", [&](std::string_view number) { return AnswerCallFrom(number); }},
        {"103", [&](std::string_view number) { return TalkTo(number); }},
    };
    for (const Visitor& visitor : visitors) {
        SCOPED_TRACE(visitor.number);
        const int call = visitor.reach(visitor.number);
        RestartTimeline();
        Command("dtmf 1234");
        Advance(10s);
        EXPECT_EQ(MovedRelays(), "1");
        GetDoorHistoryControl()->Flush();
        const std::vector<DoorHistoryRow> rows = cfg_get_ic_history();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().name, visitor.number);
        sip.Finish(call);
        ExpectIdle();
    }
}

TEST_F(Calls, NoReportKeepsAnUnansweredCallFromItsTimeOut) {
    item::kDialOutTimeout.Set(5);
    item::kDialInTimeout.Set(30);
    const auto withStatus = [](CALL_DATA record, int status) {
        record.status = static_cast<CallStatus>(status);
        return record;
    };
    struct Report {
        const char* what;
        std::function<void()> send;
    };
    const Report reports[] = {
        {"a dialled call, tried without a status",
         [&] {
             const int call = Dial("101");
             sip.Send(MSG_S2P_TRYING, call, 0, withStatus(sip.Report(call, kCallDialing), kCallNone));
         }},
        {"a dialled call, said to be talking before it is answered",
         [&] {
             const int call = Dial("101");
             sip.Send(MSG_S2P_RINGBACK, call, 0, sip.Report(call, kCallTalking));
         }},
        {"a dialled call, answered in a status that no call has",
         [&] {
             const int call = Dial("101");
             sip.Send(MSG_S2P_ESTABLISHED_CALL, call, 0, withStatus(sip.Report(call, kCallTalking), 7));
         }},
        {"a call offered without a status", [&] { sip.Offer(withStatus(sip.NewCall("101"), kCallNone)); }},
        {"a call offered as talking", [&] { sip.Offer(withStatus(sip.NewCall("101"), kCallTalking)); }},
    };
    for (const Report& report : reports) {
        SCOPED_TRACE(report.what);
        report.send();
        Advance(31s);
        ExpectIdle();
    }
}

TEST_F(Calls, AnOfferInAStatusNoCallHasIsHungUpAtOnceAndEndsNoCallThatIsUp) {
    const int talking = TalkTo("101");
    for (const int status : {0, 4, 7}) {  // None, talking, and one that no call has
        SCOPED_TRACE(status);
        CALL_DATA offer = sip.NewCall("102");
        offer.status = static_cast<CallStatus>(status);
        sip.Offer(offer);
        EXPECT_EQ(FateOf(offer.cid), Format("refused %d", kSipServerInternalError));
        offer.cid = talking;
        sip.Offer(offer);
        EXPECT_EQ(FateOf(talking), "");
        EXPECT_EQ(StatusOf(talking), kCallTalking);
    }
}

TEST_F(Calls, AnAnswerThatLeavesOutItsCallIdConnectsTheCallThatItNames) {
    item::kDialOutTimeout.Set(5);
    const int call = Dial("101");
    CALL_DATA answer = sip.Report(call, kCallTalking);
    answer.cid = 0;
    sip.Send(MSG_S2P_ESTABLISHED_CALL, call, 0, answer);
    Advance(10s);
    EXPECT_EQ(StatusOf(call), kCallTalking);
    EXPECT_EQ(Screen(), DLG_ID_TALKING);
    EXPECT_THAT(sip.HungUp(), IsEmpty());
}

TEST_F(Calls, TheNumberDecidesTheLine) {
    CONTACT_DATA_T ann = Entry("Ann", "101");
    GetContactInstance()->AddContact(&ann);
    const std::string list = "101,192*0*2*51,bob@192.0.2.52,104";
    Receive(MSG_CTRL_MAKE_MULTICALL, 0, 0, list.c_str(), list.size() + 1);
    Advance(1s);

    Lines placed;
    for (const PlacedCall& call : sip.Placed())
        placed.push_back(Format("%dms %d %s %s", static_cast<int>(call.at / 1ms), call.line, call.number.c_str(),
                                call.displayName.c_str()));
    EXPECT_THAT(placed, ElementsAre("0ms 0 101 Ann", "100ms 16 192.0.2.51 ", "200ms 16 bob@192.0.2.52 "));
}

TEST_F(Calls, TheFirstToAnswerEndsTheOthersAndALateAnswerEndsNothing) {
    Dial("101;102;103");
    const std::vector<PlacedCall> calls = sip.Placed();
    ASSERT_THAT(calls, SizeIs(3));
    sip.Fail(calls[0].id);
    sip.Establish(calls[2].id);
    EXPECT_THAT(sip.HungUp(), ElementsAre(calls[0].id, calls[1].id));

    sip.Establish(calls[1].id);
    EXPECT_EQ(StatusOf(calls[2].id), kCallTalking);
    EXPECT_EQ(GetCallControl()->GetCurCallId(), calls[2].id);
    sip.Finish(calls[2].id, "Bye");
    ExpectIdle();
}

TEST_F(Calls, AFailedOrUnansweredCallFallsBackOnce) {
    item::kDialOutTimeout.Set(10);
    sip.Fail(Dial("101", {.DisplayName = "Flat 1", .szFallbackNum = "555"}));
    EXPECT_EQ(sip.Placed().back().displayName, "Flat 1");
    sip.Fail(sip.LastPlaced());
    ExpectIdle();

    Dial("102", {.szFallbackNum = "556"});
    Advance(30s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101", "555", "102", "556"));
    ExpectIdle();
}

TEST_F(Calls, UnansweredCallsMoveOnToTheSecondAndThirdCallKeyOnce) {
    for (const auto& [key, number] : {std::pair{KEY_CODE_FUNC_2, "102"}, {KEY_CODE_FUNC_3, "103"}}) {
        const KeyPlace place = cfg_get_key_place(key).value();
        IntItem{place.section, place.type, {.badText = kDecidesNoDoor}}.Set(kKeyTypeSpeedDial);
        TextItem{place.section, place.param1}.Set(number);
    }
    const auto goesUnanswered = [&] {
        ExpectIdle();
        GetCallControl()->ProcessNoAnswerCall();
        Settle();
        sip.Fail(sip.LastPlaced());
    };
    goesUnanswered();
    EXPECT_THAT(sip.Dialled(), IsEmpty());

    GetCallControl()->ResetNoAnswerCall();
    for (int time = 0; time < 3; ++time)
        goesUnanswered();
    EXPECT_THAT(sip.Dialled(), ElementsAre("102", "103"));
}

TEST_F(Calls, EarlyMediaReplacesTheRingbackToneAndAHeldCallGetsNeither) {
    const int call = Dial("101");
    sip.Ringback(call, kRingTypeEarlyMedia);
    EXPECT_EQ(AudioCalls().back(), Format("start_talking %d", call));
    sip.Send(MSG_S2P_REMOTE_HOLD, call, 1);
    sip.Ringback(call);
    EXPECT_THAT(AudioCalls(), Not(Contains("tone_on 32")));
}

TEST_F(Calls, AnIncomingCallIsAnsweredRejectedOrMissed) {
    item::kRejectCode.Set(603);
    item::kDialInTimeout.Set(30);
    const int answered = sip.CallFrom("101");
    EXPECT_EQ(Screen(), DLG_ID_RECEIVING);
    PressKey(KEY_CODE_FUNC_1);
    sip.Establish(answered);
    EXPECT_EQ(FateOf(answered), "answered");
    EXPECT_EQ(Screen(), DLG_ID_TALKING);
    EXPECT_EQ(GetCallControl()->GetActiveCallID(), answered);
    sip.Finish(answered);
    ExpectIdle();

    const int rejected = sip.CallFrom("102");
    PressKey(KEY_CODE_FUNC_4);
    EXPECT_EQ(FateOf(rejected), "refused 603");
    ExpectIdle();

    sip.Finish(sip.CallFrom("103"), "Cancelled", kFinishNotMissed);
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
    EXPECT_EQ(GetCallControl()->GetMissedCallCount(), 0);

    const int unanswered = sip.CallFrom("104");
    Advance(29s);
    EXPECT_EQ(FateOf(unanswered), "rings");
    ExpectIdle();
    EXPECT_EQ(FateOf(unanswered), "refused 487");
    EXPECT_EQ(GetCallControl()->GetMissedCallCount(), 1);

    // However many calls are missed, the count goes on showing some.
    GetCallLogicInstance()->SetMissedCall(std::numeric_limits<int>::max() - 1);
    sip.Send(MSG_S2P_MISSED_CALL_COUNT, 0, kMissedCallAdded);
    sip.Send(MSG_S2P_MISSED_CALL_COUNT, 0, kMissedCallAdded);
    sip.CallFrom("105");
    Advance(30s);
    EXPECT_EQ(GetCallControl()->GetMissedCallCount(), std::numeric_limits<int>::max());
}

struct Rule {
    const char* name;
    void (*arrange)(CALL_DATA& call);
    const char* fate;
    const char* fateLater = fate;  ///< After four seconds.
};

void PrintTo(const Rule& rule, std::ostream* out) {
    *out << rule.name;
}

// clang-format off
const Rule kRules[] = {
    {"UnregisteredAccount", [](CALL_DATA& call) { call.account = 1; }, "refused 404"},
    {"NoOwnAddress", [](CALL_DATA&) { item::kCurrentIpAddress.Set("0.0.0.0"); }, "refused 404"},
    {"Blacklisted", [](CALL_DATA&) { CONTACT_DATA_T pest = Entry("Pest", "101");
                                     GetContactInstance()->SetBlacklist(&pest); }, "refused 0"},
    {"DirectIp", [](CALL_DATA& call) { call.account = kDirectIpAccount; }, "answered"},
    {"DirectIpStranger", [](CALL_DATA& call) { call.account = kDirectIpAccount;
                                               item::kSipHackingProtection[0].Set(1); }, "refused 488"},
    {"AlwaysForward", [](CALL_DATA&) { Forward(item::kAlwaysForward, "200"); }, "forwarded to 200"},
    {"NotToBeForwarded", [](CALL_DATA& call) { Forward(item::kAlwaysForward, "200");
                                               call.flags = kCallFlagNoForward; }, "rings"},
    {"ServerForwards", [](CALL_DATA&) { Forward(item::kAlwaysForward, "200"); item::kDndEnable.Set(1);
                                        item::kLocalDndAndForward.Set(0); }, "rings"},
    {"NoAnswerAtOnce", [](CALL_DATA&) { Forward(item::kNoAnswerForward, "201");
                                        item::kNoAnswerTimeout.Set(0); }, "forwarded to 201"},
    {"NoAnswerWithoutATime", [](CALL_DATA&) { Forward(item::kNoAnswerForward, "201"); }, "rings"},
    {"NoAnswerWithABadTime", [](CALL_DATA&) { Forward(item::kNoAnswerForward, "201");
                                              TextItem{section::kForward, item::kNoAnswerTimeout.key}.Set("abc"); },
     "rings"},
    {"NoAnswerLater", [](CALL_DATA&) { Forward(item::kNoAnswerForward, "201");
                                       item::kNoAnswerTimeout.Set(3); }, "rings", "forwarded to 201"},
    {"NoAnswerOfTheAccount", [](CALL_DATA&) { item::kForwardPerAccount.Set(1);
                                              Forward(item::kNoAnswerForward, "201");
                                              IntItem{0, item::kNoAnswerForward.account[0], {.badText = kDecidesNoDoor}}.Set(1);
                                              TextItem{0, item::kNoAnswerForward.account[1]}.Set("203");
                                              item::kAccountNoAnswerTimeout[0].Set(3); }, "rings", "forwarded to 203"},
    {"DoNotDisturb", [](CALL_DATA&) { item::kDndEnable.Set(1); item::kDndReturnCode.Set(480); }, "refused 480"},
    {"DoNotDisturbIsBusy", [](CALL_DATA&) { item::kDndEnable.Set(1);
                                            Forward(item::kBusyForward, "202"); }, "forwarded to 202"},
    {"IntercomOff", [](CALL_DATA& call) { call.flags = kCallFlagIntercom; }, "refused 486"},
    {"IntercomOn", [](CALL_DATA& call) { call.flags = kCallFlagIntercom; item::kIntercomEnable.Set("1"); }, "answered"},
    {"Anonymous", [](CALL_DATA& call) { call.flags = kCallFlagAnonymous;
                                        item::kRejectAnonymous[0].Set(1); }, "refused 433"},
    {"CallerAndAccountBothAsk", [](CALL_DATA& call) { call.auto_answer_delay = 1;
                                                      item::kAccountAutoAnswer[0].Set(1); }, "answered"},
    {"CallerAsksAfterRinging", [](CALL_DATA& call) { call.remote_flags = 1; }, "rings", "answered"},
    {"AutoAnswerDelay", [](CALL_DATA&) { item::kAccountAutoAnswer[0].Set(1);
                                         item::kAutoAnswerDelay.Set(2); }, "rings", "answered"},
    {"AutoAnswerDelayOutOfRange", [](CALL_DATA&) { item::kAccountAutoAnswer[0].Set(1);
                                                   item::kAutoAnswerDelay.Set(9); }, "rings", "rings"},
};
// clang-format on

class IncomingRules : public Calls, public testing::WithParamInterface<Rule> {};

TEST_P(IncomingRules, DecideTheFateOfACall) {
    CALL_DATA call = sip.NewCall("101");
    GetParam().arrange(call);
    sip.Offer(call);
    Advance(200ms);
    EXPECT_EQ(FateOf(call.cid), GetParam().fate);
    Advance(4s);
    const std::string fate = FateOf(call.cid);
    EXPECT_EQ(fate, GetParam().fateLater);
    EXPECT_EQ(IsIdle(), fate != "rings" && fate != "answered");
}

INSTANTIATE_TEST_SUITE_P(Calls, IncomingRules, testing::ValuesIn(kRules), testing::PrintToStringParamName());

TEST_F(Calls, ASecondCallIsRefusedOrWaitsItsTurn) {
    const int first = TalkTo("101");
    item::kJsonNotices.Set(1);
    EXPECT_EQ(FateOf(sip.CallFrom("102")), "refused 486");

    item::kJsonNotices.Set(0);
    const int impatient = sip.CallFrom("103");
    const int patient = sip.CallFrom("");
    sip.Finish(impatient);
    EXPECT_EQ(StatusOf(patient), kCallNone);
    EXPECT_EQ(StatusOf(first), kCallTalking);

    RestartTimeline();
    sip.Finish(first);
    Advance(kScreensCatchUp);
    ASSERT_EQ(FateOf(patient), "rings");
    EXPECT_STREQ(Call(patient).remote_displayname, "Unknown");
    EXPECT_EQ(Screen(), DLG_ID_RECEIVING);
    ASSERT_THAT(AudioCalls(), Contains("tone_on 32")) << "the call that waited rings, now that it is alone";
    EXPECT_EQ(AudioCalls().back(), "tone_on 32");
    EXPECT_EQ(item::kPhoneState.Get(), kPhoneInCall);
    sip.Finish(patient);
    ExpectIdle();
}

TEST_F(Calls, TheWaitingToneFollowsTheCallersRingPattern) {
    item::kCallWaitingEnable.Set(1);
    item::kCallWaitingTone.Set(1);
    const int first = TalkTo("101");
    for (const auto& [ring, tone] : {std::pair{"Bellcore-dr3", 42}, {"Bellcore-dr5", 43}, {"Bellcore-dr7", 40}}) {
        CALL_DATA call = sip.NewCall("102");
        CopyText(call.ringtone, ring);
        sip.Offer(call);
        EXPECT_EQ(AudioCalls().back(), Format("tone_on %d", tone));
        sip.Finish(call.cid, "Cancelled");
        EXPECT_EQ(AudioCalls().back(), "tone_off");
    }
    Advance(kScreensCatchUp);
    EXPECT_EQ(StatusOf(first), kCallTalking);
    EXPECT_EQ(Screen(), DLG_ID_TALKING);
}

TEST_F(Calls, OnlyAMoreImportantPagingBargesIn) {
    item::kCallWaitingEnable.Set(1);
    const int call = TalkTo("101");
    const int routine = sip.Offer(Paging("239.0.0.1:4000", 3));
    EXPECT_EQ(StatusOf(routine), kCallRinging);
    EXPECT_EQ(StatusOf(sip.Offer(Paging("239.0.0.1:4000", 1))), kCallNone) << "a repeated offer";

    const int urgent = sip.Offer(Paging("239.0.0.2:4000", 2));
    EXPECT_EQ(StatusOf(call), kCallHeld);
    EXPECT_EQ(GetCallControl()->GetActiveCallID(), urgent);
}

TEST_F(Calls, ARemoteRingToneIsFetchedAndRung) {
    HttpServer server;
    server.AnswerWith({.body = "RIFF....WAVEfmt "});
    const std::string url = Format("http://door:secret@127.0.0.1:%d/bell.wav", server.Port());
    CALL_DATA call = sip.NewCall("101");
    CopyText(call.ringtone, url);
    sip.Offer(call);
    EXPECT_EQ(Call(call.cid).ringtone, "/tmp/remot_rt_" + url);
    ASSERT_TRUE(Eventually([&] { return GetCallControl()->GetRemoteRingtoneValue(call.cid) == 1; }));
    EXPECT_TRUE(FileExists("/tmp/remot_rt_" + Md5Text(url) + ".wav"));
    EXPECT_THAT(LogLines("secret"), IsEmpty());

    EXPECT_THAT(AudioCalls(), Not(Contains("tone_on 32")));
    RestartTimeline();
    Advance(2s);
    EXPECT_THAT(AudioCalls(), Contains("start_boot_warning"));
}

TEST_F(Calls, EitherSideHoldsAndResumes) {
    const int call = sip.CallFrom("101");
    sip.Send(MSG_S2P_REMOTE_HOLD, call, 0);
    EXPECT_EQ(FateOf(call), "answered");
    sip.Establish(call);

    sip.Send(MSG_S2P_REMOTE_HOLD, call, 1);
    sip.Establish(call);
    EXPECT_EQ(StatusOf(call), kCallHeld);
    EXPECT_EQ(Screen(), DLG_ID_HOLD);
    sip.Send(MSG_S2P_REMOTE_HOLD, call, 0);
    sip.Establish(call);
    EXPECT_EQ(Screen(), DLG_ID_TALKING);
    EXPECT_EQ(GetCallControl()->GetActiveCallID(), call);

    sip.Send(MSG_S2P_ESTABLISHED_CALL, call, 0, sip.Report(call, kCallHeldByRemote));
    EXPECT_EQ(Screen(), DLG_ID_HOLD);
    sip.Send(MSG_S2P_REMOTE_HELD, call, 0, VOICE_PARAMS_T{.remote_port = 4002});
    EXPECT_EQ(Call(call).voice_params.remote_port, 4002);
    EXPECT_EQ(GetCallControl()->GetActiveCallID(), call);
}

TEST_F(Calls, ATransferredCallIsKeptUntilItsFateIsKnown) {
    const int call = TalkTo("101");
    sip.Send(MSG_S2P_TRANSFER_RESULT, call, 183, "Progress");
    sip.Send(MSG_S2P_TRANSFER_RESULT, call, 302, "Moved");
    EXPECT_EQ(StatusOf(call), kCallTalking);

    sip.Send(MSG_S2P_TRANSFER_RESULT, call, 202, "Accepted");
    EXPECT_EQ(FateOf(call), "refused 1001");
    ExpectIdle();

    item::kDndEnable.Set(1);
    sip.Send(MSG_S2P_TRANSFER_RESULT, call, 486);
    ASSERT_EQ(StatusOf(call), kCallRinging);
    EXPECT_EQ(Call(call).history_type, kHistoryRecall);
    EXPECT_EQ(Screen(), DLG_ID_RECEIVING);

    PressKey(KEY_CODE_FUNC_1);
    sip.Establish(call);
    sip.Send(MSG_S2P_TRANSFER_RESULT, call, 200, "ok");
    EXPECT_EQ(CTransLogic::GetInstance()->GetCallDataByID(call), nullptr);
    ExpectIdle();
}

TEST_F(Calls, TheConferenceServersAnswerEndsTheSipCallsAndGathersWhatIsLeft) {
    item::kConferenceUri[0].Set("bridge");
    item::kCallWaitingEnable.Set(1);
    const int member = TalkTo("101");
    const int paging = sip.Offer(Paging("239.0.0.1:4000", 3));
    Receive(MSG_CTRL_MAKE_CALL, 0, 0, DIAL_DATA{.szDialNum = "bridge"});
    const int bridge = sip.LastPlaced();
    Call(bridge).flags |= kCallFlagNetworkConference;
    sip.Establish(bridge);
    sip.Establish(bridge);

    EXPECT_THAT(sip.HungUp(), ElementsAre(member));
    const auto transfers = sip.Requests(MSG_P2S_TRANSFER);
    ASSERT_THAT(transfers, SizeIs(1));
    EXPECT_EQ(std::tuple(transfers[0].wParam, transfers[0].lParam, transfers[0].TextAt(0)),
              std::tuple(bridge, paging, "bridge"));

    sip.Send(MSG_S2P_TRANSFER_RESULT, bridge, 202, "Accepted");
    sip.Send(MSG_S2P_TRANSFER_RESULT, bridge, 486);
    EXPECT_EQ(StatusOf(bridge), kCallTalking) << "the call to the server is neither parked nor recalled";
}

TEST_F(Calls, ALostNetworkEndsTheCallsUnlessItIsBackInTime) {
    item::kPushButtonHangsUp.Set(0);
    item::kNetworkLossHangUpDelay.Set(10);
    const auto networkIsFor = [&](int state, Duration time) {
        item::kNetworkState.Set(state);
        Receive(MSG_CTRL_NETWORK_CHANGED, state);
        Advance(time);
    };
    const int call = TalkTo("101");
    networkIsFor(kNetworkDown, 9s);
    networkIsFor(kNetworkConnected, 9s);
    networkIsFor(kNetworkDown, 9s);
    EXPECT_EQ(StatusOf(call), kCallTalking);
    Advance(2s);
    ExpectIdle();
}

TEST_F(Calls, ALostNetworkEndsTheCallsAfterTheDefaultSecondWhenTheirDelayIsNoTime) {
    item::kPushButtonHangsUp.Set(0);
    const TextItem delay{item::kNetworkLossHangUpDelay.section, item::kNetworkLossHangUpDelay.key};
    for (const std::string& value : BadNumberTexts({"0", "-5", "-2147483648", "86401"})) {
        delay.Set(value);
        item::kNetworkState.Set(kNetworkConnected);
        Receive(MSG_CTRL_NETWORK_CHANGED, kNetworkConnected);
        const int call = TalkTo("101");
        item::kNetworkState.Set(kNetworkDown);
        Receive(MSG_CTRL_NETWORK_CHANGED, kNetworkDown);
        Advance(2s);
        EXPECT_EQ(StatusOf(call), kCallNone) << "hang-up delay " << value;
        ExpectIdle();
    }
}

TEST_F(Calls, ACallChangesItsPartyItsIdAndItsMedia) {
    sip.Register(1);
    const int call = sip.CallFrom("101", 1);
    PressKey(KEY_CODE_FUNC_1);
    sip.Establish(call);

    CALL_DATA report{.cid = call, .account = 1, .remote_username = "102", .video_mode = 1};
    sip.Send(MSG_S2P_UPDATE_CALL, call, 0, report);
    EXPECT_STREQ(Call(call).remote_username, "102");
    EXPECT_STREQ(Call(call).remote_displayname, "");

    RestartTimeline();
    sip.Send(MSG_S2P_REINVITE_ALERT, call, 2, report);
    ASSERT_THAT(sip.Requests(MSG_P2S_ANSWER), SizeIs(1));
    EXPECT_EQ(sip.Requests(MSG_P2S_ANSWER)[0].peer, peer::kFirstSipLine + 1);

    report.cid = 7;
    sip.Send(MSG_S2P_REFRESH_CALL_INFO, call, 1, report);
    sip.Send(MSG_S2P_REFRESH_CALL_INFO, 7, 1, report);
    Advance(kScreensCatchUp);
    EXPECT_EQ(StatusOf(7), kCallTalking);
    EXPECT_EQ(GetCallControl()->GetActiveCallID(), 7);
    EXPECT_THAT(sip.HungUp(), IsEmpty());
}

TEST_F(Calls, ARegisteredAccountSubscribesToWhatItIsSetTo) {
    item::kSubscribeToMailbox[1].Set(1);
    item::kHotelingEnable[1].Set(1);
    sip.Send(MSG_S2P_REG_STATUS, 1, kAccountRegistering);
    EXPECT_THAT(Sent(peer::kRegistrationWatcher), IsEmpty());

    sip.Register(1);
    EXPECT_THAT(Sent(peer::kRegistrationWatcher), SizeIs(1));
    EXPECT_THAT(sip.Requests(MSG_P2S_REG_SUBSCRIBE), IsEmpty());
    EXPECT_THAT(Sent(peer::kFirstSipLine + 1, MSG_P2S_MWI_SUBSCRIBE), SizeIs(1));
    ASSERT_THAT(sip.Requests(MSG_P2S_HOTELING), SizeIs(1));
    EXPECT_THAT(sip.Requests(MSG_P2S_HOTELING)[0].data, IsEmpty());
}

TEST_F(Calls, NewMessagesBeepOnceAndLeaveACallAlone) {
    const auto beeps = [&] { return std::ranges::count(AudioCalls(), "play_dtmf 10"); };
    for (int repeat = 0; repeat < 2; ++repeat) {
        sip.Send(MSG_S2P_VOICE_MSG, 0, 0, SIP_MWI_T{.counters = {{2}}, .notify = 1});
        Advance(200ms);
    }
    EXPECT_EQ(beeps(), 1);
    EXPECT_TRUE(GetCallControl()->HasNewMWICount());
    // Lines that have no mailbox here are ignored, whatever the SIP process says.
    for (const uint32_t line : {3U, static_cast<uint32_t>(kDirectIpAccount), 0xffffffffU}) {
        sip.Send(MSG_S2P_VOICE_MSG, line, 0, SIP_MWI_T{.counters = {{5}}, .notify = 1});
        sip.Send(MSG_S2P_RESET_MWI, line);
    }
    EXPECT_EQ(beeps(), 1);
    EXPECT_TRUE(GetCallControl()->HasNewMWICount());
    sip.Send(MSG_S2P_RESET_MWI, 0);
    EXPECT_FALSE(GetCallControl()->HasNewMWICount());

    TalkTo("101");
    RestartTimeline();
    sip.Send(MSG_S2P_TXT_MSG, 0, 0, SIP_SMS_T{.from = "102", .text = "Hello"});
    EXPECT_THAT(AudioCalls(), ElementsAre("play_dtmf 10"));
    EXPECT_EQ(GetCallControl()->GetUnReadSMSCount(), 1);
}

TEST_F(Calls, TheSipProcessesTimersRepeatAndCannotTouchOthers) {
    const auto expiries = [&] { return Sent(peer::kFirstSipLine, MSG_P2S_TIMER).size(); };
    sip.Send(MSG_S2P_SET_TIMER, 7, 5);
    sip.Send(MSG_S2P_SET_TIMER, 8, 0);
    Advance(2800ms);
    EXPECT_EQ(expiries(), 2U);
    sip.Send(MSG_S2P_SET_TIMER, 7, 5);
    Advance(800ms);
    sip.Send(MSG_S2P_KILL_TIMER, 7);
    Advance(2s);
    EXPECT_EQ(expiries(), 2U);

    // A number that reaches past the SIP processes' timers to one of the call notices'.
    const uint32_t callNoticeTimer = static_cast<uint32_t>(MessageClass::CallNotice) + 1;
    sip.Send(MSG_S2P_KILL_TIMER, callNoticeTimer - static_cast<uint32_t>(MessageClass::Sip));
    item::kDialOutTimeout.Set(5);
    Dial("101");
    Advance(6s);
    ExpectIdle();
}

class RandomEvents : public Calls, public testing::WithParamInterface<unsigned> {
protected:
    int Below(int limit) { return static_cast<int>(m_random() % limit); }
    int OneOf(std::initializer_list<int> values) { return values.begin()[Below(static_cast<int>(values.size()))]; }

    int SomeCallId() {
        const int placed = sip.LastPlaced();
        return OneOf({1, 2, 3, 4, placed, placed, placed - 1, 0, -1});
    }

    CALL_DATA SomeReport(int callId) {
        CALL_DATA call{.cid = Below(8) ? callId : SomeCallId(),
                       .account = OneOf({0, 0, 0, 1, kDirectIpAccount, -1, 99}),
                       .status = Below(2) ? OneOf({kCallRinging, kCallTalking}) : Below(9) - 1,
                       .transfer_cid = Below(4) ? 0 : SomeCallId(),
                       .conf_id = Below(8) ? 0 : 1,
                       .flags = Below(3) ? 0 : Below(256),
                       .auto_answer_delay = Below(4) ? 0 : Below(4),
                       .history_type = Below(7),
                       .protocol = OneOf({kProtocolSip, kProtocolSip, kProtocolSip, kProtocolNetcast, 1}),
                       .priority = Below(5),
                       .video_mode = Below(4)};
        std::fill_n(call.remote_username, OneOf({0, 3, 64}), static_cast<char>('1' + Below(9)));
        return call;
    }

    void SendSomeEvent() {
        const int common =
            OneOf({MSG_S2P_INCOMING, MSG_S2P_INCOMING, MSG_S2P_ESTABLISHED_CALL, MSG_S2P_REMOTE_HOLD,
                   MSG_S2P_TRANSFER_RESULT, MSG_S2P_CALL_FINISHED, static_cast<int>(MSG_NETCAST2P_CONNECT) + Below(3)});
        const int id = Below(2) ? common : static_cast<int>(MSG_S2P_TRYING) + Below(40);
        const int callId = SomeCallId();
        const CALL_DATA report = SomeReport(callId);
        const int size = OneOf({0, 1, 300, sizeof report, sizeof report, sizeof report, sizeof report});
        Receive(id, callId, OneOf({0, 0, 1, 2, 202, 486, -1, kWholePhone}), &report, size);
    }

    std::mt19937 m_random{GetParam()};
};

TEST_P(RandomEvents, LeaveTheDeviceIdleOnceAllCallsHaveEnded) {
    item::kCallWaitingEnable.Set(GetParam() % 2);
    item::kIntercomEnable.Set("1");
    item::kCallCompletionEnable.Set(GetParam() % 3 == 0);
    for (int step = 0; step < 400; ++step) {
        const int action = Below(20);
        if (action == 0)
            Dial(Below(2) ? "101" : "102;192.0.2.51");
        else if (action == 1)
            PressKey(OneOf({KEY_CODE_FUNC_1, KEY_CODE_FUNC_4, KEY_CODE_OK, KEY_CODE_DOWN}));
        else if (action < 4)
            Advance(400ms);
        else
            SendSomeEvent();
    }
    Advance(kScreensCatchUp);
    ASSERT_THAT(sip.Requests(MSG_P2S_ANSWER), Not(IsEmpty()));

    for (const int callId : {1, 2, 3, 4})
        sip.Finish(callId);
    for (int callId = 200001; callId <= sip.LastPlaced(); ++callId)
        sip.Finish(callId);
    ExpectIdle();
    EXPECT_EQ(GetCallControl()->GetActiveCallID(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEvents, testing::Range(1U, 7U));

}  // namespace
