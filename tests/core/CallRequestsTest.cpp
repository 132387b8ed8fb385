// What the controller, the settings, the doors and the management link ask of the calls.

#include "common/DataIds.h"
#include "common/DialogIds.h"
#include "common/items/Account.h"
#include "common/items/Controller.h"
#include "common/items/PushButton.h"
#include "common/items/Relays.h"
#include "common/items/WebRelays.h"
#include "common/messages/Control.h"
#include "common/messages/Management.h"
#include "common/messages/SipRequests.h"
#include "common/records/Dial.h"
#include "core/Control.h"
#include "doors/WebRelayControl.h"
#include "settings/SettingControl.h"
#include "support/HttpServer.h"
#include "support/SipPeer.h"

namespace {

// Requests go in as controller messages and their effect is read back from the SIP peer, which
// lets a test place a call and answer it in one step.
class CallRequests : public CallStation {
protected:
    int Dial(std::string_view number, int account = 0, int callId = 0) {
        DIAL_DATA request{.nAccount = account, .nCallID = callId};
        CopyText(request.szDialNum, number);
        Receive(MSG_CTRL_MAKE_CALL, 0, 0, request);
        // The id comes from the peer's record of placed calls and not from an answer to the
        // request, so it does not tell whether this request was accepted.
        return sip.LastPlaced();
    }

    int TalkTo(std::string_view number) {
        const int call = Dial(number);
        sip.Establish(call);
        return call;
    }

    static int Ask(DataId id, void* buffer) { return GetDataHandle(DLG_ID_NONE, id, buffer); }
};

TEST_F(CallRequests, ANewCallHoldsTheOthersAndATransferKeepsItsAccount) {
    sip.Register(2);
    const int first = Dial("101", 2);
    sip.Establish(first);
    Dial("102", 0, first);

    EXPECT_EQ(StatusOf(first), kCallHeld);
    ASSERT_THAT(sip.Dialled(), ElementsAre("101", "102"));
    EXPECT_EQ(sip.Placed()[1].line, 2);
}

TEST_F(CallRequests, ABadDialRequestLeavesTheCallsAlone) {
    const int call = TalkTo("101");
    // No call has the id 7. The next two requests carry four bytes, far less than a DIAL_DATA, and
    // the last one carries no data at all.
    Dial("102", 0, 7);
    Receive(MSG_CTRL_MAKE_CALL, 0, 0, "103", 4);
    Receive(MSG_CTRL_MAKE_MULTICALL, kMultiCallWithDialData, 0, "104", 4);
    Receive(MSG_CTRL_MAKE_MULTICALL);

    EXPECT_THAT(sip.Dialled(), ElementsAre("101"));
    // A refused request must fail before it touches the running call, which would otherwise be on
    // hold by now.
    EXPECT_EQ(StatusOf(call), kCallTalking);
}

TEST_F(CallRequests, AGroupCallEndsTheOthersAndRingsEveryMember) {
    const int old = TalkTo("101");
    // The list is split at the semicolons and empty entries are skipped, so this text gives two
    // calls, to 700 and to 192.0.2.51.
    Receive(MSG_CTRL_MAKE_MULTICALL, kMultiCallWithDialData, 0,
            DIAL_DATA{.szDialNum = "700;;192.0.2.51;", .DisplayName = "Flat"});

    EXPECT_EQ(StatusOf(old), kCallNone);
    ASSERT_THAT(sip.Dialled(), ElementsAre("101", "700", "192.0.2.51"));
    // Index 0 is still the earlier call to 101, so index 1 is the first member of the group.
    EXPECT_EQ(sip.Placed()[1].displayName, "Flat");
}

TEST_F(CallRequests, ScreensReadTheCallsThroughQueries) {
    CALL_DATA call{};
    int number = -7;
    EXPECT_EQ(Ask(DATA_ID_FIRST_CALL, &call), -1);
    EXPECT_EQ(Ask(DATA_ID_FIRST_INCOMING_CALL_ID, &number), -1);
    // A query that fails leaves the caller's buffer as it was.
    EXPECT_EQ(number, -7);

    const int first = TalkTo("101");
    const int second = Dial("102");
    EXPECT_EQ(Ask(DATA_ID_CALL_COUNT, &number), 0);
    EXPECT_EQ(number, 2);
    ASSERT_EQ(Ask(DATA_ID_FIRST_CALL, &call), 0);
    EXPECT_EQ(call.cid, first);
    // The buffer is input as well as output: it still holds the first call, and the query replaces
    // that with the call after it.
    ASSERT_EQ(Ask(DATA_ID_NEXT_CALL, &call), 0);
    EXPECT_STREQ(call.remote_username, "102");
    // The middle word names the call to continue from and the last one receives the id that
    // follows; the first word stays untouched.
    int words[] = {0, first, 0};
    EXPECT_EQ(Ask(DATA_ID_NEXT_CALL_ID, words), 0);
    EXPECT_THAT(words, ElementsAre(0, first, second));

    char address[] = "192.168.0.1";
    // Here the return value is the answer itself, 1 for yes, and not a status where 0 means
    // success.
    EXPECT_EQ(Ask(DATA_ID_IS_IP_ADDRESS, address), 1);
    EXPECT_STREQ(address, "192.168.0.1");
}

TEST_F(CallRequests, ProvisioningAndRebootsWaitForTheCallToEnd) {
    const int call = TalkTo("101");
    Receive(MSG_CTRL_AUTOP_STATE, kAutopUpgradingConfig);
    Receive(MSG_CTRL_REBOOT);
    Advance(2s);
    EXPECT_EQ(StatusOf(call), kCallTalking);
    EXPECT_THAT(sip.Requests(MSG_P2S_KILL_SELF), IsEmpty());

    Receive(MSG_CTRL_HANG_UP_ALL);
    // The reboot is asked for again once no call is left. All four kill requests belong to the
    // time after the hang-up, since the check above found none.
    Receive(MSG_CTRL_REBOOT);
    EXPECT_THAT(sip.Requests(MSG_P2S_KILL_SELF), SizeIs(4));
}

TEST_F(CallRequests, OnlyAListedPartyOpensTheDoorAndTheHistoryNamesThem) {
    item::kDtmfSingleKey[0].Set(5);
    item::kRobinNumbers.Set("101");
    Set(item::kDtmfWhiteList, 1);
    // The first press comes with no call at all, the second during a call with a party that is not
    // on the list. Neither may move a relay.
    Command("dtmf 5");
    TalkTo("666");
    Command("dtmf 5");
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "");

