#include "HandlerStation.h"
#include "callfeatures/ACD.h"
#include "callfeatures/ACDLogic.h"
#include "callfeatures/FeatureKeySyncLogic.h"
#include "common/items/CallFeatures.h"
#include "common/items/CallStates.h"
#include "common/messages/Sip.h"
#include "common/messages/SipRequests.h"
#include "platform/config/KeyStore.h"

namespace {

class CallDistribution : public HandlerStation {
protected:
    void SetKey(int code, KeyType type, std::string_view account) {
        const KeyPlace place = cfg_get_key_place(code).value();
        IntItem{place.section, place.type, {.badText = kDecidesNoDoor}}.Set(type);
        Set(TextItem{place.section, place.param2}, account);
    }

    /// Since the last look, as "line state length".
    Lines Requests() {
        Lines requests;
        for (const SentMessage& message : sip.Requests(MSG_P2S_ACD)) {
            requests.push_back(Format("%d %d %zu", message.peer - peer::kFirstSipLine, static_cast<int>(message.wParam),
                                      message.data.size()));
        }
        RestartTimeline();
        return requests;
    }

    void Report(int account, int state) { sip.Send(MSG_S2P_ACD_STATE_CHANGE, 0, 0, ACD_ACCOUNT_STATE{account, state}); }
    static int StateOf(int account) { return CACDLogic::GetInstance()->GetACDState(account); }
};

TEST_F(CallDistribution, OnlyAnAccountWithAKeySubscribesWhenItRegisters) {
    SetKey(KEY_CODE_FUNC_3, kKeyTypeAcd, "2");
    SetKey(KEY_CODE_LINE_1, kKeyTypeAcd, "");
    sip.Register(0);
    sip.Register(1);
    EXPECT_THAT(Requests(), ElementsAre("1 -1 0"));
}

TEST_F(CallDistribution, TheLoginGoesWithEveryChangeAndTheStateFollowsTheServer) {
    SetKey(KEY_CODE_LINE_1, kKeyTypeAcd, "1");
    OpenScreen(DLG_ID_ACD_LOGIN);
    Press(KEY_CODE_FUNC_4, DLG_ID_ACD_LOGIN, ACD_DATA{0, kAcdLogIn, {42}});
    EXPECT_THAT(Requests(), ElementsAre("0 0 204"));
    EXPECT_EQ(StateOf(0), kAcdUnknown);

    Report(0, 3);
    EXPECT_EQ(Screen(), DLG_ID_ACD_LOGIN);
    Report(0, kAcdLogIn);
    EXPECT_EQ(Screen(), DLG_ID_IDLE);

    OpenScreen(DLG_ID_ACD);
    Press(KEY_CODE_FUNC_3, DLG_ID_ACD, ACD_ACCOUNT_STATE{0, 2});
    const auto request = sip.Requests(MSG_P2S_ACD).at(0).As<ACD_DATA>();
    EXPECT_EQ(request.nState, 2);
    EXPECT_EQ(request.login[0], 42);
    Report(0, 2);
    Report(0, 7);
    Report(3, 9);
    EXPECT_THAT(told, ElementsAre("State Changing...", "state 2"));
    EXPECT_EQ(StateOf(0), 7);
}

TEST_F(CallDistribution, AChangeNeedsARegisteredAccountWithAKey) {
    SetKey(KEY_CODE_LINE_2, kKeyTypeAcd, "2");
    OpenScreen(DLG_ID_ACD);
    for (const int account : {0, 1, 3})
        Press(KEY_CODE_FUNC_4, DLG_ID_ACD, ACD_ACCOUNT_STATE{account, kAcdLoggedOut});
    EXPECT_THAT(told, ElementsAre("Logout...", "Logout...", "Account unavailable", "Logout..."));
    EXPECT_THAT(Requests(), IsEmpty());
}

TEST_F(CallDistribution, AnAccountThatLosesItsLineKeyIsLoggedOut) {
    SetKey(KEY_CODE_LINE_2, kKeyTypeAcd, "2");
    SetKey(KEY_CODE_LINE_2, kKeyTypeAcd, "2");
    EXPECT_THAT(Requests(), IsEmpty());
    OpenScreen(DLG_ID_ACD);
    SetKey(KEY_CODE_LINE_2, kKeyTypeAcd, "3");
    EXPECT_THAT(Requests(), ElementsAre("1 1 204"));
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
    SetKey(KEY_CODE_LINE_2, kKeyTypeAccount, "3");
    EXPECT_THAT(Requests(), ElementsAre("2 1 204"));
}

class FeatureSync : public HandlerStation {
protected:
    void BeforeBoot() override { item::kFeatureKeySync.Set(1); }

