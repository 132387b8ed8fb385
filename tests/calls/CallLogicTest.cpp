#include "calls/CallLogic.h"

#include <atomic>
#include <functional>
#include <mutex>

#include "calls/CallRecord.h"
#include "calls/CallTimerIds.h"
#include "calls/TransLogic.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Phone.h"
#include "common/items/Status.h"
#include "common/messages/CallNotices.h"
#include "common/messages/SipRequests.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/config/CallLog.h"
#include "platform/config/DialRules.h"
#include "platform/config/Items.h"
#include "platform/config/Store.h"
#include "support/Platform.h"

namespace {

using Lines = std::vector<std::string>;

using Notice = std::pair<uint32_t, uint32_t>;

/// Some come from the call log's writer.
struct {
    std::mutex mutex;
    std::vector<Notice> notices;
} theNotices;

std::vector<Notice> Notices() {
    const std::lock_guard lock(theNotices.mutex);
    return theNotices.notices;
}

void ClearNotices() {
    const std::lock_guard lock(theNotices.mutex);
    theNotices.notices.clear();
}

/// Call logic by itself: the test plays call control.
class CallLogic : public Platform {
protected:
    CallLogic() {
        logic.Init([](uint32_t msg, uint32_t wParam, uint32_t, void*, int) {
            const std::lock_guard lock(theNotices.mutex);
            theNotices.notices.emplace_back(msg, wParam);
            return 0;
        });
    }
    ~CallLogic() override { ClearNotices(); }

    void List(CALL_DATA call) {
        logic.Incoming(call);
        RestartTimeline();
    }

    /// What went to a line since the last look, as "id wParam lParam".
    Lines ToLine(int line) {
        Lines sent;
        for (const SentMessage& message : Sent(peer::kFirstSipLine + line))
            sent.push_back(Format("%x %d %u", message.id, static_cast<int>(message.wParam), message.lParam));
        RestartTimeline();
        return sent;
    }

    void PassSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            Advance(1s);
            logic.OnTimer(TIMER_ID_CALL_CHECKS);
        }
    }

    static ptrdiff_t NoticeCount(uint32_t msg) { return std::ranges::count(Notices(), msg, &Notice::first); }
    static void Register(int account) { item::kRegistrationState[account].Set(kAccountRegistered); }

    CCallLogic& logic = *GetCallLogicInstance();
};

TEST_F(CallLogic, SubscriptionsGoOnlyToTheLinesOfSipAccounts) {
    EXPECT_EQ(logic.RegSubscribe(1), 0);
    EXPECT_EQ(logic.MWISubscribe(2), 0);
    for (const int line : {-1, kAccountCount, kDirectIpAccount})
        EXPECT_EQ(std::pair(logic.RegSubscribe(line), logic.MWISubscribe(line)), std::pair(-1, -1)) << line;
    EXPECT_EQ(Sent(peer::kFirstSipLine + 1, MSG_P2S_REG_SUBSCRIBE).size(), 1U);
    EXPECT_EQ(Sent(peer::kFirstSipLine + 2, MSG_P2S_MWI_SUBSCRIBE).size(), 1U);
    EXPECT_TRUE(Sent(peer::kFirstSipLine + kDirectIpAccount).empty());
}

TEST_F(CallLogic, LocalIdsWrapBeforeAMillion) {
    EXPECT_EQ(logic.GetRandomCallID(), 200002);
    while (logic.GetRandomCallID() != 999999) {
    }
    EXPECT_EQ(logic.GetRandomCallID(), 200001);
}

