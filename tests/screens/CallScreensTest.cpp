/*
 * Drives the screens of a call and checks what they send on, show and record. Most tests put calls
 * into the call list, open a screen for call 1, press keys or deliver messages, and compare the
 * text that lists what the screen sent, in order. That text collects everything since it was last
 * read, so several inputs can be checked at once. Two further fixtures put more of the device
 * behind the screens: one offers a call whose ringtone lies on a web server, the other runs the
 * real handlers, so that a key press ends in a SIP request. Time passes only as the tests advance
 * it, except for the ringtone's download, which is awaited.
 */
#include "calls/CallControl.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/items/Relays.h"
#include "common/items/Screens.h"
#include "common/messages/Sip.h"
#include "common/messages/SipRequests.h"
#include "platform/config/CallLog.h"
#include "screens/HoldDlg.h"
#include "screens/ReceivingDlg.h"
#include "screens/SendingDlg.h"
#include "screens/TalkingDlg.h"
#include "settings/DownloadTask.h"
#include "support/HttpServer.h"
#include "support/ScreenStation.h"
#include "ui/Language.h"

namespace {

/// Inverted text cannot be read from the canvas.
template <class Dialog>
struct WithTitle : Dialog {
    using Dialog::Dialog;
    // The base is a template parameter, so its members are found only through this->.
    std::string Title() const { return this->m_btnTitle.GetWindowText(); }
    int TitleIcon() const { return this->m_btnTitle.GetIcon(); }
};

class CallScreens : public ScreenStation {
protected:
    /// The desk phone's screen for call 1, which is listed first.
    void OpenFor(CallStatus status, const std::function<void(CALL_DATA&)>& prepare = nullptr) {
        // Many tests open several screens in a loop, so the calls of the round before must go
        // first.
        Clear();
        CALL_DATA& call = List(1, status);
        // The call is changed before the screen opens, so that the screen finds the change when it
        // first reads the call.
        if (prepare)
            prepare(call);
        // Any status not named here, such as held by the remote side, gets the hold screen.
        if (status == kCallRinging)
            Open<CReceivingDlg>(1);
        else if (status == kCallDialing)
            Open<CSendingDlg>(1);
        else if (status == kCallTalking)
            Open<CTalkingDlg>(1);
        else
            Open<CHoldDlg>(1);
    }

    /// Soft key 2 comes last, since it changes what the incoming-call screen does with the others.
    std::string PressEveryKey() {
        // What these keys send is not read here; it gathers until the Press at the end returns all
        // of it.
        for (const uint32_t key : {5, 11, 12, 13, 15, 17, 18, 19, 20, 25, 28, 29, 30, 32, 34, 35, 144})
            Receive(MSG_KEY_DOWN, key);
        GetUIManage()->Top()->OnButtonTransfer();
        GetUIManage()->OnKeyUp(KEY_CODE_HOOK);
        return Press({KEY_CODE_FUNC_2});
    }

