/*
 * Drives the dial, idle, call and status screens the way a user and the telephone would: a test
 * opens a screen, presses keys, sends messages or lets time pass, and then compares what the
 * screen posted, shows and keeps in its context. Posts are compared as one string in their order,
 * so a message too many fails a test just as a missing one does. Tests that set
 * `reachesController` go on to check the calls and the screen changes that follow. Time counts
 * from the steps before, so moving a wait or a key press changes what a later check sees.
 */
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/items/Screens.h"
#include "common/items/Status.h"
#include "platform/config/CallLog.h"
#include "platform/config/DialRules.h"
#include "settings/AccountSetting.h"
#include "support/ScreenStation.h"
#include "ui-unbuilt/CallScreens_M43.h"
#include "ui-unbuilt/DialDlg.h"
#include "ui-unbuilt/IdleDlg_M43.h"
#include "ui-unbuilt/StatusMenuDlg.h"
#include "ui/Language.h"

namespace {

class DialScreen : public ScreenStation {
protected:
    // Checks the two opening messages here, so that the results of later key presses hold just
    // what those keys cause. A non-zero `transferCall` opens the screen to transfer that call.
    CDialDlg& OpenDial(std::string_view number = "", int transferCall = 0) {
        DIAL_DATA request{.nCallID = transferCall};
        CopyText(request.szDialNum, number);
        CopyText(request.szUserName, "door");
        CDialDlg& screen = Open<CDialDlg>(&request);
        EXPECT_EQ(Posted(), "0x50057 0x50067");
        return screen;
    }
    // Reads the number from the screen's context, not from the display, so it also shows what a
    // key left unchanged.
    std::string Number() const { return Context<DIAL_DATA>().szDialNum; }
};

TEST_F(DialScreen, TakesANumberAndDialsIt) {
    reachesController = true;
    OpenDial("2");
    // From "2": 9 makes "29", the Delete soft key brings back "2", 1 makes "21", and after Left
    // the 0 goes in before the 1, which gives "201".
    Press({9, KEY_CODE_FUNC_3, 1, KEY_CODE_LEFT, KEY_CODE_NUM_0});
    EXPECT_THAT(Shown(), HasSubstr("door/201/"));
    EXPECT_EQ(GetUIManage()->GetDialAccounID(), 0);
    Press({KEY_CODE_FUNC_1});
    EXPECT_THAT(sip.Dialled(), ElementsAre("201"));
    EXPECT_EQ(Screen(), DLG_ID_SENDING);

    // The same soft key now belongs to the sending screen, where it hangs up the call just placed.
    PressKey(KEY_CODE_FUNC_1);
    EXPECT_THAT(sip.HungUp(), ElementsAre(sip.LastPlaced(), kAllCalls));
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
}

TEST_F(DialScreen, EveryKeyCarriesTheNumberAsItStands) {
    OpenDial();
    EXPECT_EQ(SoftKeys(), "Send|123|Select|Exit");
    EXPECT_EQ(Press({KEY_CODE_FUNC_3}), "0x40089 0x50061");
    // Three quick presses of star step through the characters of one place and end at ':'. The
    // pause closes that place, so the next star begins a new one with '*'. In the input mode that
    // follows, two quick presses of 2 make the single 'a'.
    EXPECT_EQ(Press({KEY_CODE_STAR, KEY_CODE_STAR, KEY_CODE_STAR}), "11 11 11");
    Advance(6 * kTick);
    Press({KEY_CODE_STAR, KEY_CODE_FUNC_2, 2, 2});
    EXPECT_EQ(Number(), ":*a");
    EXPECT_EQ(SoftKeys(), "Send|1aB|Delete|Exit");

    // 63 characters fill the number. One more digit posts an extra message ahead of its key and
    // changes nothing.
    OpenDial(std::string(63, '7'));
    EXPECT_EQ(Press({1}), "0x4009f 1");
    EXPECT_EQ(Number(), std::string(63, '7'));
}

TEST_F(DialScreen, RedialFetchesTheLastDialledNumber) {
    OpenDial("5");
    // With an empty call log the key is still posted, but the typed "5" must survive. Later the
    // newest dialled entry, "200", replaces it; the missed call "300" is newer still and is passed
    // over.
    EXPECT_EQ(Press({KEY_CODE_REDIAL}), "24");
    EXPECT_EQ(Number(), "5");
    cfg_add_history({.nType = kHistoryDialled, .szRemoteNumber = "100"});
    cfg_add_history({.nType = kHistoryDialled, .szRemoteNumber = "200"});
    cfg_add_history({.nType = kHistoryMissed, .szRemoteNumber = "300"});
    Press({KEY_CODE_REDIAL});
    EXPECT_EQ(Number(), "200");
}

TEST_F(DialScreen, OffersTheTransferWhileItsCallLasts) {
    List(1, kCallHeld);
    List(2, kCallHeld);
    OpenDial("5", 1);
    EXPECT_EQ(SoftKeys(), "Trans|123|Delete|Exit");
    EXPECT_EQ(Tell(MSG_SOFTKEY_TRANSFER), "32");
    EXPECT_EQ(Context<DIAL_DATA>().nDialMode, kModeDialTransfer);
    item::kForwardAsTransfer.Set(0);
    // The forward key acts as a transfer key just while this setting is on; with 0 the press posts
    // nothing.
    EXPECT_EQ(Press({KEY_CODE_FORWARD}), "");
    item::kForwardAsTransfer.Set(1);
    EXPECT_EQ(Press({KEY_CODE_FORWARD}), "32");

    // Call 2 is still held, but the screen was opened for call 1. Once that has gone, the soft key
    // falls back to "Send" within three ticks, a transfer message has no effect and the stored
    // call id is cleared.
    Unlist(1);
    Advance(3 * kTick);
    EXPECT_EQ(SoftKeys(), "Send|123|Delete|Exit");
    EXPECT_EQ(Tell(MSG_SOFTKEY_TRANSFER), "");
    EXPECT_EQ(GetUIManage()->GetTransCallID(), 0);
}

TEST_F(DialScreen, NoticeBlocksTypingAndThenClosesTheScreen) {
    OpenDial("5");
    Tell(MSG_INFO_SHOW_MSGBOX, 0, 0, "No account");
    // Of these eleven keys five still post while the notice stands; the digit is among those held
    // back.
    EXPECT_EQ(Press({1, 17, 18, 20, 24, 28, 29, 30, 32, 34, 35}), "18 24 29 30 35");
    Receive(MSG_KEY_UP, KEY_CODE_HOOK);
    EXPECT_EQ(Posted(), "0x50008");
    // Nine ticks pass without a post and the tenth brings the closing message, so the keys pressed
    // before did not end the notice early.
    EXPECT_EQ(After(9 * kTick), "");
    EXPECT_THAT(Shown(), HasSubstr("No account"));
    EXPECT_EQ(After(kTick), "0x5005c");
}

TEST_F(DialScreen, VolumeKeysFindTheBarUntilItExpiresOrADigitHidesIt) {
    // The volume key posts the same message each time; what tells the cases apart is the mode that
    // it leaves in the context.
    const auto modeOfVolumeKey = [this] {
        EXPECT_EQ(Press({KEY_CODE_VOL_UP}), "20");
        return Context<DIAL_DATA>().nDialMode;
    };
    OpenDial();
    Tell(MSG_INFO_SHOW_PROGRESS, 7, 20);
    // The bar is still there after 19 ticks and gone after 20. The volume key pressed in between
    // does not prolong it.
    Advance(19 * kTick);
    EXPECT_EQ(modeOfVolumeKey(), kModeVolumeBar);
    Advance(kTick);
    EXPECT_EQ(modeOfVolumeKey(), kModeNormal);
    Tell(MSG_INFO_SHOW_PROGRESS, 7, 20);
    Press({1});
    EXPECT_EQ(modeOfVolumeKey(), kModeNormal);
}

TEST_F(DialScreen, ALineKeyPicksTheAccountAndAGuestIsNamed) {
    ProgramLineKey(KEY_CODE_LINE_1, kKeyTypeAccount, "", "3");
    ProgramLineKey(KEY_CODE_LINE_2, kKeyTypeDtmf, "1");
    OpenDial("5");
    EXPECT_EQ(Press({KEY_CODE_LINE_1, KEY_CODE_LINE_2, KEY_CODE_MUTE, KEY_CODE_MSG, KEY_CODE_BOOK}), "40");
    EXPECT_EQ(Context<DIAL_DATA>().nPressedLine, 2);

    HOTELING_STATUS_T guest{};
    CopyText(guest.szGuestUser, "Ann");
    // The guest is set while the screen is already open. Within three ticks the name "Ann" has to
    // appear before the number without a reopening.
    item::kHotelingEnable[0].Set(1);
    CAccountControl::GetInstance()->SetHotelingStatus(0, &guest);
    Advance(3 * kTick);
    EXPECT_THAT(Shown(), HasSubstr("Ann/5/"));
}

TEST_F(DialScreen, DialsByItselfOnceTheNumberMatchesARule) {
    cfg_add_dialnow_data(kDialNowFile, {.nLine = 0, .szPattern = "1x"});
    cfg_add_dialnow_data(kDialNowFile, {.nLine = 2, .szPattern = "X"});
    item::kDialNowDelay.Set("2");
    EXPECT_EQ(CDialDlg::ProcessDialNow(1, " 7 "), 0);
    OpenDial("1");
    // "1" is one digit short of the pattern "1x", so waiting dials nothing. With 4 it becomes "14"
    // and matches; the delay of 2 then still holds the call back through the first second.
    EXPECT_EQ(After(5s), "");
    Press({4});
    EXPECT_EQ(After(1s), "");
    EXPECT_EQ(After(5s), "17");
}

TEST_F(DialScreen, CallsTheHotLineUnlessSomethingIsTyped) {
    item::kHotLineEnable.Set("1");
    item::kHotLineNumber.Set("112");
    item::kHotLineDelay.Set("60");
    OpenDial();
    EXPECT_EQ(After(4s), "");
    // The delay is set to 60, yet the call comes no later than 13 seconds after opening, so the
    // setting is not taken as it stands.
    EXPECT_EQ(After(9s), "0x50064");
    EXPECT_EQ(Number(), "112");
    OpenDial();
    // The digit is deleted again, which leaves the number as empty as before, but having typed at
    // all keeps the hot line from calling.
    Press({1, KEY_CODE_FUNC_3});
    EXPECT_EQ(After(9s), "");
}

TEST_F(DialScreen, OnlyAConfirmationAboveItStartsProvisioning) {
    CDialDlg& screen = OpenDial();
    Open<CStatusMenuDlg>();
    // Coming back from the screen above puts 0x5005a ahead of the two usual opening messages. The
    // same value handed straight to `ReActive` posts 0x50066 instead.
    GetUIManage()->OpenBack(kProvisioningConfirmed);
    EXPECT_EQ(Posted(), "0x5005a 0x50057 0x50067");
    screen.ReActive(kProvisioningConfirmed);
    EXPECT_EQ(Posted(), "0x50066");
}

/// Stands in for the controller, and keeps what is queued.
struct Mailbox : CControl {
    // Registers this object as the controller. The destructor has to withdraw it, since the
    // mailbox is a local of the test and the registered pointer would outlive it.
    Mailbox() { SetStandAlone(this); }
    ~Mailbox() override { SetStandAlone(nullptr); }
    using CControl::TakeMsg;
};
using DialSearch = Platform;

TEST_F(DialSearch, QueuesTheWholePointerToItsResult) {
    Mailbox mailbox;
    // Any distinct address will do, as the test compares the pointer's bytes and does not follow
    // it.
    void* const result = &mailbox;
    EXPECT_EQ(CDialDlg::DialTrieSearchCallBack(1, result), 0);
    const auto message = mailbox.TakeMsg();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->nMsg, MSG_CTRL_SEARCH_RESULT);
    // This must stop the test on a mismatch, because the comparison below reads `sizeof result`
    // bytes from the data.
    ASSERT_THAT(message->data, SizeIs(sizeof result));
    EXPECT_EQ(std::memcmp(message->data.data(), &result, sizeof result), 0);
}