// Calls that have lasted while the ids went round keep theirs: a new call, conference or music on hold gets none of
// them, since a report or a key for the one would end or hand over the other.
TEST_F(CallLogic, ANewIdIsNoneThatACallStillUses) {
    List({.cid = 200002, .status = kCallTalking});
    List({.cid = 7, .status = kCallHeld, .conf_id = 200003, .music_cid = 200004});
    List({.cid = 200005, .status = kCallRinging});
    logic.MoveCallFromCallListToWaitList(200005);
    EXPECT_EQ(logic.NewCallId(), 200006);
    while (logic.GetRandomCallID() != 999999) {
    }
    EXPECT_EQ(logic.NewCallId(), 200001);
    EXPECT_EQ(logic.NewCallId(), 200006);
}

TEST_F(CallLogic, AConferenceCountsAsOneCallAndIsSteppedOver) {
    List({.cid = 1, .status = kCallTalking, .conf_id = 9});
    List({.cid = 2, .status = kCallTalking, .conf_id = 9});
    EXPECT_EQ(logic.GetNextCall(1), nullptr);
    List({.cid = 3, .status = kCallHeld});
    List({.cid = 4, .protocol = kProtocolNetcast, .priority = 1});
    EXPECT_EQ(logic.GetCallCount(), 3);
    EXPECT_EQ(logic.GetCallDataByID(3)->position, 2);
    EXPECT_EQ(logic.GetNextCall(1)->cid, 3);
    EXPECT_EQ(logic.GetPrevCall(2)->cid, 4);
    EXPECT_EQ(logic.GetNextCall(77)->cid, 4) << "the most important call";

    logic.MoveCallFromCallListToWaitList(3);
    logic.MoveCallFromCallListToWaitList(4);
    logic.MoveHPCallFromWaitListToCallList(true);
    EXPECT_TRUE(logic.IsCallIDUsing(4) && logic.GetCallDataByIdInWaitCallList(3));
}

TEST_F(CallLogic, ACallMakesThePhoneBusyUntilTheLastOneEnds) {
    logic.MakeCall({.callId = 5, .account = kDirectIpAccount, .number = "192.0.2.7", .displayName = "Flat 7"});
    logic.MakeCall({.callId = 6, .account = 1, .number = "*72", .flags = 0});
    const auto request = Sent(peer::kFirstSipLine + kDirectIpAccount, MSG_P2S_MAKE_CALL).at(0);
    EXPECT_EQ(std::tuple(request.data.size(), request.TextAt(8), request.TextAt(72)),
              std::tuple(136u, "192.0.2.7", "Flat 7"));
    EXPECT_THAT(ToLine(1), ElementsAre("90001 6 0"));
    List({.cid = 7, .account = 2, .status = kCallRinging, .history_type = kHistoryMissed});

    logic.HangUp(6);
    logic.HangUp(5, 486);
    EXPECT_THAT(ToLine(kDirectIpAccount), ElementsAre("90002 5 486"));
    EXPECT_EQ(item::kPhoneState.Get(), kPhoneInCall);
    logic.HangUp(kAllCalls);
    EXPECT_THAT(ToLine(0), ElementsAre("90002 -1 0"));
    EXPECT_EQ(item::kPhoneState.Get(), kPhoneIdle);
    EXPECT_EQ(logic.GetMissedCall(), 1);
    EXPECT_EQ(NoticeCount(MSG_C2P_ACTION_URL), 2);
    EXPECT_TRUE(Eventually([] { return NoticeCount(MSG_C2P_ADD_HISTORY) == 2; })) << "once the entries are written";
}

/// A screen that shows the call log reads it again on the notice, on the loop: by then the entry is there, and the
/// loop does not wait for it to be written.
TEST_F(CallLogic, TheCallLogTellsOfAnEntryOnceItHoldsIt) {
    static std::atomic<int> entriesWhenTold = -1;
    logic.Init([](uint32_t msg, uint32_t, uint32_t, void*, int) {
        HISTORY_SUMMARY_GET summary;
        if (msg == MSG_C2P_ADD_HISTORY && cfg_get_history_summary_set(summary) == 0)
            entriesWhenTold = static_cast<int>(summary.entries.size());
        return 0;
    });
    logic.MakeCall({.callId = 5, .account = kDirectIpAccount, .number = "192.0.2.7", .displayName = "Flat 7"});
    logic.HangUp(5);
    ASSERT_TRUE(Eventually([] { return entriesWhenTold != -1; }));
    EXPECT_EQ(entriesWhenTold, 1);
}