    std::string KeysOfLockedKeypad() {
        item::kKeypadLocked.Set(1);
        std::string keys = PressEveryKey();
        item::kKeypadLocked.Set(0);
        // Shortens each refusal, seven characters long, to "L". The search goes on from the same
        // place, where the L no longer matches, so the loop ends.
        for (size_t at = 0; (at = keys.find("0x41084")) != keys.npos;)
            keys.replace(at, 7, "L");
        return keys;
    }
};

TEST_F(CallScreens, EachForwardsItsOwnKeys) {
    // The last entry of a row is what soft key 2 sends. The ringing screen has none, because there
    // the key opens the entry of a number to forward to.
    const std::pair<CallStatus, const char*> cases[] = {
        {kCallRinging, "13 17 18 20 0x5000a 25 0x5000b 28 29 30 32 34 35 0x50008 up29"},
        {kCallDialing, "13 17 18 20 0x5000a 25 0x5000b 28 29 30 32 33 35 39 0x50008 up29 34"},
        {kCallTalking, "5 11 12 13 17 18 19 20 0x5000a 25 0x5000b 28 29 30 32 34 35 144 39 0x50008 up29 33"},
        {kCallHeld, "13 17 18 20 0x5000a 25 0x5000b 28 29 30 32 34 35 39 0x50008 up29 33"},
    };
    for (const auto& [status, keys] : cases) {
        OpenFor(status);
        EXPECT_EQ(PressEveryKey(), keys) << status;
    }
}

TEST_F(CallScreens, EarlyDtmfLetsDigitsOutBeforeTheAnswer) {
    item::kEarlyDtmf.Set(1);
    OpenFor(kCallRinging);
    EXPECT_EQ(Press({1, 10, 11, 12}), "1 10 11 12");
    OpenFor(kCallDialing);
    // Before the answer, the outgoing screen holds back key 11, which the ringing screen lets out.
    EXPECT_EQ(Press({1, 10, 11, 12}), "1 10 12");
}

TEST_F(CallScreens, KeypadLockRefusesKeysWhileACallRingsOrTalks) {
    OpenFor(kCallRinging);
    EXPECT_EQ(KeysOfLockedKeypad(), "L L L L L L L L L L L L L");
    OpenFor(kCallTalking);
    // A few keys still get through during a talk, 5, 11, 12 and 144 among them; for a ringing call
    // the lock refuses them all.
    EXPECT_EQ(KeysOfLockedKeypad(), "5 11 12 L L L L L L L L L L L L 144 L L L");
    // The lock has no effect on these two screens.
    for (const CallStatus status : {kCallDialing, kCallHeld}) {
        OpenFor(status);
        EXPECT_THAT(KeysOfLockedKeypad(), Not(HasSubstr("L")));
    }
}

TEST_F(CallScreens, ModeAndSoftKeysFollowTheCallList) {
    // Traits of call 1: it belongs to a transfer with call 2, or it runs over the other protocol.
    constexpr int kTransfer = 1, kNetcast = 2;
    const struct {
        CallStatus status;
        int trait;
        // The statuses of calls 2, 3 and so on. A ringing one has to come last, since the loop
        // below keeps only what the last call gives.
        std::vector<CallStatus> others;
        int mode;
        const char* softKeys;
    } cases[] = {
        {kCallDialing, 0, {}, 0, "|||Cancel"},
        {kCallDialing, 0, {kCallRinging}, 1, "Answer||Reject|Cancel"},
        {kCallDialing, kTransfer, {kCallHeld}, 9, "Trans|||Cancel"},
        {kCallDialing, kTransfer, {kCallHeld, kCallRinging}, 22, "Answer||Reject|Cancel"},
        {kCallTalking, 0, {}, 0, "Trans|Hold|New|Cancel"},
        {kCallTalking, kNetcast, {kCallRinging}, 1, "Trans|Answer|Reject|Cancel"},
        {kCallTalking, 0, {kCallRingback}, 3, "Trans|Hold|New|Cancel"},
        {kCallTalking, 0, {kCallHeld, kCallHeld}, 3, "Trans|Hold|New|Cancel"},
        {kCallTalking, kTransfer, {kCallHeld}, 4, "Trans|Hold||Cancel"},
        {kCallTalking, 0, {kCallHeld}, 7, "Trans|Hold|Conf|Cancel"},
        {kCallTalking, kTransfer, {kCallHeld, kCallRinging}, 22, "Trans|Answer|Reject|Cancel"},
        {kCallTalking, kNetcast, {kCallHeld}, 23, "|Hold||Cancel"},
        {kCallHeld, 0, {kCallTalking, kCallHeld}, 0, "Trans|Resume|New|Cancel"},
        {kCallHeld, 0, {kCallRinging}, 1, "Trans|Answer|Reject|Cancel"},
        {kCallHeld, kTransfer, {kCallHeld}, 4, "Trans|Resume||Cancel"},
        {kCallHeld, 0, {kCallTalking}, 7, "Trans|Resume|Conf|Cancel"},
        {kCallHeldByRemote, 0, {kCallHeld}, 8, "|Hold||Cancel"},
        {kCallHeldByRemote, kTransfer, {kCallHeld}, 20, "Trans|Hold||Cancel"},
        {kCallHeldByRemote, 0, {kCallRinging}, 21, "Trans|Answer|Reject|Cancel"},
        {kCallHeld, kNetcast, {kCallRinging}, 23, "|Resume||Cancel"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Format("status %d, mode %d", row.status, row.mode));
        int ringing = 0;
        OpenFor(row.status, [&](CALL_DATA& call) {
            call.transfer_cid = row.trait == kTransfer ? 2 : 0;
            call.protocol = row.trait == kNetcast ? kProtocolNetcast : kProtocolSip;
            // The condition is evaluated first and raises id, so id - 1 is the call just listed.
            // For {held, ringing} call 2 gives 0, then call 3 rings and gives 4 - 1 = 3.
            for (int id = 2; const CallStatus other : row.others)
                ringing = List(id++, other).status == kCallRinging ? id - 1 : 0;
        });
        EXPECT_EQ(SoftKeys(), row.softKeys);
        Press({KEY_CODE_OK});
        // A generic lambda, because the hold screen and the others keep records of different types
        // that share these three fields.
        const auto check = [&](const auto& record) {
            EXPECT_EQ(std::tuple(record.nCallID, record.nIncomingCallID, record.nDisplayMode),
                      std::tuple(1, ringing, row.mode));
        };
        // The outgoing screen uses the talking screen's record too, so only the hold screen is
        // told apart.
        Screen() == DLG_ID_HOLD ? check(Context<HOLD_DLG_DATA_T>()) : check(Context<TALKING_DLG_DATA_T>());
    }
}

TEST_F(CallScreens, TalkingScreenShowsThePartyTheDurationAndWhoElseRings) {
    CopyText(List(1, kCallTalking).remote_displayname, "Ann");
    auto& screen = Open<WithTitle<CTalkingDlg>>(1);
    Advance(62s);
    // 62 s is 00:01:02; one second less is accepted because the display may not have been
    // refreshed yet.
    EXPECT_THAT(Shown(), testing::ContainsRegex("Ann/1001/00:01:0[12]/"));
    EXPECT_EQ(screen.Title(), "Talking");

    // This translation has a %n that the English text lacks, and printf would take it as an order
    // to write to memory. The line expected below is the English one.
    CLanguage::GetInstance()->AddLangText("incoming from %s", "%n%s");
    // The line about the second caller takes the place of the duration.
    List(2, kCallRinging);
    GetCallLogicInstance()->GetCallDataByID(1)->flags = kCallFlagNetworkConference;
    GetCallLogicInstance()->SetVoiceMode(kVoiceModeHeadset);
    Advance(1s);
    EXPECT_THAT(Shown(), HasSubstr("Ann/1001/incoming from 1002/"));
    EXPECT_EQ(screen.Title(), "Network Conference");
    EXPECT_EQ(screen.TitleIcon(), ICON_HEADSET);
    Press({KEY_CODE_HANDFREE});
    // The record still names the headset after the hands-free key has been pressed.
    EXPECT_EQ(Context<TALKING_DLG_DATA_T>().nVoiceMode, kVoiceModeHeadset);
}

TEST_F(CallScreens, SoftKeyTakesTheVolumeBarAwayBeforeItActs) {
    // The ringing second call gives the screen its call-waiting mode, to which it must return when
    // the bar goes.
    OpenFor(kCallDialing, [](CALL_DATA&) { List(2, kCallRinging); });
    Tell(MSG_INFO_SHOW_PROGRESS, 7, 20);
    Advance(2s);
    EXPECT_EQ(Press({KEY_CODE_VOL_UP}), "20");
    EXPECT_EQ(Context<TALKING_DLG_DATA_T>().nDisplayMode, kModeVolumeBar);
    // One press both removes the bar and sends 33, and the mode read next is call waiting again.
    EXPECT_EQ(Press({KEY_CODE_FUNC_3}), "33");
    EXPECT_EQ(Context<TALKING_DLG_DATA_T>().nDisplayMode, kModeCallWaiting);

    OpenFor(kCallRinging);
    Tell(MSG_INFO_SHOW_PROGRESS, 7, 20);
    EXPECT_EQ(Press({KEY_CODE_FUNC_1}), "") << "on this screen the first press does only that";
    EXPECT_EQ(Press({KEY_CODE_FUNC_1}), "32");
    Tell(MSG_INFO_SHOW_PROGRESS, 7, 20);
    // The bar outlasts the 2 s in the first half of this test but not these 4 s, so the press acts
    // at once.
    Advance(4s);
    EXPECT_EQ(Press({KEY_CODE_FUNC_1}), "32") << "the bar has gone by itself";
}

TEST_F(CallScreens, EndedCallLeavesItsNoticeForTwoSeconds) {
    const std::tuple<CallStatus, const char*, const char*> cases[] = {
        {kCallDialing, "", "18 29 30 35 0x50008 up29"},
        {kCallTalking, "0x50069", "18 29 30 35 39 0x50008 up29"},
        {kCallHeld, "0x50069", "18 29 30 35 0x50008 up29"},
    };
    for (const auto& [status, tone, keys] : cases) {
        OpenFor(status);
        // Neither message may end the screen: the first is about call 2, and the second comes
        // while call 1 is still listed.
        Tell(MSG_INFO_CALL_ENDED, 10, 2, "Another call");
        Tell(MSG_INFO_CALL_ENDED, 10, 1);
        EXPECT_FALSE(GetUIManage()->Top()->IsDummyDlg());

        // The call has to leave the list first; only then does the same message turn the screen
        // into its notice.
        Unlist(1);
        EXPECT_EQ(Tell(MSG_INFO_CALL_ENDED, 10, 1, "No response"), tone);
        // Hiding the message box must not remove the notice, which is still looked for further
        // down.
        Tell(MSG_INFO_HIDE_MSGBOX);
        EXPECT_EQ(PressEveryKey(), keys);
        // Nothing is sent for nine ticks, and the tenth asks to leave the screen; together they
        // make up the two seconds.
        EXPECT_EQ(After(9 * kTick), "");
        EXPECT_EQ(SoftKeys(), "|||Cancel");
        EXPECT_THAT(Shown(), HasSubstr("No response"));
        EXPECT_THAT(After(kTick), HasSubstr("0x50054"));
    }
}

TEST_F(CallScreens, BusyNoticeStartsTheFailureTone) {
    OpenFor(kCallDialing);
    EXPECT_EQ(Tell(MSG_INFO_SHOW_MSGBOX, 10, 0, "Busy Here"), "0x50069");
    EXPECT_EQ(Tell(MSG_INFO_SHOW_MSGBOX, 10, 0, "busy here"), "");
    // Without a text the message takes the notice away, and the caller shows again.
    Tell(MSG_INFO_SHOW_MSGBOX, 0);
    EXPECT_THAT(Shown(), HasSubstr("1001/1001/"));
}

TEST_F(CallScreens, ScreenWithoutACallAsksToBeLeft) {
    for (const CallStatus status : {kCallRinging, kCallDialing, kCallTalking, kCallHeld}) {
        OpenFor(status);
        Unlist(1);
        // A ringing screen sends one message more, ahead of the request to leave.
        EXPECT_EQ(After(1s), status == kCallRinging ? "0x5005f 0x50054" : "0x50054");
    }
}

TEST_F(CallScreens, OnlyARingingScreenFollowsANewCallId) {
    OpenFor(kCallRinging);
    Tell(MSG_INFO_CALL_CHANGED, 1, 7);
    EXPECT_EQ(GetUIManage()->GetCurCallID(), 7);
    OpenFor(kCallTalking);
    // The message names the old id and then the new one. A change from 7 to 1 does not concern the
    // screen of call 1, while a change from 1 to 7 makes the talking screen ask to be left.
    EXPECT_EQ(Tell(MSG_INFO_CALL_CHANGED, 7, 1), "");
    EXPECT_EQ(Tell(MSG_INFO_CALL_CHANGED, 1, 7), "0x50054");
}

TEST_F(CallScreens, SoftKeysByMeaningActOnlyWhereTheyMeanThat) {
    // Sends all five meanings and returns what came of them together.
    const auto all = [this] {
        for (const uint32_t msg : {MSG_SOFTKEY_TRANSFER, MSG_SOFTKEY_HOLD, MSG_SOFTKEY_RESUME, MSG_SOFTKEY_CONFERENCE})
            Receive(msg);
        return Tell(MSG_SOFTKEY_CANCEL);
    };
    // Hold and Resume both come out as 33, and only the one that fits the screen is sent, so the
    // talking screen turns five messages into four. With a second call ringing, only Cancel is
    // left.
    const std::tuple<CallStatus, CallStatus, const char*> cases[] = {
        {kCallTalking, kCallHeld, "32 33 34 35"}, {kCallTalking, kCallRinging, "35"},
        {kCallHeld, kCallHeld, "33 34 35"},       {kCallHeld, kCallRinging, "35"},
        {kCallDialing, kCallHeld, "35"},
    };
    for (const auto& row : cases) {
        OpenFor(std::get<0>(row), [&](CALL_DATA&) { List(2, std::get<1>(row)); });
        EXPECT_EQ(all(), std::get<2>(row));
    }
}

TEST_F(CallScreens, LineKeysAndTheForwardKeyDoAsConfigured) {
    ProgramLineKey(KEY_CODE_LINE_1, kKeyTypeAccount, "", "3");
    // Five characters are shown but four keys are sent: 1 goes out as 1, 0 as 10, # as 12, and
    // only one of the two letters has a key.
    ProgramLineKey(KEY_CODE_LINE_2, kKeyTypeDtmf, "10#aD");
    ProgramLineKey(KEY_CODE_LINE_3, kKeyTypeTransfer);
    OpenFor(kCallTalking);
    EXPECT_EQ(Press({40, 41, 42, KEY_CODE_FORWARD}), "40 1 10 12 157 39");
    // The line key was given "3", and accounts count from 0.
    EXPECT_EQ(Context<TALKING_DLG_DATA_T>().nAccountID, 2);
    EXPECT_THAT(Shown(), HasSubstr("10#aD"));
    OpenFor(kCallHeld);
    // On a held call the line key for digits sends nothing, and the forward key sends 27 until the
    // setting below turns it into a transfer, 32.
    EXPECT_EQ(Press({40, 41, 42, KEY_CODE_FORWARD}), "40 39 27");
    item::kForwardAsTransfer.Set(1);
    EXPECT_EQ(Press({KEY_CODE_FORWARD}), "32");
}

TEST_F(CallScreens, TypedDigitsShowForTenSecondsAndThenAHeldCallGetsItsScreen) {
    OpenFor(kCallTalking);
    Press({4, 2});
    Advance(9s);
    // A new digit starts the ten seconds again, so "42#" still shows 18 s after the first two.
    Press({KEY_CODE_POUND});
    // The call is held at once, but the screen changes only when the digits have had their time,
    // one second after the check below.
    GetCallLogicInstance()->GetCallDataByID(1)->status = kCallHeld;
    Advance(9s);
    EXPECT_THAT(Shown(), HasSubstr("42#"));
    Advance(1s);
    EXPECT_EQ(Screen(), DLG_ID_HOLD);
}

TEST_F(CallScreens, ResumeWaitsHalfASecondAfterTheHold) {
    OpenFor(kCallHeld);
    Advance(300ms);
    EXPECT_EQ(Press({KEY_CODE_FUNC_2}), "");
    // The refused press does not start the wait again: 300 ms and 200 ms make the half second.
    Advance(200ms);
    EXPECT_EQ(Press({KEY_CODE_FUNC_2}), "33");
}

/// A time sync, a management platform or the web server may set the clock at any moment.
TEST_F(CallScreens, DurationAndResumeDelayCountTheUptimeThoughTheClockIsSet) {
    for (const Duration step : {Duration(1h), Duration(-1h)}) {
        OpenFor(kCallHeld);
        Advance(100ms);
        // By the wall clock, a step forward would end the wait at once and a step back would
        // stretch it by an hour.
        StepClock(step);
        Advance(200ms);
        EXPECT_EQ(Press({KEY_CODE_FUNC_2}), "") << "300 ms after the hold, after a step of " << step / 1min << " min";
        Advance(200ms);
        EXPECT_EQ(Press({KEY_CODE_FUNC_2}), "33") << step / 1min;

        OpenFor(kCallTalking);
        Advance(30s);
        StepClock(step);
        // 30 s before the step and 32 s after it make 00:01:02 in either direction.
        Advance(32s);
        EXPECT_THAT(Shown(), testing::ContainsRegex("1001/00:01:0[12]/")) << step / 1min;
    }
}

TEST_F(CallScreens, HoldScreenShowsTheChargeInKnownCurrencies) {
    item::kAdviceOfChargeEnable[0].Set(1);
    OpenFor(kCallHeldByRemote, [](CALL_DATA& call) { call.aoc_info.currency = 1; });
    EXPECT_THAT(Shown(), testing::ContainsRegex("cost: 0.0 USD.Held"));
    // Neither value names a currency that the screen knows, so the line with the cost is left out
    // and the title follows the number directly.
    for (const int currency : {-1, 4}) {
        OpenFor(kCallHeld, [=](CALL_DATA& call) { call.aoc_info.currency = currency; });
        EXPECT_THAT(Shown(), HasSubstr("1001/Hold/"));
    }
}

TEST_F(CallScreens, RingingCallIsForwardedToATypedNumber) {
    OpenFor(kCallRinging, [](CALL_DATA& call) { CopyText(call.via, "gate"); });
    EXPECT_THAT(Shown(), HasSubstr("Name: 1001/Number: 1001/Via: gate/"));
    // Soft key 2 opens the entry. Soft key 4 sends nothing while no number has been typed.
    EXPECT_EQ(Press({KEY_CODE_FUNC_2, KEY_CODE_FUNC_4}), "");
    EXPECT_EQ(SoftKeys(), "Back|||");
    EXPECT_THAT(Shown(), HasSubstr("Forward to: number"));
    EXPECT_EQ(Press({9, KEY_CODE_CANCEL}), "") << "Cancel only closes the notice";
    EXPECT_EQ(SoftKeys(), "Back|123|Delete|OK");
    Tell(MSG_SOFTKEY_BACK);
    EXPECT_EQ(SoftKeys(), "Answer|Fwd|Silence|Reject");

    // Typing 1 and 9 and deleting gives "1", then 3 gives "13"; the cursor goes left of the 3, and
    // 2 makes it "123". The 9 typed before Back is gone. Soft key 2 now switches the kind of
    // input, and its label changes from 123 to 1aB.
    Press({KEY_CODE_FORWARD, 1, 9, KEY_CODE_FUNC_3, 3, KEY_CODE_LEFT, 2, KEY_CODE_FUNC_2});
    EXPECT_EQ(SoftKeys(), "Back|1aB|Delete|OK");
    Press({KEY_CODE_OK});
    const auto requests = sip.Requests(MSG_P2S_FORWARD);
    ASSERT_THAT(requests, SizeIs(1));
    EXPECT_EQ(requests[0].TextAt(0), "123");
}

TEST_F(CallScreens, RecalledCallCannotBeForwarded) {
    List(1, kCallRinging).history_type = kHistoryRecall;
    EXPECT_EQ(Open<WithTitle<CReceivingDlg>>(1).Title(), "Recall");
    // Soft key 2 does nothing here; the 32 comes from soft key 1, which answers.
    EXPECT_EQ(Press({KEY_CODE_FUNC_2, KEY_CODE_FUNC_1}), "32");
    EXPECT_EQ(Context<INCOMING_DLG_DATA_T>().nDisplayMode, kModeRecall);
}

TEST_F(CallScreens, RingtoneThatIsNotBeingDownloadedGivesWayToTheLocalOneOnce) {
    // The name is that of a ringtone to be fetched, but no download was started for it. A plain
    // file name, as in the second call, needs no replacement.
    OpenFor(kCallRinging, [](CALL_DATA& call) { CopyText(call.ringtone, "/tmp/remot_rt_http://host/a.wav"); });
    EXPECT_EQ(After(8s), "0x50074");
    // 0 stands for the local ringtone; a downloaded one is announced with 1.
    EXPECT_EQ(lastWParam, 0u);
    OpenFor(kCallRinging, [](CALL_DATA& call) { CopyText(call.ringtone, "Ring2.wav"); });
    EXPECT_EQ(After(8s), "");
}

/// A call that rings in with a ringtone on a web server.
class RemoteRingtone : public CallScreens {
protected:
    void Offer(HttpAnswer answer) {
        // The answer has to be ready before the call is offered, since the offer starts the
        // download.
        m_server.AnswerWith(std::move(answer));
        CALL_DATA call = sip.NewCall("201");
        CopyText(call.ringtone, m_server.Url("/bell.wav"));
        m_callId = sip.Offer(call);
        GetUIManage()->OpenHome();
        Open<CReceivingDlg_M41>(m_callId);
    }
    DownloadStatus Download() const {
        // The call control returns a plain number, which is the state of the download.
        return static_cast<DownloadStatus>(GetCallControl()->GetRemoteRingtoneValue(m_callId));
    }

private:
    HttpServer m_server;
    // 0 until Offer has been called; Download is of use only after that.
    int m_callId = 0;
};

TEST_F(RemoteRingtone, IsUsedOnceItHasBeenDownloaded) {
    Offer({.body = "RIFF....WAVEfmt "});
    // The transfer runs in real time, which the test's clock does not move, so its end is awaited.
    ASSERT_TRUE(Eventually([this] { return Download() == DownloadStatus::Done; }));
    EXPECT_EQ(After(1s), "0x50074");
    EXPECT_EQ(lastWParam, 1u);
    // The limit of six seconds passes in this time and must not bring in the local ringtone after
    // all.
    EXPECT_EQ(After(8s), "");
}

TEST_F(RemoteRingtone, GivesWayToTheLocalOneAfterSixSeconds) {
    Offer({.stall = true});
    EXPECT_EQ(After(5s), "");
    // The server does not answer, so the limit decides: nothing after five seconds, the local
    // ringtone after six, and no second message later.
    EXPECT_EQ(After(1s), "0x50074");
    EXPECT_EQ(lastWParam, 0u);
    EXPECT_EQ(After(8s), "");
}

TEST_F(CallScreens, RecordKeyStartsAndStopsRecordingAndTheIconFollowsTheServer) {
    // Makes the icon, a protected member of the dialog, readable by the test.
    struct Talking : CTalkingDlg {
        using CTalkingDlg::CTalkingDlg, CTalkingDlg::m_imgRecord;
    };
    ProgramLineKey(KEY_CODE_LINE_1, kKeyTypeRecord);
    List(1, kCallTalking);
    const CImg& icon = Open<Talking>(1).m_imgRecord;
    for (const bool records : {true, false}) {
        // Forgets the request of the round before, so that exactly one is counted.
        RestartTimeline();
        Press({KEY_CODE_LINE_1});
        const auto requests = sip.Requests(MSG_P2S_RECORD);
        ASSERT_THAT(requests, SizeIs(1));
        EXPECT_EQ(std::pair(requests[0].wParam, requests[0].lParam), std::pair(1u, uint32_t{records}));
        // The key alone must not change the icon: until the server answers, it still shows the
        // state before the press.
        EXPECT_NE(icon.IsWindowVisible(), records);
        sip.Send(MSG_S2P_CALL_RECORD_RESPONSE, 1, 200, "OK");
        EXPECT_EQ(icon.IsWindowVisible(), records);
    }
}

TEST_F(CallScreens, MaximumCallTimeSparesACallThatHasGone) {
    for (const CallStatus status : {kCallTalking, kCallHeld}) {
        Clear();
        List(1, status);
        List(2, kCallHeld);
        item::kMaxCallMinutes.Set(0);
        // The two calls return references to different types, which a conditional cannot join; the
        // casts to void allow it.
        status == kCallTalking ? void(Open<CTalkingDlg_M41>(1)) : void(Open<CHoldDlg_M41>(1));
        EXPECT_THAT(After(1400ms), HasSubstr("35")) << "0 does not mean unlimited";
        // Call 2 is still listed, so a screen that went on counting would still have something to
        // hang up.
        Unlist(1);
        EXPECT_EQ(After(3s), "");
    }
}

/// Soft key 1 is the push button. The outgoing screen's soft keys 2 and 3 post 34 and 33 although they are blank.
TEST_F(CallScreens, EachDoorPhoneScreenGivesItsSoftKeysTheirOwnMeaning) {
    const std::pair<CallStatus, const char*> cases[] = {
        {kCallRinging, "32 18"},
        {kCallDialing, "35 34 33 35"},
        {kCallTalking, "35 35"},
        {kCallHeld, "35"},
    };
    for (const auto& [status, keys] : cases) {
        Clear();
        List(1, status);
        // OpenFor would open the desk phone's screens, so the door phone's own are chosen here.
        if (status == kCallRinging)
            Open<CReceivingDlg_M41>(1);
        else if (status == kCallDialing)
            Open<CSendingDlg_M41>(1);
        else if (status == kCallTalking)
            Open<CTalkingDlg_M41>(1);
        else
            Open<CHoldDlg_M41>(1);
        EXPECT_EQ(Press({KEY_CODE_FUNC_1, KEY_CODE_FUNC_2, KEY_CODE_FUNC_3, KEY_CODE_FUNC_4}), keys) << status;
    }
}

/// The door phone's own screens, with the real handlers behind them.
class DoorPhoneScreens : public CallStation {
protected:
    /// By the push button; a held call has the hold screen.
    int AnswerCallFrom201(bool held) {
        const int call = sip.CallFrom("201");
        PressKey(KEY_CODE_FUNC_1);
        // The press only accepts the call; it is talking once the SIP side has established it.
        sip.Establish(call);
        if (held) {
            GetCallLogicInstance()->Hold(call);
            GetUIManage()->OpenHold(call);
        }
        return call;
    }
};

TEST_F(DoorPhoneScreens, OnePressAnswersAndTheNextHangsUp) {
    const int call = sip.CallFrom("201");
    EXPECT_EQ(Screen(), DLG_ID_RECEIVING);
    PressKey(KEY_CODE_FUNC_1);
    sip.Establish(call);
    EXPECT_EQ(Screen(), DLG_ID_TALKING);
    PressKey(KEY_CODE_FUNC_1);
    // The hang-up of the call itself is followed by one for all calls.
    EXPECT_THAT(sip.HungUp(), ElementsAre(call, kAllCalls));
    // Long enough for the notice of the ended call to pass.
    Advance(3s);
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
    EXPECT_TRUE(IsIdle());
}

TEST_F(DoorPhoneScreens, PushButtonCanBeKeptFromHangingUp) {
    item::kPushButtonHangsUp.Set(0);
    const int call = sip.CallFrom("201");
    PressKey(KEY_CODE_FUNC_1);
    sip.Establish(call);
    for (const int key : {KEY_CODE_FUNC_1, KEY_CODE_FUNC_2, KEY_CODE_FUNC_3})
        PressKey(key);
    EXPECT_EQ(StatusOf(call), kCallTalking);
    // The setting concerns only the button; the message that means Cancel still ends the call.
    Receive(MSG_SOFTKEY_CANCEL);
    EXPECT_THAT(sip.HungUp(), ElementsAre(call, kAllCalls));
}

TEST_F(DoorPhoneScreens, SoftKey4RejectsWithoutALabel) {
    const int call = sip.CallFrom("201");
    PressKey(KEY_CODE_FUNC_4);
    EXPECT_EQ(StatusOf(call), kCallNone);
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
}

TEST_F(DoorPhoneScreens, HangUpAfterAnOpenedDoorEndsThatCallAndNotTheNext) {
    Set(item::kHangUpAfterOpenDelay, 8);
    Announce();
    // Answers a call and opens the door by DTMF one second later. The delay of 8 s starts at that
    // command.
    const auto callThatOpensTheDoor = [this] {
        const int call = sip.CallFrom("201");
        PressKey(KEY_CODE_FUNC_1);
        sip.Establish(call);
        Advance(1s);
        Command("dtmf 0");
        return call;
    };
    const int first = callThatOpensTheDoor();
    // 7 s after the command the call goes on, and after 9 s it has ended.
    Advance(7s);
    EXPECT_EQ(StatusOf(first), kCallTalking);
    Advance(2s);
    EXPECT_EQ(StatusOf(first), kCallNone);

    // This call ends before its delay does. The next one comes in at 3 s and is looked at 11 s
    // after the command, so a delay left running would have hit it at 8 s.
    sip.Finish(callThatOpensTheDoor());
    Advance(3s);
    const int next = sip.CallFrom("202");
    Advance(8s);
    EXPECT_NE(StatusOf(next), kCallNone);
}

TEST_F(DoorPhoneScreens, MaximumCallTimeEndsATalkingAndAHeldCall) {
    item::kMaxCallMinutes.Set(1);
    for (const bool held : {false, true}) {
        RestartTimeline();
        const int call = AnswerCallFrom201(held);
        // At exactly one minute nothing has been hung up yet; the 4 s that follow leave room for
        // the check and for the return to the idle screen.
        Advance(60s);
        EXPECT_THAT(sip.HungUp(), IsEmpty());
        Advance(4s);
        EXPECT_THAT(sip.HungUp(), ElementsAre(call, kAllCalls));
        EXPECT_EQ(Screen(), DLG_ID_IDLE);
    }
}

/// A time sync, a management platform or the web server may set the clock in the middle of a call.
TEST_F(DoorPhoneScreens, MaximumCallTimeCountsTheUptimeThoughTheClockIsSet) {
    item::kMaxCallMinutes.Set(1);
    // A step forward, a step back, and one of each in the same call, which cancel out on the
    // clock.
    const std::vector<Duration> stepsOfEachCall[] = {{30min}, {-1h}, {1h, -1h}};
    for (const bool held : {false, true}) {
        for (const std::vector<Duration>& steps : stepsOfEachCall) {
            RestartTimeline();
            const int call = AnswerCallFrom201(held);
            for (const Duration step : steps) {
                Advance(10s);
                StepClock(step);
            }
            // Fills up to 60 s of uptime whatever the number of steps: with two, 20 s have gone by
            // and 40 s are left.
            Advance(60s - 10s * std::ssize(steps));
            EXPECT_THAT(sip.HungUp(), IsEmpty()) << "held " << held << ", first step " << steps[0] / 1min << " min";
            Advance(4s);
            EXPECT_THAT(sip.HungUp(), ElementsAre(call, kAllCalls))
                << "held " << held << ", first step " << steps[0] / 1min;
            EXPECT_EQ(Screen(), DLG_ID_IDLE);
        }
    }
}

}  // namespace
