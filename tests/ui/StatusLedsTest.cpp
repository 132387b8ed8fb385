/*
 * Drives the phone through SIP messages, settings and direct state changes, then reads the LEDs
 * from board snapshots as simulated time passes. Watch turns a series of snapshots into a short
 * text that the tests compare, and it moves the clock by 5.4 seconds each time. Account, busy lamp
 * and call distribution keys follow their state only once the message count changes, so those
 * tests set the state first and then report a new count.
 */
#include "callfeatures/ACDLogic.h"
#include "calls/CallLogic.h"
#include "common/items/Account.h"
#include "common/items/Calls.h"
#include "common/items/Status.h"
#include "common/items/StatusLeds.h"
#include "common/messages/Sip.h"
#include "common/records/Acd.h"
#include "common/records/Blf.h"
#include "common/records/ProgrammableKeys.h"
#include "support/SipPeer.h"

namespace {

constexpr int kPhoneLed = 0;
constexpr int kFirstLineLed = 1;
constexpr int kMessageLed = 4;

class StatusLeds : public CallStation {
protected:
    /// What the LED does once it has had time to change: "off", "on", or how long each of its phases lasts.
    std::string Watch(int led) {
        Advance(1400ms);
        std::vector<int> changes;
        bool wasLit = IsLit(led);
        // Takes 20 samples over 4000 ms. Only the distance between two changes matters, so it
        // makes no difference where in a phase the watch begins.
        for (int tick = 0; tick < 20; ++tick) {
            Advance(200ms);
            if (std::exchange(wasLit, IsLit(led)) != IsLit(led))
                changes.push_back(tick * 200);
        }
        if (changes.size() < 2)
            return !changes.empty() ? "unsteady" : wasLit ? "on" : "off";
        const int phase = changes[1] - changes[0];
        // A steady blink changes once per phase: 400 ms needs 10 changes and 1000 ms needs 4. Any
        // other count means that later phases differ from the first.
        return std::ssize(changes) == 4000 / phase ? Format("%d ms", phase) : "uneven";
    }

    // Each entry of keyLeds holds four LEDs of two bits: LED 1 is bits 2 and 3 of entry 0, LED 4
    // is bits 0 and 1 of entry 1. Any value but 0 counts as lit.
    static bool IsLit(int led) { return (board::Snapshot().keyLeds[led / 4] >> led % 4 * 2 & 3) != 0; }

    void ReportVoiceMails(int count) { sip.Send(MSG_S2P_VOICE_MSG, 0, 0, SIP_MWI_T{.counters = {{count}}}); }

    /// Has the keys' LEDs worked out anew.
    void ChangeMessages() { ReportVoiceMails(m_voiceMails ^= 1); }

