#include "HandlerStation.h"
#include "callfeatures/Sample.h"
#include "callfeatures/Talking.h"
#include "calls/CallLogic.h"
#include "common/items/Account.h"
#include "common/items/ActionUrls.h"
#include "common/items/CallFeatures.h"
#include "common/items/CallStates.h"
#include "common/items/Provisioning.h"
#include "common/messages/SipRequests.h"
#include "common/records/Dial.h"
#include "platform/config/CallLog.h"
#include "settings/AutopSetting.h"

namespace {

using testing::Contains;

/// One key in one situation. Calls are written one letter each, and have the ids 1, 2 and so on: d dialling,
/// r ringing in, R a recall, t talking, h held, o held by the other party, and "-" for one that has ended.
struct Case {
    std::string calls;
    CallScreenMode mode;
    uint32_t key;
    std::string requests;
    std::string callsAfter;
    int voiceMode = kVoiceModeHandset;
};

class CallStates : public HandlerStation {
protected:
    void BeforeBoot() override { item::kActionUrlEnable.Set(1); }

    static CCallLogic& Logic() { return *GetCallLogicInstance(); }
    static CALL_DATA& Call(int id) { return *Logic().GetCallDataByID(id); }

    /// Each call is on the line key of its number.
    void Given(std::string_view calls, int voiceMode = kVoiceModeHandset) {
        Logic().ResetAllCall();
        GetUIManage()->OpenHome();
        for (int id = 1; const char letter : calls) {
            const int status = letter == 'R' ? kCallRinging : static_cast<int>(kLetters.find(letter));
            Logic()
                .Calls()
                .Append({.cid = id,
                         .status = status,
                         .key = static_cast<int>(KEY_CODE_LINE_1) + id - 1,
                         .history_type = letter == 'R' ? kHistoryRecall : kHistoryReceived,
                         .dtmf_type = kDtmfInfo})
                .MarkStart();
            ++id;
        }
        m_callCount = static_cast<int>(calls.size());
        Logic().SetVoiceMode(voiceMode);
        Settle();
        RestartTimeline();
    }

    std::string Calls() const {
        std::string letters;
        for (int id = 1; id <= m_callCount; ++id)
            letters += kLetters[StatusOf(id)];
        return letters;
    }

    /// What the first account's process was asked to do with single calls.
    std::string Requests() const {
        std::string all;
        for (const SentMessage& message : Sent(peer::kFirstSipLine)) {
            if (const std::string request = Describe(message); !request.empty())
                all += (all.empty() ? "" : ", ") + request;
        }
        return all;
    }

    /// The screen shows call 1, and call 2 is the one that waits, or that call 1 was made to transfer.
    void Check(DialogId screen, std::initializer_list<Case> cases) {
        for (const Case& row : cases) {
            SCOPED_TRACE(Format("calls %s, mode %d, key %u", row.calls.c_str(), row.mode, row.key));
            Given(row.calls, row.voiceMode);
            if (row.mode == kModeConsulting || row.mode == kModeDialingConsultation ||
                row.mode == kModeHeldByRemoteConsulting)
                Call(1).transfer_cid = 2;
            PressOn(screen, row.key, row.mode);
            EXPECT_EQ(Requests(), row.requests);
            EXPECT_EQ(Calls(), row.callsAfter);
        }
    }

    void PressOn(DialogId screen, uint32_t key, CallScreenMode mode = kModeNormal,
                 uint32_t edge = MSG_CTRL_DIALOG_KEY_DOWN) {
        const int voiceMode = Logic().GetVoiceMode();
        const auto post = [&](const auto& context) {
            if (edge == MSG_CTRL_DIALOG_KEY_DOWN)
                Press(key, screen, context);
            else
                Post(edge, key, screen, context);
        };
        if (screen == DLG_ID_DIAL)
            post(DialFor(1, mode));
        else if (screen == DLG_ID_RECEIVING)
            post(INCOMING_DLG_DATA_T{.nCallID = 1, .nDisplayMode = mode});
        else if (screen == DLG_ID_HOLD)
            post(HOLD_DLG_DATA_T{0, 1, 2, mode});
        else if (screen == DLG_ID_CONFERENCE)
            post(CONF_DLG_DATA_T{1, 2, 3, mode, voiceMode});
        else
            post(TALKING_DLG_DATA_T{0, 1, 2, 0, mode, voiceMode});
    }

    void GivenConference(std::string_view calls) {
        Given(calls);
        Call(1).conf_id = Call(2).conf_id = 9;
    }

    /// A number typed to consult on a call, or to transfer it.
    static DIAL_DATA DialFor(int callId, CallScreenMode mode) {
        DIAL_DATA dial{.nDialMode = mode, .nCallID = callId};
        CopyText(dial.szDialNum, "205");
        return dial;
    }