using SecondModel = ScreenStation;

TEST_F(SecondModel, IdleLineTellsTheDoorThenTheLockThenTheNetwork) {
    Open<CIdleDlg_M43>();
    const std::pair<NetworkState, const char*> networks[] = {{kNetworkConnected, "Greetting/"},
                                                             {kNetworkAddressConflict, "IP conflict/"},
                                                             {kNetworkDown, "Network unavil/"}};
    for (const auto& [state, text] : networks) {
        item::kNetworkState.Set(state);
        Advance(2 * kTick);
        EXPECT_EQ(Shown(), text);
    }
    // The network is still down from the last round of the loop, so the lock text also proves that
    // it outranks the network text.
    for (int attempt = 0; attempt < 3; ++attempt)
        Tell(MSG_UI_KEYPAD_PASSWORD, kKeypadPasswordWrong);
    Advance(2s);
    EXPECT_EQ(Shown(), "Keypad locked/");

    Tell(MSG_INFO_DOOR_OPENED);
    Advance(1s);
    EXPECT_EQ(Shown(), "Door Opened/");
    Press({KEY_CODE_RF_2});
    // The refusal still covers the lock after 14 ticks; three more and the lock text, which held
    // all along, is back.
    Advance(14 * kTick);
    EXPECT_EQ(Shown(), "Unauthorized/");
    Advance(3 * kTick);
    EXPECT_EQ(Shown(), "Keypad locked/");
}