    /// Since the last look, as the line and then each part that the record carries, read at its offset on the wire.
    Lines Requests() {
        Lines requests;
        for (const SentMessage& message : sip.Requests(MSG_P2S_FEATURE_SYNC)) {
            std::string text = Format("%u%s", message.wParam, message.lParam ? " end" : "");
            const auto add = [&](size_t flag, const char* name, std::initializer_list<size_t> fields) {
                if (message.data.empty() || message.IntAt(flag) == 0)
                    return;
                text += name;
                for (const size_t field : fields)
                    text += " " + message.TextAt(field);
            };
            add(0, " dnd", {16});
            add(4, " always", {244, 268});
            add(8, " busy", {460, 484});
            add(12, " no-answer", {676, 700, 764});
            requests.push_back(text);
        }
        RestartTimeline();
        return requests;
    }

    static void Forward(const item::ForwardItems& kind, std::string_view target) {
        IntItem{0, kind.account[0], {.badText = kDecidesNoDoor}}.Set(1);
        TextItem{0, kind.account[1]}.Set(target);
    }

    Lines AfterAnswer() {
        sip.Send(MSG_S2P_FKS_SUBSCRIBE_ANSWERED, 0);
        return Requests();
    }
};

TEST_F(FeatureSync, LocalChangesGoOutOneForEachAnswer) {
    item::kAccountDndEnable[0].Set(1);
    Forward(item::kBusyForward, "201");
    Forward(item::kNoAnswerForward, "202");
    item::kAccountNoAnswerTimeout[0].Set(30);
    Announce(0);
    EXPECT_THAT(Requests(), ElementsAre("0 dnd 1"));
    EXPECT_THAT(AfterAnswer(), ElementsAre("0 busy 1 201"));
    EXPECT_THAT(AfterAnswer(), ElementsAre("0 no-answer 1 202 30"));
    EXPECT_THAT(AfterAnswer(), IsEmpty());

    Set(item::kAccountNoAnswerTimeout[0], 40);
    Announce(0);
    Set(item::kDndEnable, 1);
    EXPECT_THAT(Requests(), ElementsAre("0 no-answer 1 202 40"));
}

TEST_F(FeatureSync, TheServersValuesAreKeptAndNotSentBack) {
    SIP_FEATUEE_KEY_CFG_T record{.carries = {0, 1, 0, 1}, .dnd = {"1"}};
    record.ForwardOf(kPartAlwaysForward) = {.enable = "1", .target = "300"};
    record.ForwardOf(kPartNoAnswerForward) = {.enable = "0", .ring_time = "25"};
    sip.Send(MSG_S2P_FEATURE_KEY_SYNC_NOTIFY, 3, 0, record);
    sip.Send(MSG_S2P_FEATURE_KEY_SYNC_NOTIFY, 1, 0, record);
    Announce(1);
    EXPECT_THAT(Requests(), IsEmpty());

    Restart();
    EXPECT_EQ((TextItem{1, item::kAlwaysForward.account[1]}.Get()), "300");
    EXPECT_EQ((TextItem{3, item::kAlwaysForward.account[1]}.Get()), "");
    EXPECT_EQ(item::kAccountNoAnswerTimeout[1].Get(), 25);
    EXPECT_EQ(item::kAccountDndEnable[1].Get(), 0);
}

TEST_F(FeatureSync, TheSwitchEndsAndBeginsItForAllAccountsAndDropsWhatWaits) {
    item::kAccountDndEnable[0].Set(1);
    Forward(item::kAlwaysForward, "201");
    Announce(0);
    RestartTimeline();

    Set(item::kFeatureKeySync, 0);
    sip.Register(2);
    EXPECT_THAT(Requests(), ElementsAre("0 end", "1 end", "2 end"));
    Set(item::kFeatureKeySync, 1);
    EXPECT_THAT(Requests(), ElementsAre("0", "1", "2"));
    EXPECT_THAT(AfterAnswer(), IsEmpty());
    sip.Register(2);
    EXPECT_THAT(Requests(), ElementsAre("2"));
}

}  // namespace
