#include "calls/RobinCallControl.h"
#include "calls/SequenceCallControl.h"
#include "common/KeyCodes.h"
#include "common/items/Account.h"
#include "common/items/Calls.h"
#include "common/items/Management.h"
#include "common/items/PushButton.h"
#include "common/messages/Control.h"
#include "common/messages/Management.h"
#include "common/messages/Peers.h"
#include "common/records/Dial.h"
#include "platform/config/DeviceList.h"
#include "platform/util/Files.h"
#include "support/SipPeer.h"

using testing::Contains;

namespace {

class RoundRobin : public CallStation {
protected:
    void BeforeBoot() override {
        item::kRobinEnable.Set(1);
        item::kRobinTimeout.Set(10);
        item::kBootWindow.Set(-1);
    }

    void PressWith(std::string_view numbers) {
        Set(item::kRobinNumbers, numbers);
        PressKey(KEY_CODE_FUNC_1);
        Advance(400ms);
    }
};

TEST_F(RoundRobin, UnansweredNumbersAreTriedInTurnUntilTheListEnds) {
    PressWith("101;192.0.2.51;103;");
    Advance(9s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101"));
    Advance(60s);

    ASSERT_THAT(sip.Dialled(), ElementsAre("101", "192.0.2.51", "103"));
    EXPECT_EQ(sip.Placed()[1].line, kDirectIpAccount);
    EXPECT_TRUE(IsIdle());
    EXPECT_FALSE(GetRobinCallControl()->GetQueueNum());
}

TEST_F(RoundRobin, AHangUpByTheDeviceEndsTheRoundAndItsRingback) {
    struct HangUp {
        const char* way;
        std::function<void()> done;
    };
    const HangUp hangUps[] = {
        {"the cancel key", [&] { Receive(MSG_CTRL_SOFTKEY_CANCEL); }},
        {"every call ended", [&] { Receive(MSG_CTRL_HANG_UP_ALL); }},
    };
    for (const HangUp& hangUp : hangUps) {
        SCOPED_TRACE(hangUp.way);
        RestartTimeline();
        PressWith("101;102");
        sip.Ringback(sip.LastPlaced());
        ASSERT_THAT(AudioCalls(), Contains("tone_on 32"));
        RestartTimeline();
        hangUp.done();
        Advance(30s);
        EXPECT_THAT(sip.Dialled(), IsEmpty());
        EXPECT_THAT(AudioCalls(), Contains("tone_off"));
        EXPECT_THAT(AudioCalls(), Not(Contains("tone_on 32")));
        EXPECT_TRUE(IsIdle());
        EXPECT_FALSE(GetRobinCallControl()->GetQueueNum());
    }
}

TEST_F(RoundRobin, OnlyATemporaryFailureMovesOnAndItTakesASecond) {
    PressWith("101;102;103");
    sip.Fail(sip.LastPlaced(), "temporarily unavailable");
    Advance(800ms);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101"));
    Advance(400ms);
    sip.Fail(sip.LastPlaced(), "Busy Here");
    Advance(30s);

    EXPECT_THAT(sip.Dialled(), ElementsAre("101", "102"));
}

TEST_F(RoundRobin, AMinuteOfRingingEndsBeforeTheServerGivesUp) {
    item::kRobinTimeout.Set(60);
    PressWith("101;102");
    Advance(56s);
    EXPECT_THAT(sip.HungUp(), IsEmpty());
    Advance(3s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101", "102"));
}

TEST_F(RoundRobin, AnEmptyEntryStallsTheCycle) {
    PressWith("101;;102");
    Advance(40s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101"));
}

TEST_F(RoundRobin, TheNumbersOfOneEntryRingTogetherAndCountAsOneTurn) {
    PressWith("101,102,103,104;201;301");
    Advance(19s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101", "102", "103", "201"));
    EXPECT_EQ(StatusOf(sip.LastPlaced()), kCallDialing);
}

TEST_F(RoundRobin, AnAnswerDuringThePauseIsNotCutOffByTheNextNumber) {
    PressWith("101;102");
    sip.Fail(sip.LastPlaced(), "Temporarily Unavailable");
    const int call = sip.CallFrom("192.0.2.51", kDirectIpAccount);
    Advance(200ms);
    sip.Establish(call);
    Advance(30s);

    EXPECT_EQ(StatusOf(call), kCallTalking);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101"));
}

TEST_F(RoundRobin, APressDuringThePauseStartsAfreshAndDialsOnce) {
    PressWith("101;102");
    sip.Fail(sip.LastPlaced(), "Temporarily Unavailable");
    PressKey(KEY_CODE_FUNC_1);
    Advance(5s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101", "101"));
}

TEST_F(RoundRobin, APressDuringACallEndsTheCycle) {
    PressWith("101;102");
    sip.Fail(sip.LastPlaced(), "Temporarily Unavailable");
    Receive(MSG_CTRL_MAKE_CALL, 0, 0, DIAL_DATA{.szDialNum = "42"});
    PressKey(KEY_CODE_FUNC_1);
    Advance(30s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101", "42"));
}

TEST_F(RoundRobin, SoonAfterStartUpAHeldButtonSpeaksTheAddressAndAShortPressCallsOnRelease) {
    Set(item::kBootWindow, 60);
    Set(item::kRobinNumbers, "101");
    Command("key 32 down");
    Advance(4800ms);
    EXPECT_THAT(AudioCalls(), Not(Contains("start_ip_warning")));
    Advance(400ms);
    Command("key 32 up");
    EXPECT_THAT(AudioCalls(), Contains("start_ip_warning"));
    PressKey(KEY_CODE_FUNC_1);
    EXPECT_THAT(AudioCalls(), Contains("stop_ip_warning"));

    Command("key 32 down");
    Advance(2s);
    EXPECT_THAT(sip.Dialled(), IsEmpty());
    Command("key 32 up");
    Advance(400ms);
    EXPECT_THAT(sip.Dialled(), ElementsAre("101"));
}

class ResidentCalls : public CallStation {
protected:
    void SetUp() override {
        CallStation::SetUp();
        item::kDialOutTimeout.Set(10);
        item::kServerConnectMode.Set(kServerCloud);
        TouchFile(kDeviceInfoFile);
        WriteFile(kDeviceInfoFile, R"(<DeviceList><Group Name="Flat" Number="700" CallType="2">
            <Device Name="Hall" Node="1.2.3.12.5" IP="192.168.100.251" SIP="5101" Sequence="1-2;4-2;2-7;3-3;"/>
            <Device SIP="5201" SecondNumber="5202;5203" Phone="555" Sequence="1;2;3-3"/>
            </Group></DeviceList>)");
        Receive(MSG_D2P_ZOLP_LIST_UPDATE_1);
    }

    void CallInSequence(std::string_view group) {
        DIAL_DATA request{.nCallLoop = kCallLoopSequential};
        CopyText(request.DisplayName, group);
        Receive(MSG_CTRL_MAKE_MULTICALL, kMultiCallWithDialData, 0, request);
        Advance(400ms);
    }

    int CallHall() {
        DIAL_DATA request{.szDialNum = "1.2.3.12.5"};
        Receive(MSG_CTRL_MAKE_CALL, 0, 0, request);
        return sip.LastPlaced();
    }

    static bool SequenceRuns() {
        return GetSequenceCallControl()->GetSequenceCallType() != SequenceCallControl::kNoSequence;
    }
};

TEST_F(ResidentCalls, CallGroupsRingOneAfterTheOther) {
    CallInSequence("Flat");
    EXPECT_THAT(sip.Dialled(), ElementsAre("192.168.100.251", "5202", "5203"));
    EXPECT_THAT(Sent(peer::kCamera, MSG_P2CAMERA_SNAPSHOT), SizeIs(1));
    const std::vector<PlacedCall> firstGroup = sip.Placed();
    EXPECT_EQ(firstGroup.back().displayName, "Flat");

    RestartTimeline();
    Advance(13s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("5201"));
    for (const PlacedCall& call : firstGroup)
        EXPECT_EQ(StatusOf(call.id), kCallNone);

    sip.Fail(sip.LastPlaced());
    Advance(30s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("5201", "555"));
    EXPECT_FALSE(SequenceRuns());
    EXPECT_TRUE(IsIdle());
}

TEST_F(ResidentCalls, AnAnswerEndsTheSequenceAndTheOtherCalls) {
    CallInSequence("All Residents");
    const int answered = sip.LastPlaced();
    sip.Establish(answered);
    Advance(30s);

    EXPECT_THAT(sip.Placed(), SizeIs(3));
    for (const PlacedCall& call : sip.Placed())
        EXPECT_EQ(StatusOf(call.id), call.id == answered ? kCallTalking : kCallNone);
}

TEST_F(ResidentCalls, ABusyMemberEndsTheSequence) {
    CallInSequence("Flat");
    sip.Fail(sip.LastPlaced(), "Busy Here");
    Advance(30s);
    EXPECT_THAT(sip.Placed(), SizeIs(3));
}

TEST_F(ResidentCalls, AnUnknownGroupOrAnotherServerCallsNobody) {
    CallInSequence("Cellar");
    item::kServerConnectMode.Set(kServerZolp);
    CallInSequence("Flat");

    EXPECT_THAT(sip.Placed(), IsEmpty());
    EXPECT_FALSE(SequenceRuns());
}

TEST_F(ResidentCalls, ADeviceThatDoesNotRingBackIsCalledAtItsAddress) {
    const int bySip = CallHall();
    Advance(4800ms);
    EXPECT_THAT(sip.Dialled(), ElementsAre("5101"));
    Advance(200ms);

    ASSERT_THAT(sip.Dialled(), ElementsAre("5101", "192.168.100.251"));
    EXPECT_THAT(sip.HungUp(), ElementsAre(bySip));
    EXPECT_EQ(sip.Placed().back().line, kDirectIpAccount);
}

TEST_F(ResidentCalls, AFailedCallToADeviceIsRepeatedAtItsAddressOnce) {
    sip.Fail(CallHall());
    Advance(6s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("5101", "192.168.100.251"));
    EXPECT_EQ(StatusOf(sip.LastPlaced()), kCallDialing);
}

TEST_F(ResidentCalls, ADeviceThatRingsBackIsLeftAlone) {
    const int call = CallHall();
    Advance(3s);
    sip.Ringback(call);
    Advance(4s);
    sip.Fail(call);
    EXPECT_THAT(sip.Dialled(), ElementsAre("5101"));
}

}  // namespace