    // The call to 666 was not ended, so two calls exist when the key arrives, and it must be
    // credited to this one.
    TalkTo("101");
    Command("dtmf 5");
    Advance(2s);
    EXPECT_EQ(MovedRelays(), "1");
    // A single entry also proves that the two refused presses left none.
    EXPECT_THAT(Command("history"), ElementsAre(HasSubstr("101")));
}

TEST_F(CallRequests, AWebRelayThatIsBoundToACallerIgnoresOtherCalls) {
    HttpServer server;
    const char* callers[] = {"101", "102"};
    // Each action gets a URL that ends in the number of its own caller, so the path of the request
    // shows which action ran.
    for (int action = 0; action < 2; ++action) {
        item::kWebRelayUrl[action].Set(Format("http://127.0.0.1:%d/%s", server.Port(), callers[action]));
        item::kWebRelayRemoteName[action].Set(callers[action]);
    }
    Set(item::kWebRelayType, kWebRelaysOnly);
    TalkTo("102");
    GetWebRelayControl()->OpenRelay(0);

    // The request list is read only after the opening was logged, because there must be a first
    // element for front() to return.
    ASSERT_TRUE(Eventually([&] { return Logged("WebRelay Open"); }));
    EXPECT_EQ(server.Requests().front().target, "/102");
}

TEST_F(CallRequests, ThePlatformEndsACallByItsId) {
    const int call = TalkTo("101");
    const std::string request = Format("hangup[%d]", call);
    // The size includes the terminating zero; for call 3 the text would be "hangup[3]".
    Receive(MSG_D2P_REMOTE_ACTION_HANGUP_CALL, 0, 0, request.c_str(), request.size() + 1);
    EXPECT_EQ(StatusOf(call), kCallNone);
}

TEST_F(CallRequests, AKeyDialsOnItsOwnAccountOrElseTheDefaultOne) {
    sip.Register(1);
    sip.Register(2);
    CSettingControl& settings = *CSettingControl::GetInstance();
    // Account 1 is registered but marked disabled, so one step forward from account 0 has to pass
    // over it and end on 2.
    item::kRegistrationState[1].Set(kAccountDisabled);
    settings.SwitchAccount(+1);

    GENERAL_PROGRAMABLE_KEY_STR_T key{.param1 = "101"};
    // The request only points to the key, so the later change of param2 is seen by the second call
    // as well.
    const SETTING_DATA_T request{.nKeyID = kFirstLineKey, .pData = &key};
    settings.FeatureDiaout(&request);
    CopyText(key.param2, "1");
    settings.FeatureIntercom(&request);

    ASSERT_THAT(sip.Placed(), SizeIs(2));
    EXPECT_EQ(sip.Placed()[0].line, 2);
    EXPECT_EQ(sip.Placed()[1].line, 0);
    EXPECT_TRUE(sip.Placed()[1].flags & kCallFlagIntercom);
}

}  // namespace