TEST_F(CallLogic, AForwardedCallLeavesOnItsOwnLine) {
    List({.cid = 1, .account = 2, .status = kCallRinging, .history_type = kHistoryMissed});
    logic.Forward(7, "200", true);
    logic.Forward(1, "200", true);
    EXPECT_THAT(ToLine(2), ElementsAre("90007 1 0"));
    EXPECT_EQ(std::pair(logic.GetForwardedCall(), logic.GetMissedCall()), std::pair(1, 0));
}

TEST_F(CallLogic, MusicOnHoldIsStartedOnceAndEndsWithItsCall) {
    item::kMusicOnHoldEnable[1].Set(1);
    item::kMusicOnHoldServer[1].Set("sip:music");
    List({.cid = 1, .account = 1, .status = kCallTalking});
    logic.Hold(1);
    logic.Hold(1);
    logic.Resume(1, kCallTalking);
    logic.Hold(1);
    logic.HangUp(1);
    EXPECT_THAT(ToLine(1),
                ElementsAre("90016 1 200002", "90017 1 200002", "90016 1 200003", "90002 1 0", "90002 200003 0"));
}

TEST_F(CallLogic, WhenAMemberLeavesTheOtherTalksOnAlone) {
    List({.cid = 1, .status = kCallHeld});
    List({.cid = 2, .status = kCallTalking});
    logic.StartConf();
    EXPECT_THAT(ToLine(0), ElementsAre("90004 1 0"));
    EXPECT_TRUE(audio::Snapshot().inConference);
    logic.HangUp(2);
    EXPECT_FALSE(audio::Snapshot().inConference || logic.IsExistConference());
    EXPECT_THAT(audio::Snapshot().talkingCalls, ElementsAre(1));
}

TEST_F(CallLogic, DigitsGoOutAsTheCallWants) {
    for (const auto& [type, bySip, byAudio] : {std::tuple{0, 0u, 1u}, {3, 1u, 0u}, {4, 1u, 1u}, {5, 1u, 1u}}) {
        List({.cid = 1, .status = kCallTalking, .dtmf_type = type});
        logic.SendDtmf(1, 7);
        EXPECT_THAT(AudioCalls(), SizeIs(byAudio)) << type;
        EXPECT_THAT(ToLine(0), SizeIs(bySip)) << type;
        logic.ResetAllCall();
    }
}

TEST_F(CallLogic, AReportCannotTakeACallOffHoldOrWipeItsName) {
    List({.cid = 1,
          .status = kCallHeld,
          .remote_username = "7",
          .remote_displayname = "Ann",
          .voice_params = {.intercom = 1}});
    logic.UpdateTrying({.cid = 1, .status = kCallDialing});
    logic.UpdateEstablished(
        {.cid = 1, .status = kCallTalking, .remote_username = "7", .voice_params = {.remote_port = 4000}});
    const CALL_DATA& call = *logic.GetCallDataByID(1);
    EXPECT_EQ(std::tuple(call.status, call.voice_params.intercom, call.voice_params.remote_port),
              std::tuple(kCallHeld, 1, 4000));
    EXPECT_STREQ(call.remote_displayname, "Ann");
    logic.UpdateEstablished({.cid = 1, .status = kCallTalking, .remote_username = "8"});
    EXPECT_STREQ(call.remote_displayname, "") << "another party must not keep the old one's name";
}