TEST_F(SecondModel, DialPadRestsWhileADoorStatusShows) {
    const auto tonesOfDialPad = [this] {
        // Drops the audio calls recorded so far; otherwise the second count would include the
        // tones of the first.
        RestartTimeline();
        Press({1, KEY_CODE_STAR, KEY_CODE_POUND});
        Receive(MSG_KEY_UP, KEY_CODE_POUND);
        return std::ranges::count_if(AudioCalls(), [](const std::string& call) { return Contains(call, "dtmf"); });
    };
    Open<CIdleDlg_M43>();
    EXPECT_EQ(tonesOfDialPad(), 4);  // No dial screen opens here to take the release of '#'.
    Press({KEY_CODE_RF_1});
    EXPECT_EQ(tonesOfDialPad(), 0);
}

TEST_F(SecondModel, IncomingCallIsOnlyAnsweredOrRejected) {
    List(1, kCallRinging);
    Open<CReceivingDlg_M43>(1);
    EXPECT_EQ(Shown(), "Number: 1001/");
    // Seven keys give three posts: the remaining four must do nothing while a call rings.
    EXPECT_EQ(Press({1, 15, 32, 33, 34, 35, 18}), "32 18 18");
    item::kKeypadLocked.Set(1);
    EXPECT_EQ(Press({32}), "0x41084");
}