    // Flips between 0 and 1, so that each ChangeMessages reports another count than the one
    // before; the first reports 1.
    int m_voiceMails = 0;
};

TEST_F(StatusLeds, ThePhoneLedBlinksFastWhileACallRingsAndSlowlyOnceItIsMissed) {
    EXPECT_EQ(Watch(kPhoneLed), "off");
    Set(item::kPowerLedOn, 1);
    EXPECT_EQ(Watch(kPhoneLed), "on");

    const int call = sip.CallFrom("101");
    EXPECT_EQ(Watch(kPhoneLed), "400 ms");
    sip.Finish(call);
    EXPECT_EQ(Watch(kPhoneLed), "1000 ms");

    // With no missed call left, the LED falls back to the power setting made above.
    GetCallLogicInstance()->SetMissedCall(0);
    EXPECT_EQ(Watch(kPhoneLed), "on");
}

TEST_F(StatusLeds, VoiceMailAndUnreadTextsLightTheMessageKey) {
    item::kLineConfigType[0].Set(kKeyTypeAccount);
    item::kMessageKeyType.Set(kKeyTypeVoiceMail);
    ReportVoiceMails(2);
    EXPECT_EQ(Watch(kMessageLed), "on");
    EXPECT_EQ(Watch(kPhoneLed), "1000 ms");

    ReportVoiceMails(0);
    EXPECT_EQ(Watch(kMessageLed), "off");
    EXPECT_EQ(Watch(kPhoneLed), "off");

    sip.Send(MSG_S2P_TXT_MSG, 0, 0, SIP_SMS_T{.from = "101", .text = "Parcel for you"});
    EXPECT_EQ(Watch(kMessageLed), "on");
    EXPECT_EQ(Watch(kPhoneLed), "1000 ms");
}

TEST_F(StatusLeds, ALineKeyShowsItsRegistrationAsOfTheLastChangeOfMessages) {
    item::kLineConfigType[0].Set(kKeyTypeAccount);
    // Keys number accounts from 1, while the registration states and the SIP peer count from 0:
    // account 2 is index 1.
    item::kLineConfigAccount[0].Set(2);
    item::kRegistrationState[1].Set(kAccountRegistering);
    ReportVoiceMails(1);
    EXPECT_EQ(Watch(kFirstLineLed), "400 ms");

    sip.Register(1);
    ReportVoiceMails(0);
    EXPECT_EQ(Watch(kFirstLineLed), "off");
}

TEST_F(StatusLeds, ABusyLampKeyShowsItsPartyAsOfTheLastChangeOfMessages) {
    Restart([] { item::kBlfLedPatterns[4].Set(5); });  // No pattern for a key of one colour: the default holds.
    sip.Register();
    item::kLineConfigType[0].Set(kKeyTypeBlf);
    item::kLineConfigAccount[0].Set(1);
    Set(TextItem{section::kProgrammableKeys, 1}, "201");

    // What the key showed last. A report alone leaves it so: after the ringing report the LED is
    // still off, and it blinks at 400 ms only after ChangeMessages.
    std::string before = "off";
    for (const auto& [state, shown] : {std::pair{kBlfRinging, "400 ms"}, {kBlfInCall, "1000 ms"}, {kBlfIdle, "on"}}) {
        BLF_LIST_STR_T report{.nCount = 1, .items = {{.szListenLocalUserName = "201", .nState = state}}};
        sip.Send(MSG_S2P_BLF_NOTIFY, 0, kBlfResultList, report);
        EXPECT_EQ(Watch(kFirstLineLed), std::exchange(before, shown));
        ChangeMessages();
        EXPECT_EQ(Watch(kFirstLineLed), shown);
    }
}

TEST_F(StatusLeds, ACallDistributionKeyShowsTheAgentsState) {
    item::kLineConfigType[0].Set(kKeyTypeAcd);
    item::kLineConfigAccount[0].Set(2);
    for (const auto& [state, shown] :
         {std::pair{kAcdLogIn, "on"}, {kAcdUnavailable, "400 ms"}, {kAcdAvailable, "on"}, {kAcdLoggedOut, "off"}}) {
        // Index 1 is the account 2 that the key is set to.
        CACDLogic::GetInstance()->SetACDState(1, state);
        ChangeMessages();
        EXPECT_EQ(Watch(kFirstLineLed), shown) << state;
    }
}

TEST_F(StatusLeds, OnOneBoardTheFirstTwoLineLedsAreSwapped) {
    item::kHardwareVersion.Set("1.0.1.0.16.0.0.0");
    item::kLineConfigType[0].Set(kKeyTypeVoiceMail);
    ChangeMessages();
    // The first line key lights because ChangeMessages reports one voice mail, but it does so on
    // LED 2 instead of LED 1.
    EXPECT_EQ(Watch(kFirstLineLed), "off");
    EXPECT_EQ(Watch(kFirstLineLed + 1), "on");
}

TEST_F(StatusLeds, TheFactoryTestHasTheLedsToItself) {
    GetCallLogicInstance()->SetTestMode(true);
    // Outside the test mode this setting would light the phone LED.
    Set(item::kPowerLedOn, 1);
    EXPECT_EQ(Watch(kPhoneLed), "off");
}

}  // namespace