TEST_F(CallLogic, ARingingCallTimesOutButAPagingCallDoesNot) {
    item::kDialInTimeout.Set(30);
    List({.cid = 1, .protocol = kProtocolNetcast});
    List({.cid = 2, .account = 2, .status = kCallRinging, .history_type = kHistoryMissed});
    PassSeconds(29);
    EXPECT_THAT(ToLine(2), IsEmpty());
    PassSeconds(3);
    EXPECT_THAT(ToLine(2), ElementsAre("90002 2 487"));
    EXPECT_EQ(logic.GetCallCount() + logic.GetMissedCall(), 2);
}

TEST_F(CallLogic, AFloodOfRingingCallsEndsAllAtOnceWhenItIsDue) {
    constexpr int kCalls = 1000;
    const auto forwardUnanswered = [] {
        IntItem{section::kForward, item::kNoAnswerForward.wholePhone[0], {.badText = kDecidesNoDoor}}.Set(1);
        TextItem{section::kForward, item::kNoAnswerForward.wholePhone[1]}.Set("201");
        item::kNoAnswerTimeout.Set(30);
    };
    const struct {
        const char* end;
        std::function<void()> setUp;
        uint32_t request;
    } ends[] = {
        {"given up at the dial-in time-out", [] { item::kDialInTimeout.Set(30); }, MSG_P2S_HANG_UP},
        {"forwarded when nobody answers", forwardUnanswered, MSG_P2S_FORWARD},
    };
    for (const auto& [end, setUp, request] : ends) {
        SCOPED_TRACE(end);
        setUp();
        for (int callId = 1; callId <= kCalls; ++callId)
            List({.cid = callId, .account = 2, .status = kCallRinging});
        PassSeconds(31);
        EXPECT_EQ(logic.GetCallCount(), 0);
        EXPECT_EQ(item::kPhoneState.Get(), kPhoneIdle);
        EXPECT_EQ(std::ranges::count(Sent(peer::kFirstSipLine + 2), request, &SentMessage::id), kCalls);
    }
}

TEST_F(CallLogic, RemindersComeOnceAndOnTimeThoughTheClockIsSet) {
    PassSeconds(400);
    EXPECT_EQ(NoticeCount(MSG_C2P_DIAL_BACK) + NoticeCount(MSG_C2P_BACK_TO_IDLE), 2);
    for (const Duration step : {Duration(std::chrono::years(4)), Duration(-1h)}) {
        const ptrdiff_t before = NoticeCount(MSG_C2P_DIAL_BACK);
        logic.UpdateDlgBack();
        PassSeconds(1);
        StepClock(step);
        PassSeconds(29);
        EXPECT_EQ(NoticeCount(MSG_C2P_DIAL_BACK), before);
        PassSeconds(1);
        EXPECT_EQ(NoticeCount(MSG_C2P_DIAL_BACK), before + 1);
    }
}

TEST_F(CallLogic, ABackToIdleNoticeThatAStallMadeLateIsDroppedAndSaidSo) {
    logic.UpdateDlgBack();
    PassSeconds(1);
    Skip(700s);
    PassSeconds(1);
    EXPECT_EQ(NoticeCount(MSG_C2P_BACK_TO_IDLE), 0);
    EXPECT_THAT(LogLines("CheckBackToIdle"), ElementsAre(HasSubstr("the checks stalled; 702 s since the call")));
    PassSeconds(301);
    EXPECT_EQ(NoticeCount(MSG_C2P_BACK_TO_IDLE), 1);
}