    void Type(std::string_view number, uint32_t key, DIAL_DATA dial = {}) {
        CopyText(dial.szDialNum, number);
        Press(key, DLG_ID_DIAL, dial);
    }

private:
    static constexpr std::string_view kLetters = "-dbrtho";

    static std::string Describe(const SentMessage& message) {
        const int id = static_cast<int>(message.wParam);
        switch (message.id) {
        case MSG_P2S_MAKE_CALL:
            return Format("call %s", message.As<SIP_MAKE_CALL_T>().number);
        case MSG_P2S_ANSWER:
            return Format("answer %d", id);
        case MSG_P2S_HANG_UP:
            return id == kAllCalls ? "" : Format("end %d", id);
        case MSG_P2S_HOLD:
            return Format("%s %d", message.lParam ? "hold" : "resume", id);
        case MSG_P2S_SEND_DTMF:
            return Format("dtmf %u", message.lParam);
        case MSG_P2S_TRANSFER:
            return Format("transfer %d to %u%s", id, message.lParam,
                          message.data.empty() ? "" : (" " + message.TextAt(0)).c_str());
        default:
            return "";
        }
    }

    int m_callCount = 0;
};

TEST_F(CallStates, KeysOfAnIncomingCall) {
    Check(DLG_ID_RECEIVING, {
                                {"r", kModeNormal, KEY_CODE_FUNC_1, "answer 1", "t"},
                                {"rt", kModeNormal, KEY_CODE_OK, "hold 2, answer 1", "th"},
                                {"r", kModeNormal, KEY_CODE_LINE_1, "answer 1", "t"},
                                {"rt", kModeNormal, KEY_CODE_LINE_2, "", "rt"},
                                {"rt", kModeNormal, KEY_CODE_FUNC_4, "end 1", "-t"},
                                {"r", kModeNormal, KEY_CODE_CANCEL, "end 1", "-"},
                                {"r", kModeNormal, KEY_CODE_FUNC_3, "", "r"},
                                {"r", kModeNormal, KEY_CODE_STAR, "dtmf 14", "r"},
                                {"R", kModeRecall, KEY_CODE_FUNC_1, "resume 1", "r"},
                                {"Rh", kModeRecall, KEY_CODE_FUNC_4, "end 1", "-h"},
                            });
}

TEST_F(CallStates, KeysOfAnOutgoingCall) {
    Check(DLG_ID_SENDING, {
                              {"d", kModeNormal, KEY_CODE_CANCEL, "end 1", "-"},
                              {"dr", kModeCallWaiting, KEY_CODE_FUNC_4, "end 1", "-r"},
                              {"dr", kModeCallWaiting, KEY_CODE_FUNC_1, "end 1, answer 2", "-t"},
                              {"dr", kModeCallWaiting, KEY_CODE_FUNC_2, "end 2", "d-"},
                              {"dr", kModeCallWaiting, KEY_CODE_FUNC_3, "", "dr"},
                              {"d", kModeNormal, KEY_CODE_FUNC_1, "", "d"},
                              {"d", kModeNormal, KEY_CODE_NUM_0, "dtmf 0", "d"},
                              {"d", kModeNormal, KEY_CODE_LINE_1, "end 1", "-"},
                              {"d", kModeNormal, KEY_CODE_LINE_2, "", "d"},
                              {"d", kModeNormal, KEY_CODE_HOOK, "end 1", "-"},
                              {"d", kModeNormal, KEY_CODE_HOOK, "", "d", kVoiceModeHeadset},
                              {"d", kModeNormal, KEY_CODE_HANDFREE, "", "d"},
                              {"d", kModeNormal, KEY_CODE_HANDFREE, "end 1", "-", kVoiceModeHandsFree},
                              {"dh", kModeDialingConsultation, KEY_CODE_TRANSFER, "transfer 1 to 2", "dh"},
                              {"dh", kModeDialingConsultation, KEY_CODE_HOOK, "transfer 1 to 2", "dh"},
                          });
}

TEST_F(CallStates, KeysOfATalkingCall) {
    Check(DLG_ID_TALKING, {
                              {"t", kModeNormal, KEY_CODE_POUND, "dtmf 15", "t"},
                              {"t", kModeNormal, kKeyDtmfD, "dtmf 13", "t"},
                              {"t", kModeNormal, KEY_CODE_FUNC_2, "hold 1", "h"},
                              {"t", kModeVolumeBar, KEY_CODE_FUNC_2, "", "t"},
                              {"t", kModeNormal, KEY_CODE_FUNC_3, "hold 1", "h"},
                              {"t", kModeNormal, KEY_CODE_TRANSFER, "hold 1", "h"},
                              {"thr", kModeSeveralCalls, KEY_CODE_FUNC_4, "end 1, end 2", "--r"},
                              {"th", kModeSeveralCalls, KEY_CODE_HOOK, "end 1", "-h"},
                              {"t", kModeNormal, KEY_CODE_HOOK, "", "t", kVoiceModeHandsFreeOffHook},
                              {"t", kModeNormal, KEY_CODE_HANDFREE, "end 1", "-", kVoiceModeHandsFree},
                              {"tr", kModeCallWaiting, KEY_CODE_FUNC_2, "hold 1, answer 2", "ht"},
                              {"tr", kModeConsultingCallWaiting, KEY_CODE_FUNC_3, "end 2", "t-"},
                              {"tR", kModeCallWaiting, KEY_CODE_FUNC_2, "hold 1, resume 2", "hr"},
                              {"tR", kModeCallWaiting, KEY_CODE_FUNC_3, "end 2", "t-"},
                              {"tr", kModeCallWaiting, KEY_CODE_LINE_2, "hold 1, answer 2", "ht"},
                              {"t", kModeNormal, KEY_CODE_LINE_1, "hold 1", "h"},
                              {"th", kModeConsulting, KEY_CODE_FUNC_1, "transfer 1 to 2", "th"},
                              {"th", kModeConsulting, KEY_CODE_HOOK, "transfer 1 to 2", "th"},
                              {"th", kModeConsulting, KEY_CODE_FUNC_3, "", "th"},
                              {"th", kModeCanConfer, KEY_CODE_FUNC_3, "resume 2", "tt"},
                          });
}

TEST_F(CallStates, KeysOfAHeldCall) {
    Check(DLG_ID_HOLD, {
                           {"ht", kModeNormal, KEY_CODE_FUNC_2, "hold 2, resume 1", "th"},
                           {"h", kModeNormal, KEY_CODE_LINE_1, "resume 1", "t"},
                           {"o", kModeHeldByRemote, KEY_CODE_FUNC_2, "hold 1", "h"},
                           {"o", kModeHeldByRemote, KEY_CODE_FUNC_1, "", "o"},
                           {"o", kModeHeldByRemote, KEY_CODE_FUNC_3, "", "o"},
                           {"o", kModeHeldByRemote, KEY_CODE_HOOK, "end 1", "-"},
                           {"o", kModeHeldByRemote, KEY_CODE_HANDFREE, "end 1", "-", kVoiceModeHandsFree},
                           {"h", kModeNormal, KEY_CODE_HANDFREE, "", "h", kVoiceModeHandsFree},
                           {"oh", kModeHeldByRemoteConsulting, KEY_CODE_HOOK, "transfer 1 to 2", "oh"},
                           {"hh", kModeConsulting, KEY_CODE_FUNC_1, "transfer 1 to 2", "hh"},
                           {"hr", kModeCallWaiting, KEY_CODE_FUNC_2, "answer 2", "ht"},
                           {"hR", kModeCallWaiting, KEY_CODE_FUNC_3, "end 2", "h-"},
                           {"hh", kModeCanConfer, KEY_CODE_FUNC_3, "resume 1, resume 2", "tt"},
                           {"h", kModeNormal, KEY_CODE_CANCEL, "end 1", "-"},
                       });
}

TEST_F(CallStates, KeysOfAConference) {
    const Case cases[] = {
        {"tt", kModeNormal, KEY_CODE_FUNC_2, "hold 1, hold 2", "hh"},
        {"hh", kModeConferenceHeld, KEY_CODE_FUNC_2, "resume 1, resume 2", "tt"},
        {"ttr", kModeCallWaiting, KEY_CODE_FUNC_1, "hold 1, hold 2, answer 3", "hht"},
        {"ttr", kModeCallWaiting, KEY_CODE_FUNC_3, "end 3", "tt-"},
        {"tt", kModeNormal, KEY_CODE_FUNC_4, "end 1, end 2", "--"},
        {"tt", kModeNormal, KEY_CODE_HOOK, "end 1, end 2", "--"},
        {"hh", kModeConferenceHeld, KEY_CODE_HOOK, "", "hh"},
        {"tt", kModeNormal, KEY_CODE_NUM_7, "dtmf 7", "tt"},
        {"tt", kModeNormal, kKeyDtmfA, "", "tt"},
        {"tt", kModeNormal, KEY_CODE_FUNC_3, "hold 1, hold 2", "hh"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(Format("calls %s, key %u", row.calls.c_str(), row.key));
        GivenConference(row.calls);
        PressOn(DLG_ID_CONFERENCE, row.key, row.mode);
        EXPECT_EQ(Requests(), row.requests);
        EXPECT_EQ(Calls(), row.callsAfter);
    }
    EXPECT_FALSE(Logic().IsExistConference()) << "the last key splits it";
}

TEST_F(CallStates, TheScreensFollowACallFromItsAnswerToItsEnd) {
    const int id = sip.CallFrom("101");
    PressKey(KEY_CODE_OK);
    Advance(1s);
    sip.Establish(id);
    ASSERT_EQ(Screen(), DLG_ID_TALKING);
    // This model's screens have no soft keys for these two.
    Press(KEY_CODE_FUNC_2, DLG_ID_TALKING, TALKING_DLG_DATA_T{.nCallID = id});
    EXPECT_EQ(Screen(), DLG_ID_HOLD);
    Press(KEY_CODE_FUNC_2, DLG_ID_HOLD, HOLD_DLG_DATA_T{.nCallID = id});
    EXPECT_EQ(Screen(), DLG_ID_TALKING);
    PressKey(KEY_CODE_CANCEL);
    EXPECT_EQ(Requests(), Format("answer %d, hold %d, resume %d, end %d", id, id, id, id));
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
    for (const char* event : {"ACTION_URL_HOLD", "ACTION_URL_UNHOLD", "ACTION_URL_TERMINATED"})
        EXPECT_TRUE(Logged(event)) << event;
}

TEST_F(CallStates, MuteTogglesBothCallsOfAConferenceUnlessItIsHeld) {
    GivenConference("tt");
    PressOn(DLG_ID_CONFERENCE, KEY_CODE_MUTE);
    EXPECT_TRUE(Call(1).mute && Call(2).mute);
    EXPECT_THAT(LogLines("ACTION_URL_MUTE"), SizeIs(2));
    PressOn(DLG_ID_CONFERENCE, KEY_CODE_MUTE, kModeConferenceHeld);
    EXPECT_TRUE(Call(1).mute);
    PressOn(DLG_ID_TALKING, KEY_CODE_MUTE);
    EXPECT_FALSE(Call(1).mute);
}

TEST_F(CallStates, AHeldCallOutlastsTheHandsetUnlessSetOtherwise) {
    Given("h");
    PressOn(DLG_ID_HOLD, KEY_CODE_HOOK);
    EXPECT_EQ(Calls(), "h");
    EXPECT_EQ(Logic().GetVoiceMode(), kVoiceModeHandsFree);

    item::kHookEndsHeldCall.Set(1);
    Given("h");
    PressOn(DLG_ID_HOLD, KEY_CODE_HOOK);
    EXPECT_TRUE(IsIdle());
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
}

TEST_F(CallStates, VolumeKeysChangeNothingBeforeTheBarIsShown) {
    Given("t");
    const int volume = Logic().GetTalkVolume();
    PressOn(DLG_ID_TALKING, KEY_CODE_VOL_DOWN);
    EXPECT_EQ(Logic().GetTalkVolume(), volume);
    PressOn(DLG_ID_TALKING, KEY_CODE_VOL_DOWN, kModeVolumeBar);
    EXPECT_EQ(Logic().GetTalkVolume(), volume - 1);

    const int ring = Logic().GetRingVolume();
    for (const char* calls : {"rt", "r"}) {
        Given(calls);
        PressOn(DLG_ID_RECEIVING, KEY_CODE_VOL_DOWN, kModeVolumeBar);
    }
    EXPECT_EQ(Logic().GetRingVolume(), ring - 1) << "only the call that rings alone counts";
}

TEST_F(CallStates, AConferenceTakesExactlyTwoCallsAndIsTheOnlyOne) {
    Given("thh");
    OpenScreen(DLG_ID_TALKING);
    PressOn(DLG_ID_TALKING, KEY_CODE_FUNC_3, kModeCanConfer);
    Call(2).conf_id = Call(3).conf_id = 9;
    PressOn(DLG_ID_TALKING, KEY_CODE_FUNC_3, kModeCanConfer);
    EXPECT_THAT(told, ElementsAre("Set Up Conference Failed!", "You have a conference already.."));
    EXPECT_EQ(Requests(), "");
}

TEST_F(CallStates, OnlyAnsweredCallsAreJoined) {
    for (const char* calls : {"tr", "td", "tb", "rt"}) {
        SCOPED_TRACE(calls);
        Given(calls);
        OpenScreen(DLG_ID_TALKING);
        EXPECT_EQ(CTalking::OnConference(1), -1);
        EXPECT_FALSE(Logic().IsExistConference());
        EXPECT_EQ(Requests(), "");
    }
}

TEST_F(CallStates, AConferenceServerIsCalledFirstAndThenGivenTheOtherCalls) {
    item::kConferenceType[0].Set(1);
    item::kConferenceUri[0].Set("bridge");
    Given("th");
    PressOn(DLG_ID_TALKING, KEY_CODE_FUNC_3, kModeCanConfer);
    EXPECT_EQ(Requests(), "hold 1, call bridge");
    EXPECT_TRUE(Call(sip.LastPlaced()).flags & kCallFlagNetworkConference);

    Given("th");
    Call(2).flags = kCallFlagNetworkConference;
    PressOn(DLG_ID_TALKING, KEY_CODE_FUNC_3, kModeCanConfer);
    EXPECT_EQ(Requests(), "transfer 2 to 1 bridge, resume 2");
}

TEST_F(CallStates, OnlyThePermittedAccountParksCalls) {
    item::kCallParkEnable.Set(1);
    item::kCallParkNumber.Set("*68");
    for (const auto& [account, requests] : {std::pair{0, "transfer 1 to 0 *68"}, {1, "transfer 1 to 0 *68"}, {2, ""}}) {
        item::kCallParkAccount.Set(account);
        Check(DLG_ID_TALKING, {{"t", kModeNormal, KEY_CODE_FORWARD, requests, "t"}});
        Check(DLG_ID_HOLD, {{"o", kModeHeldByRemote, KEY_CODE_FORWARD, requests, "o"},
                            {"h", kModeNormal, KEY_CODE_FORWARD, "", "h"}});
    }
}

TEST_F(CallStates, SwitchingHoldsOneCallAndResumesTheOther) {
    Given("th");
    EXPECT_EQ(CTalking::OnSwitch(1), 0);
    EXPECT_EQ(Requests(), "hold 1, resume 2");
}

TEST_F(CallStates, ATransferBeginsWithTheDialToneAndEndsOnTheDialScreen) {
    Given("t");
    PressOn(DLG_ID_TALKING, KEY_CODE_FUNC_1);
    EXPECT_THAT(AudioCalls(), Contains("tone_on 18"));

    OpenScreen(DLG_ID_DIAL);
    const DIAL_DATA transfer{.nDialMode = kModeDialTransfer, .nCallID = 1};
    Type("", KEY_CODE_FUNC_1, transfer);
    EXPECT_THAT(told, ElementsAre("Number is empty!"));
    Type("204", KEY_CODE_FUNC_1, transfer);
    EXPECT_EQ(Requests(), "hold 1, transfer 1 to 0 204");

    Type("205", KEY_CODE_OK, transfer);
    EXPECT_EQ(Call(sip.LastPlaced()).transfer_cid, 1) << "OK consults first";
}

TEST_F(CallStates, TheSendKeyDialsTheNumberInFrontOfIt) {
    const std::tuple<int, const char*, uint32_t, const char*> cases[] = {
        {1, "12#", KEY_CODE_POUND, "call 12"}, {1, "#", KEY_CODE_POUND, ""},     {1, "12*", KEY_CODE_STAR, ""},
        {2, "12*", KEY_CODE_STAR, "call 12"},  {2, "12#", KEY_CODE_POUND, ""},   {0, "12", KEY_CODE_NUM_2, ""},
        {0, "12", KEY_CODE_FUNC_1, "call 12"}, {0, "12", KEY_CODE_TRANSFER, ""}, {2, "", KEY_CODE_STAR, ""},
        {2, "#0*", KEY_CODE_STAR, ""},
    };
    for (const auto& [sendKey, number, key, requests] : cases) {
        item::kKeySend.Set(sendKey);
        Given("");
        Type(number, key);
        EXPECT_EQ(Requests(), requests) << number << " with send key " << sendKey;
        EXPECT_EQ(Logic().GetTestMode(), std::string_view(number) == "#0*");
    }
}

TEST_F(CallStates, AProvisioningCodeIsTakenOnlyWhileItCanBeUsed) {
    const auto isTaken = [&](std::string_view calls, std::string_view number) {
        CAutopSetting::GetInstance()->SetAutopRunType(kAutopOrdinary);
        Given(calls);
        Type(number, KEY_CODE_POUND);
        const bool taken = CAutopSetting::GetInstance()->GetAutopRunType() == kAutopWithCustomEntry;
        EXPECT_EQ(sip.Dialled().empty(), taken);
        return taken;
    };
    TextItem{section::kProvisioning, 2049}.Set("#77#");
    EXPECT_FALSE(isTaken("", "#77#")) << "provisioning is off";
    item::kAutopMode.Set(1);
    EXPECT_TRUE(isTaken("", "#77#"));
    EXPECT_FALSE(isTaken("", "#78#"));
    EXPECT_FALSE(isTaken("h", "#77#"));
    item::kAutopCompleted.Set(1);
    EXPECT_FALSE(isTaken("", "#77#"));
}

TEST_F(CallStates, TheHotLineDialsOnlyWithoutACallAndTakesAnUnterminatedNumber) {
    DIAL_DATA dial{};
    std::ranges::fill(dial.szDialNum, '7');
    for (const auto& [calls, placed] : {std::pair{"h", 0U}, {"", 1U}}) {
        Given(calls);
        Receive(MSG_CTRL_DIAL_NOW, 0, DLG_ID_DIAL, dial);
        EXPECT_THAT(sip.Placed(), SizeIs(placed));
    }
}

TEST_F(CallStates, LeavingTheDialScreenKeepsAHeldCall) {
    for (const uint32_t key : {KEY_CODE_CANCEL, KEY_CODE_HOME, KEY_CODE_HOOK, KEY_CODE_LINE_1}) {
        Given("h");
        OpenScreen(DLG_ID_DIAL);
        Type("12", key);
        EXPECT_EQ(Calls(), "h") << key;
        EXPECT_EQ(GetUIManage()->HasDialDlg(), -1) << key;
    }
}

TEST_F(CallStates, AKeyWithoutAContextOrForAnEndedCallHarmsNoRingingCall) {
    for (const DialogId screen : {DLG_ID_SENDING, DLG_ID_RECEIVING, DLG_ID_TALKING, DLG_ID_HOLD, DLG_ID_CONFERENCE}) {
        Given("tr");
        Logic().ResetCallByID(1);
        Receive(MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_CANCEL, screen);
        PressOn(screen, KEY_CODE_CANCEL);
        EXPECT_EQ(Calls(), "-r") << screen;
    }
}

// Every key of every call screen, pressed and released, with a context that names calls which have ended or which are
// not as the screen shows them, changes no call and asks nothing of the SIP processes.
TEST_F(CallStates, NoKeyActsOnACallThatIsGoneOrNotAsItsScreenShows) {
    struct Situation {
        DialogId screen;
        std::string calls;  ///< Call 1 is the screen's; 2 the other of a conference, or the one that waits.
        CallScreenMode mode;
        bool conference = false;  ///< Calls 1 and 2 are one.
    };
    const Situation situations[] = {
        // Calls that have ended, beside others that go on.
        {DLG_ID_DIAL, "-h", kModeNormal},
        {DLG_ID_DIAL, "-h", kModeDialTransfer},
        {DLG_ID_RECEIVING, "-t", kModeNormal},
        {DLG_ID_RECEIVING, "-d", kModeNormal},
        {DLG_ID_RECEIVING, "-h", kModeRecall},
        {DLG_ID_SENDING, "-t", kModeNormal},
        {DLG_ID_SENDING, "-r", kModeCallWaiting},
        {DLG_ID_SENDING, "-h", kModeDialingConsultation},
        {DLG_ID_TALKING, "-h", kModeNormal},
        {DLG_ID_TALKING, "-r", kModeCallWaiting},
        {DLG_ID_TALKING, "-h", kModeConsulting},
        {DLG_ID_TALKING, "-h", kModeCanConfer},
        {DLG_ID_HOLD, "-t", kModeNormal},
        {DLG_ID_HOLD, "-r", kModeCallWaiting},
        {DLG_ID_HOLD, "-h", kModeCanConfer},
        {DLG_ID_CONFERENCE, "--h", kModeNormal},
        {DLG_ID_CONFERENCE, "--h", kModeConferenceHeld},
        {DLG_ID_CONFERENCE, "--r", kModeCallWaiting},
        // Calls in another state than their screen shows.
        {DLG_ID_DIAL, "r", kModeNormal},
        {DLG_ID_DIAL, "r", kModeDialTransfer},
        {DLG_ID_RECEIVING, "t", kModeNormal},
        {DLG_ID_RECEIVING, "h", kModeRecall},
        {DLG_ID_RECEIVING, "dh", kModeNormal},
        {DLG_ID_SENDING, "r", kModeNormal},
        {DLG_ID_SENDING, "rh", kModeDialingConsultation},
        {DLG_ID_SENDING, "rr", kModeCallWaiting},
        {DLG_ID_TALKING, "r", kModeNormal},
        {DLG_ID_TALKING, "rh", kModeConsulting},
        {DLG_ID_TALKING, "rt", kModeCanConfer},
        {DLG_ID_HOLD, "r", kModeNormal},
        {DLG_ID_HOLD, "rh", kModeCanConfer},
        {DLG_ID_CONFERENCE, "rt", kModeNormal, true},
        {DLG_ID_CONFERENCE, "rh", kModeConferenceHeld, true},
    };
    for (const Situation& situation : situations) {
        for (uint32_t key = 0; key < 200; ++key) {  // Every key that a keypad or a screen sends.
            SCOPED_TRACE(Format("screen %d, calls %s, mode %d, key %u", situation.screen, situation.calls.c_str(),
                                situation.mode, key));
            Given(situation.calls);
            if (situation.conference)
                Call(1).conf_id = Call(2).conf_id = 9;
            if (situation.mode == kModeConsulting || situation.mode == kModeDialingConsultation)
                Call(1).transfer_cid = 2;
            for (int id = 1; situation.calls[id - 1] == '-'; ++id)
                Logic().ResetCallByID(id);
            const std::string before = Calls();
            PressOn(situation.screen, key, situation.mode);
            PressOn(situation.screen, key, situation.mode, MSG_CTRL_DIALOG_KEY_UP);
            EXPECT_EQ(Requests(), "");
            EXPECT_EQ(Calls(), before);
        }
    }
}

// The silence and the ring that an incoming-call screen asks for once its call was answered, or has ended, neither ring
// nor move the voice of the call that talks.
TEST_F(CallStates, AnIncomingScreenThatOutlivedItsRingLeavesTheCallThatTalksAlone) {
    for (const std::string calls : {"t", "-t"}) {
        // Silence would take the voice to the handset, the ring to the loudspeaker.
        for (const auto& [request, voiceMode] :
             {std::pair{MSG_CTRL_SILENCE, kVoiceModeHandsFree}, {MSG_CTRL_USE_REMOTE_RINGTONE, kVoiceModeHandset}}) {
            SCOPED_TRACE(Format("calls %s, request 0x%x", calls.c_str(), request));
            Given(calls, voiceMode);
            if (calls.starts_with('-')) {
                Logic().ResetCallByID(1);
                RestartTimeline();
            }
            Post(request, 0, DLG_ID_RECEIVING, INCOMING_DLG_DATA_T{.nCallID = 1});
            EXPECT_EQ(Logic().GetVoiceMode(), voiceMode);
            EXPECT_THAT(AudioCalls(), Not(Contains(testing::StartsWith("ring_on"))));
        }
    }

    Given("r", kVoiceModeHandset);
    Post(MSG_CTRL_USE_REMOTE_RINGTONE, 0, DLG_ID_RECEIVING, INCOMING_DLG_DATA_T{.nCallID = 1});
    EXPECT_EQ(Logic().GetVoiceMode(), kVoiceModeHandsFree) << "a call that rings";
}

// A SIP process may report a status that no call has: no key takes such a call for one that its screen shows.
TEST_F(CallStates, ACallInAStatusThatNoScreenShowsTakesNoKey) {
    for (const DialogId screen : {DLG_ID_SENDING, DLG_ID_RECEIVING, DLG_ID_TALKING, DLG_ID_HOLD, DLG_ID_CONFERENCE}) {
        for (const int status : {-1, 7, 31, 99}) {
            for (const uint32_t key : {KEY_CODE_FUNC_4, KEY_CODE_HOOK}) {
                SCOPED_TRACE(Format("screen %d, status %d, key %u", screen, status, key));
                GivenConference("tt");
                Call(1).status = Call(2).status = status;
                PressOn(screen, key);
                EXPECT_EQ(Requests(), "");
            }
        }
    }
}

// The waiting call that the keys of its screen answer or refuse must still be ringing in.
TEST_F(CallStates, NoKeyTakesAWaitingCallThatRingsNoMore) {
    const std::tuple<DialogId, std::string, std::vector<uint32_t>> screens[] = {
        {DLG_ID_SENDING, "d", {KEY_CODE_FUNC_1, KEY_CODE_FUNC_2}},
        {DLG_ID_TALKING, "t", {KEY_CODE_FUNC_2, KEY_CODE_FUNC_3}},
        {DLG_ID_HOLD, "h", {KEY_CODE_FUNC_2, KEY_CODE_FUNC_3}},
        {DLG_ID_CONFERENCE, "tt", {KEY_CODE_FUNC_1, KEY_CODE_FUNC_3}},
    };
    for (const auto& [screen, calls, keys] : screens) {
        for (const std::string waiting : {"-", "t", "h", "d"}) {
            for (const uint32_t key : keys) {
                SCOPED_TRACE(Format("screen %d, waiting call %s, key %u", screen, waiting.c_str(), key));
                // On the conference screen the waiting call is the third.
                Given(calls + waiting);
                if (screen == DLG_ID_CONFERENCE)
                    Call(1).conf_id = Call(2).conf_id = 9;
                if (waiting == "-")
                    Logic().ResetCallByID(static_cast<int>(calls.size()) + 1);
                const std::string before = Calls();
                PressOn(screen, key, kModeCallWaiting);
                EXPECT_EQ(Requests(), "");
                EXPECT_EQ(Calls(), before);
            }
        }
    }
}

// A key that ends calls ends them, and one that answers or refuses the call that waits takes that call, though the
// screen's own call has moved on since its screen was drawn: answered while its outgoing screen still rang, held or
// resumed elsewhere.
TEST_F(CallStates, KeysThatEndCallsOrTurnToTheWaitingOneTakeTheCallAsItIsNow) {
    Check(DLG_ID_SENDING, {
                              {"t", kModeNormal, KEY_CODE_CANCEL, "end 1", "-"},
                              {"t", kModeNormal, KEY_CODE_FUNC_4, "end 1", "-"},
                              {"t", kModeNormal, KEY_CODE_HANDFREE, "end 1", "-", kVoiceModeHandsFree},
                              {"t", kModeNormal, KEY_CODE_HOOK, "end 1", "-"},
                              {"tr", kModeCallWaiting, KEY_CODE_FUNC_1, "hold 1, answer 2", "ht"},
                              {"tr", kModeCallWaiting, KEY_CODE_FUNC_2, "end 2", "t-"},
                          });
    Check(DLG_ID_TALKING, {
                              {"h", kModeNormal, KEY_CODE_CANCEL, "end 1", "-"},
                              {"b", kModeNormal, KEY_CODE_FUNC_4, "end 1", "-"},
                              {"hr", kModeCallWaiting, KEY_CODE_FUNC_2, "answer 2", "ht"},
                              {"hr", kModeCallWaiting, KEY_CODE_FUNC_3, "end 2", "h-"},
                          });
    Check(DLG_ID_HOLD, {
                           {"t", kModeNormal, KEY_CODE_CANCEL, "end 1", "-"},
                           {"t", kModeNormal, KEY_CODE_FUNC_4, "end 1", "-"},
                           {"tr", kModeCallWaiting, KEY_CODE_FUNC_2, "hold 1, answer 2", "ht"},
                           {"tr", kModeCallWaiting, KEY_CODE_FUNC_3, "end 2", "t-"},
                       });

    // Nor does the call that it was to transfer, having gone, keep it from ending.
    Given("th");
    Logic().HangUp(2);
    RestartTimeline();
    Press(KEY_CODE_CANCEL, DLG_ID_TALKING, TALKING_DLG_DATA_T{0, 1, 0, 2, kModeConsulting, kVoiceModeHandset});
    EXPECT_EQ(Requests(), "end 1");
}

// A dial that was to consult on a call, or to transfer it, places nothing once that call has ended, by no key that
// dials; and a dial made without the screen hands over no call that has gone.
TEST_F(CallStates, ADialForACallThatHasEndedPlacesNothing) {
    const std::tuple<CallScreenMode, uint32_t, uint32_t, const char*> cases[] = {
        {kModeNormal, MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_OK, "205"},
        {kModeNormal, MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_REDIAL, "205"},
        {kModeNormal, MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_FUNC_1, "205"},
        {kModeNormal, MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_POUND, "205#"},
        {kModeNormal, MSG_CTRL_DIALOG_KEY_UP, KEY_CODE_HOOK, "205"},
        {kModeDialTransfer, MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_FUNC_1, "205"},
        {kModeDialTransfer, MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_TRANSFER, "205"},
    };
    for (const auto& [mode, edge, key, number] : cases) {
        SCOPED_TRACE(Format("mode %d, key %u", mode, key));
        Given("-t");
        Logic().ResetCallByID(1);
        OpenScreen(DLG_ID_DIAL);
        DIAL_DATA dial{.nDialMode = mode, .nCallID = 1};
        CopyText(dial.szDialNum, number);
        Post(edge, key, DLG_ID_DIAL, dial);
        EXPECT_EQ(Requests(), "");
        EXPECT_EQ(Calls(), "-t");
    }

    Given("-");
    Logic().ResetCallByID(1);
    DIAL_DATA hotLine{.nCallID = 1};
    CopyText(hotLine.szDialNum, "205");
    Receive(MSG_CTRL_DIAL_NOW, 0, DLG_ID_DIAL, hotLine);
    EXPECT_EQ(Call(sip.LastPlaced()).transfer_cid, 0);
}

// The handset put down on a consultation call whose other party has hung up ends it, rather than hand that party
// over; a held conference that lost a party resumes no call outside it.
TEST_F(CallStates, ACallThatLeftEndsWhatItWasPartOf) {
    for (const auto& [screen, calls, mode] :
         {std::tuple{DLG_ID_TALKING, "ht", kModeConsulting}, {DLG_ID_SENDING, "hb", kModeDialingConsultation}}) {
        SCOPED_TRACE(calls);
        Given(calls);
        Call(2).transfer_cid = 1;
        Logic().HangUp(1);
        RestartTimeline();
        Press(KEY_CODE_HOOK, screen, TALKING_DLG_DATA_T{0, 2, 0, 0, mode, kVoiceModeHandset});
        EXPECT_EQ(Requests(), "end 2");
        EXPECT_EQ(Calls(), "--");
    }

    GivenConference("hhh");
    Logic().HangUp(1);
    RestartTimeline();
    PressOn(DLG_ID_CONFERENCE, KEY_CODE_FUNC_2, kModeConferenceHeld);
    EXPECT_EQ(Requests(), "");
    EXPECT_EQ(Calls(), "-hh");
    EXPECT_EQ(Logic().ResumeConf(), -1) << "a conference of one";
    EXPECT_EQ(Requests(), "");
}

TEST_F(CallStates, TheSampleHandlerActsOnTheHookAlone) {
    Given("t");
    CSample::GetInstance()->OnCtrlMessage(MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_CANCEL, 0, nullptr, 0);
    EXPECT_EQ(Calls(), "t");
    CSample::GetInstance()->OnCtrlMessage(MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_HOOK, 0, nullptr, 0);
    EXPECT_EQ(Calls(), "-");
}

}  // namespace
