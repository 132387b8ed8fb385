/*
 * Presses feature keys through the settings control and checks what leaves the phone as a result,
 * mostly by the calls that the SIP peer saw. A test stores or announces a feature, presses its key
 * and reads the dialled codes with NewCalls, which also clears the record for the next check.
 * Other tests look at incoming calls, the log or the stored items instead. Restart separates what
 * reached the store from what was held only in memory.
 */
#include "calls/CallLogic.h"
#include "common/DialogIds.h"
#include "common/KeyCodes.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/items/Phone.h"
#include "platform/config/Store.h"
#include "settings/SettingControl.h"
#include "support/SipPeer.h"

namespace {

/// The loop rests between a test's actions, so the test may stand in for the idle screen.
class Shortcuts : public CallStation {
protected:
    static CSettingControl& Control() { return *CSettingControl::GetInstance(); }

    /// "LINE NUMBER" for each call that was placed since the last time.
    std::vector<std::string> NewCalls() {
        Settle();
        std::vector<std::string> calls;
        for (const PlacedCall& call : sip.Placed())
            calls.push_back(Format("%d %s", call.line, call.number.c_str()));
        RestartTimeline();
        return calls;
    }
};

TEST_F(Shortcuts, AnAccountsChangedFeaturesDialTheirCodesInOrderAndWithoutAScreen) {
    sip.Register(1);
    CFeature& features = *CFeature::GetInstance();
    const DND_DATA dnd{.nEnable = 1, .szOnCode = "*78"};
    const FORWARD_DATA always{.nEnable = 1, .szTarget = "200", .szOnCode = "*72"};
    const FORWARD_DATA withoutTarget{.nEnable = 1, .szOnCode = "*90"};
    const FORWARD_DATA off{.szOffCode = "*93"};
    // The setters run in the reverse of the expected dialling order, so that order cannot come
    // from them. Busy forwarding is on but has no target and dials nothing. A target follows its
    // code directly: "*72" and "200" give "*72200".
    features.SetNoAnswerForward(&off, 1, false);
    features.SetBusyForward(&withoutTarget, 1, false);
    features.SetAlwaysForward(&always, 1, false);
    features.SetDndFeature(&dnd, 1, false);

    Announce(1);
    EXPECT_THAT(NewCalls(), ElementsAre("1 *78", "1 *72200", "1 *93"));
    EXPECT_TRUE(IsIdle());
    Announce(1);
    EXPECT_THAT(NewCalls(), IsEmpty());
}

TEST_F(Shortcuts, TheForwardKeySwitchesOffAndBackOn) {
    const FORWARD_DATA busy{
        .kind = ForwardKind::Busy, .nEnable = 1, .szTarget = "200", .szOnCode = "*90", .szOffCode = "*91"};
    // Storing the forward already dials "*90200", so the two presses after it add "*91" and then
    // "*90200" again.
    Control().SetAlwaysForward(&busy, kWholePhone);
    Control().FeatureOpenForward();
    Control().FeatureOpenForward();
    EXPECT_THAT(NewCalls(), ElementsAre("0 *90200", "0 *91", "0 *90200"));
}

TEST_F(Shortcuts, TheDndKeyRefusesCallersUntilItIsPressedAgain) {
    Control().FeatureDnd();
    EXPECT_EQ(StatusOf(sip.CallFrom("101")), kCallNone);
    Control().FeatureDnd();
    EXPECT_NE(StatusOf(sip.CallFrom("101")), kCallNone);
}

TEST_F(Shortcuts, AKeyWhoseChangeTheStoreRefusesSaysSoAndChangesNothing) {
    const FORWARD_DATA busy{
        .kind = ForwardKind::Busy, .nEnable = 1, .szTarget = "200", .szOnCode = "*90", .szOffCode = "*91"};
    Control().SetAlwaysForward(&busy, kWholePhone);
    EXPECT_THAT(NewCalls(), ElementsAre("0 *90200"));
    // Both triggers are needed, since a write may either update a row or insert one.
    ASSERT_EQ(ConfigStore().Write([](Database& db) {
        db.RunScript(
            "CREATE TRIGGER full BEFORE UPDATE ON items BEGIN SELECT RAISE(ABORT, 'database or disk is full'); "
            "END; CREATE TRIGGER full_insert BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, "
            "'database or disk is full'); END");
    }),
              0);
    // The forward is stored within the press, so the refusal comes back at once as -1 and the mode
    // stays on.
    EXPECT_EQ(Control().FeatureOpenForward(), -1);
    EXPECT_TRUE(GetCallLogicInstance()->GetFwdMode());
    // Do-not-disturb is stored behind the loop: the press is taken, and the refusal is known once the store answers.
    EXPECT_EQ(Control().FeatureDnd(), 0);
    Settle();
    EXPECT_THAT(LogLines("do-not-disturb failed: the store refused the change"), SizeIs(1));
    EXPECT_FALSE(item::kDndEnable.IsOn());
    EXPECT_THAT(NewCalls(), IsEmpty());
}

TEST_F(Shortcuts, ASpeedDialWithoutAnAccountTakesTheFirstRegisteredOne) {
    sip.Register(2);
    // Account 0 has failed to register and param2 "0" names no account, so the search has to go on
    // to account 2.
    item::kRegistrationState[0].Set(kAccountRegistrationFailed);
    GENERAL_PROGRAMABLE_KEY_STR_T key{.param1 = "101", .param2 = "0"};
    const SETTING_DATA_T request{KEY_CODE_LINE_1, &key};
    Control().FeatureSpeedDial(&request);
    EXPECT_THAT(NewCalls(), ElementsAre("2 101"));
}

TEST_F(Shortcuts, CallReturnDialsTheLastCallerOnTheAccountThatWasCalled) {
    sip.Register(1);
    item::kAccountUserName[1].Set("gate");
    sip.Finish(sip.CallFrom("101", 1));
    Advance(5s);
    Control().FeatureCallReturn();
    EXPECT_THAT(NewCalls(), ElementsAre("1 101"));
}

TEST_F(Shortcuts, ARingVolumeIsKeptOnlyOnceItIsConfirmed) {
    int32_t volume = 3;
    // None of these keys may store the 3 that the screen holds, so the item keeps its 8 until OK.
    for (const uint32_t key : {KEY_CODE_DOWN, KEY_CODE_LEFT, KEY_CODE_RIGHT, KEY_CODE_CANCEL})
        Control().OnKeyDown(key, DLG_ID_VOLUME_RING, &volume, sizeof volume);
    EXPECT_EQ(item::kRingVolume.Get(), 8);
    Control().OnKeyDown(KEY_CODE_OK, DLG_ID_VOLUME_RING, &volume, sizeof volume);
    Restart();
    EXPECT_EQ(item::kRingVolume.Get(), 3);
}

}  // namespace