TEST_F(CallLogic, CallTimersCountTheUptimeThoughTheClockIsSet) {
    item::kDialOutTimeout.Set(5);
    item::kDialInTimeout.Set(30);
    struct Timer {
        const char* name;
        std::function<void()> start;
        int seconds;
        const char* end;  ///< On line 2.
    };
    const Timer timers[] = {
        {"dial-out", [&] { logic.MakeCall({.callId = 1, .account = 2, .number = "200"}); }, 5, "90002 1 487"},
        {"dial-in", [&] { List({.cid = 1, .account = 2, .status = kCallRinging}); }, 30, "90002 1 487"},
        {"transferred",
         [] {
             const CALL_DATA call{.cid = 1, .account = 2};
             CTransLogic::GetInstance()->AddToTransCallList(&call);
         },
         120, "90002 1 0"},
    };
    for (const Timer& timer : timers) {
        for (const Duration step : {Duration(1h), Duration(-1h)}) {
            timer.start();
            PassSeconds(1);
            ToLine(2);
            StepClock(step);
            PassSeconds(timer.seconds - 2);
            EXPECT_THAT(ToLine(2), IsEmpty()) << timer.name << " after a step of " << step / 1min << " min";
            PassSeconds(1);
            EXPECT_THAT(ToLine(2), ElementsAre(timer.end)) << timer.name << " after a step of " << step / 1min;
            logic.ResetAllCall();
        }
    }
}

TEST_F(CallLogic, TheResetKeyMustBeHeldForFiveSecondsAtOneGo) {
    using enum CCallLogic::ResetOutcome;
    const auto holdFor = [this](int seconds) {
        for (int i = 0; i < seconds; ++i)
            logic.OnTimer(TIMER_ID_RESET_KEY_HELD);
        const CCallLogic::ResetOutcome outcome = logic.ResetToFactory();
        EXPECT_EQ(Notices().back(), (Notice(MSG_C2P_KILL_TIMER, TIMER_ID_RESET_KEY_HELD)));
        ClearNotices();
        return outcome;
    };
    item::kRejectCode.Set(603);
    EXPECT_EQ(holdFor(4), HeldTooBriefly);
    EXPECT_EQ(holdFor(4), HeldTooBriefly);
    EXPECT_EQ(item::kRejectCode.Get(), 603);
    EXPECT_EQ(holdFor(5), Erased);
    EXPECT_EQ(item::kRejectCode.Get(), 0);
}

TEST_F(CallLogic, VolumesAreShiftedAndHeldWithinTheDevicesRange) {
    logic.SetVoiceMode(kVoiceModeByHook);
    item::kHandsFreeVolumeOffsets[0].Set(30);
    item::kRingVolumeOffset.Set(1);
    RestartTimeline();
    EXPECT_EQ(logic.SetTalkVolume(15), 15);
    EXPECT_EQ(logic.SetToneVolume(99), 8);
    logic.SetRingVolume(1, false);
    logic.SetRingVolume(0, true);
    EXPECT_THAT(AudioCalls(), ElementsAre("set_volume 35", "set_volume 19", "set_volume 0"));
    EXPECT_EQ(std::pair(logic.GetTalkVolume(), logic.GetRingVolume()), std::pair(15, 0));
    logic.SetVoiceMode(kVoiceModeReset);
    EXPECT_EQ(logic.GetTalkVolume(), 8);
}

TEST_F(CallLogic, TheBacklightTimesOutUnlessACallIsUp) {
    logic.UpdateBklight(true);
    PassSeconds(14);
    EXPECT_TRUE(logic.GetBklightFlag());
    PassSeconds(1);
    EXPECT_FALSE(logic.GetBklightFlag());
    List({.cid = 1, .status = kCallTalking});
    PassSeconds(20);
    EXPECT_TRUE(logic.GetBklightFlag());
    item::kBacklightTime.Set(-1);
    PassSeconds(1);
    EXPECT_THAT(PinTimeline(board::Part::Backlight), ElementsAre(LevelChange{21s, 0}));
}

TEST_F(CallLogic, TheBacklightGoesOutAfterATimeOutOfMoreThanTwoMinutes) {
    for (const int timeout : {120, 121, 600}) {
        item::kBacklightTime.Set(timeout);
        logic.UpdateBklight(true);
        PassSeconds(timeout - 1);
        EXPECT_TRUE(logic.GetBklightFlag()) << timeout;
        PassSeconds(1);
        EXPECT_FALSE(logic.GetBklightFlag()) << timeout;
    }
}