TEST_F(SecondModel, FailureTakesTheNumbersPlaceForThreeSeconds) {
    List(1, kCallDialing);
    Open<CSendingDlg_M43>(1);
    // This failure names call 2 while the screen shows call 1, so the number has to stay.
    Tell(MSG_INFO_CALL_ENDED, 10, 2, "Not this call");
    EXPECT_EQ(Shown(), "1001/");
    Tell(MSG_INFO_CALL_ENDED, 10, 1, "No response");
    EXPECT_EQ(After(14 * kTick), "");
    EXPECT_EQ(Shown(), "No response/");
    EXPECT_EQ(After(kTick), "0x50054");
    EXPECT_EQ(Tell(MSG_SOFTKEY_CANCEL), "18");
}

TEST_F(SecondModel, TalkEndsAtTheMaximumCallTime) {
    item::kMaxCallMinutes.Set(1);
    List(1, kCallTalking);
    Open<CTalkingDlg_M43>(1);
    // At exactly one minute the call still runs; it is ended in the second after that.
    EXPECT_EQ(After(60s), "");
    EXPECT_THAT(Shown(), HasSubstr("1001/00:01:00/"));
    EXPECT_EQ(After(1s), "35");
}

// Opens the list of the dialog to the tests, which read the selected entry directly.
struct StatusProbe : CStatusMenuDlg {
    using CStatusMenuDlg::m_list;
};
using StatusList = ScreenStation;

TEST_F(StatusList, ShowsTheDeviceAndGoesBack) {
    reachesController = true;
    item::kFirmwareVersion.Set("1.2");
    item::kMacAddress.Set("02:00");
    // The translation asks for other arguments than the original text. It has to be passed over,
    // since formatting with it would read arguments that were not given and `%n` would write
    // through one.
    CLanguage::GetInstance()->AddLangText("MAC: %s", "%s %s %n");
    const auto& list = Open<StatusProbe>().m_list;
    EXPECT_EQ(Screen(), DLG_ID_STATUS_MENU);
    EXPECT_THAT(Shown(), HasSubstr("MAC: 02:00/"));
    EXPECT_STREQ(list.GetItemText(), "IP: 192.0.2.10");
    // Up from the first entry wraps to the last, and Down wraps back to index 0.
    Press({KEY_CODE_UP});
    EXPECT_STREQ(list.GetItemText(), "Firmware: 1.2");
    Press({KEY_CODE_DOWN});
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(Press({KEY_CODE_OK, KEY_CODE_FUNC_4, KEY_CODE_FUNC_1}), "0x4000f 0x40005");
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
}

TEST_F(StatusList, ASoftKeyWithoutALabelDoesNothingButCancelStillGoesBack) {
    reachesController = true;
    // Empty translations leave both soft keys without a label, and then they post nothing. Cancel
    // does not depend on a label.
    CLanguage::GetInstance()->AddLangText("Back", "");
    CLanguage::GetInstance()->AddLangText("More", "");
    Open<StatusProbe>();
    EXPECT_EQ(Press({KEY_CODE_FUNC_1, KEY_CODE_FUNC_4}), "");
    EXPECT_EQ(Screen(), DLG_ID_STATUS_MENU);
    EXPECT_EQ(Press({KEY_CODE_CANCEL}), "0x40005");
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
}

}  // namespace