TEST_F(CallLogic, ATimeOutOfNoSecondsKeepsTheBacklightOnAndSetsItsLevelOnce) {
    item::kBacklightTime.Set(0);
    logic.UpdateBklight(true);
    PassSeconds(3600);
    logic.UpdateBklight(true);
    EXPECT_TRUE(logic.GetBklightFlag());
    item::kBacklightLevel.Set(7);
    PassSeconds(1);
    EXPECT_THAT(PinTimeline(board::Part::Backlight), ElementsAre(LevelChange{0s, 4}, LevelChange{3601s, 7}));
}

TEST_F(CallLogic, TheBacklightGoesOutOnTimeThoughTheClockIsSet) {
    for (const Duration step : {Duration(1h), Duration(-1h)}) {
        logic.UpdateBklight(true);
        PassSeconds(5);
        StepClock(step);
        PassSeconds(9);
        EXPECT_TRUE(logic.GetBklightFlag()) << "14 s after a step of " << step / 1min << " min";
        PassSeconds(1);
        EXPECT_FALSE(logic.GetBklightFlag()) << "15 s after a step of " << step / 1min << " min";
    }
}

TEST_F(CallLogic, OnlyRegisteredAccountsAreChosen) {
    EXPECT_EQ(logic.GetValidAccountID(5), -1);
    Register(1);
    Register(2);
    item::kAccountServer[2].Set("pbx");
    EXPECT_EQ(logic.GetValidAccountID(0), -1);
    EXPECT_EQ(logic.GetValidAccountID(5), 1);
    EXPECT_EQ(logic.GetValidAccountID(-1, "", "pbx", 5060), 2);
    EXPECT_EQ(logic.GetValidAccountID(-1, "nobody", "pbx", 5060), 1);
    logic.SetDefAccountID(2);
    EXPECT_EQ(logic.GetValidAccountID(-1), 2);
}

TEST_F(CallLogic, NumbersAreRewrittenByRuleOrElseGetTheAreaCode) {
    cfg_add_dialreplace_data({.nLine = 2, .szPattern = "9xxx", .szReplacement = "other line"});
    cfg_add_dialreplace_data({.szPattern = "9xxx", .szReplacement = "00x#x"});
    item::kAreaCode.Set("030");
    item::kAreaCodeMinLength.Set(4);
    item::kAreaCodeMaxLength.Set(5);
    for (const auto& [dialled, sent] : {std::pair{"9123", "001#2"}, {"91234", "03091234"}, {"912", "912"}})
        EXPECT_EQ(logic.ProcessDialRule(0, dialled), sent);

    std::string address = " 192*168*1*10 ", number = "192*168*1";
    EXPECT_TRUE(logic.IsIPAddrFormat(address) && !logic.IsIPAddrFormat(number));
    EXPECT_EQ(address + ' ' + number, "192.168.1.10 192*168*1");
}

TEST_F(CallLogic, ForwardingComesBackAsItWasRemembered) {
    const IntItem always{section::kForward, 1, {.badText = kDecidesNoDoor}},
        busy{section::kForward, 16, {.badText = kDecidesNoDoor}};
    const TextItem alwaysTarget{section::kForward, 2}, busyTarget{section::kForward, 17};
    always.Set(1);
    busy.Set(1);
    EXPECT_FALSE(logic.GetFwdMode());
    alwaysTarget.Set("100");
    busyTarget.Set("101");
    EXPECT_TRUE(logic.GetFwdMode());
    logic.SetFwdLastMode();
    logic.SetFwdMode(false);
    EXPECT_FALSE(logic.GetFwdMode());
    alwaysTarget.Set("");
    logic.SetFwdMode(true);
    EXPECT_EQ(std::pair(always.Get(), busy.Get()), std::pair(0, 1));
    item::kForwardPerAccount.Set(1);
    EXPECT_FALSE(logic.GetFwdMode());
}

TEST_F(CallLogic, ForwardingThatTheStoreRefusesStaysAsItWas) {
    const IntItem always{section::kForward, 1, {.badText = kDecidesNoDoor}};
    const TextItem alwaysTarget{section::kForward, 2};
    always.Set(1);
    alwaysTarget.Set("100");
    logic.SetFwdLastMode();
    const auto run = [](const char* sql) {
        ASSERT_EQ(ConfigStore().Write([&](Database& db) { db.RunScript(sql); }), 0);
    };
    run("CREATE TRIGGER full BEFORE UPDATE ON items BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    EXPECT_FALSE(logic.SetFwdMode(false));
    EXPECT_TRUE(logic.GetFwdMode());
    run("DROP TRIGGER full");
    cfg_save(section::kForward);
    PowerCycle();
    EXPECT_EQ(always.Get(), 1) << "the refused switch was stored by a later save";
}

TEST_F(CallLogic, TheInboxIsBoundedAndKeepsCountOfWhatIsUnread) {
    for (int i = 0; i <= kMaxMessagesInBox; ++i)
        logic.RecvSMS({.from = "7", .text = "hello", .port = i});
    SMS_DETAIL_T newest = logic.GetInboxList().at(0);
    EXPECT_EQ(logic.GetInboxList().back().serv_port, 1);
    EXPECT_STREQ(newest.time, "12:00:00");
    newest.unread = 0;
    EXPECT_EQ(logic.SetSentSMS(newest), -1);
    EXPECT_EQ(logic.SetInSMS(newest) + logic.AddDraftSMS(newest), 0);
    EXPECT_EQ(logic.GetUnreadSms(), kMaxMessagesInBox - 1);
    logic.DelInSMS(kAllMessages);
    EXPECT_EQ(logic.GetUnreadSms(), 0);
    EXPECT_THAT(logic.GetDraftboxList(), SizeIs(1));
}

TEST_F(CallLogic, VoiceMailIsAnnouncedWhenItIsNewAndForgottenWithTheRegistration) {
    const SIP_MWI_T report{.counters = {{2}}, .notify = 1};
    EXPECT_EQ(logic.RecvMWI(1, report), -1);
    Register(1);
    EXPECT_EQ(logic.RecvMWI(1, report), 1);
    EXPECT_EQ(logic.RecvMWI(1, report), -1);
    logic.ResetMwi(kDirectIpAccount);
    EXPECT_TRUE(logic.UpdateVoiceMsg());
    item::kRegistrationState[1].Set(kAccountRegistering);
    EXPECT_FALSE(logic.UpdateVoiceMsg());
}

TEST_F(CallLogic, TransferredCallsAreEndedAfterTwoMinutesOneAtATime) {
    for (const int callId : {1, 2, 2}) {
        const CALL_DATA call{.cid = callId};
        CTransLogic::GetInstance()->AddToTransCallList(&call);
    }
    PassSeconds(120);
    EXPECT_THAT(ToLine(0), ElementsAre("90002 1 0"));
    PassSeconds(5);
    EXPECT_THAT(ToLine(0), ElementsAre("90002 2 0"));
}

TEST_F(CallLogic, RecordingChangesOnlyWithTheServersConsent) {
    List({.cid = 1, .status = kCallTalking});
    for (const auto& [status, state] : {std::pair{486, 0}, {200, 1}, {200, 0}}) {
        CCallRecord::ProcessRecordBySIPInfo(1);
        EXPECT_EQ(CCallRecord::ProcessSIPResponseMessage(1, status, ""), state);
    }
    EXPECT_THAT(ToLine(0), ElementsAre("90019 1 1", "90019 1 1", "90019 1 0"));
    logic.Hold(1);
    EXPECT_EQ(CCallRecord::ProcessRecordBySIPInfo(1), -1);
}

}  // namespace
