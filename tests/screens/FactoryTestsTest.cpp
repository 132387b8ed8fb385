/*
 * Sends keys and messages to the factory check screens, the dial menu and the test phone, and
 * reads the outcome from the simulated board and audio, the log and a canvas. DrawnScreen opens a
 * dialog on its own canvas and by default passes the dialog's messages on to the UI manager.
 * FactoryTest builds on it with helpers that press a key on a check and gather its label and
 * tones. Messages are queued, so a test lets them settle before it looks.
 */
#include <functional>
#include <numeric>

#include "calls/CallLogic.h"
#include "common/items/Screens.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/util/Files.h"
#include "platform/util/SharedMemory.h"
#include "screens/DialMenuDlg.h"
#include "screens/TestDlgs.h"
#include "screens/TestPhone.h"
#include "support/Canvas.h"
#include "support/DoorStation.h"
#include "ui/UIManage.h"

namespace {

class DrawnScreen : public DoorStation {
protected:
    // Init() has to run before the move, which hands the dialog over to the UI manager's list. A
    // test that wants to see the dialog's messages gives its own handler as post.
    void Open(CUIManage::Dialog dialog, MessageHandler post = Post) {
        InstallTestResources();
        dialog->Init(0, 0, kDisplayWidth, kDisplayHeight, &m_canvas, post);
        GetUIManage()->AddDlgToList(std::move(dialog));
        GetUIManage()->ShowWindow();
    }

    static int Post(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
        return GetUIManage()->PostMsg(msg, wParam, lParam, data, len);
    }
    static int Screen() { return GetUIManage()->GetCurDlgID(); }

    Canvas m_canvas;
};

class FactoryTest : public DrawnScreen {
protected:
    // The check's id travels with the key, so a test can press a key on a check whose screen it
    // has not opened.
    void PressOn(DialogId check, KeyCode key, std::string_view text = {}) {
        PostToLoop(MSG_CTRL_DIALOG_KEY_DOWN, key, check, text.data(), static_cast<int>(text.size()));
        Settle();
    }

    /// Of the one label, which may wrap.
    std::string Text() const {
        const auto lines = m_canvas.Texts();
        return std::accumulate(lines.begin(), lines.end(), std::string());
    }

    /// The tones since the last question.
    std::string Tones() {
        std::string tones;
        for (const std::string& call : AudioCalls()) {
            // The part kept starts at the space, so three calls of "play_dtmf 10" read " 10 10
            // 10".
            if (call.starts_with("play_dtmf"))
                tones += call.substr(call.find(' '));
        }
        // Without this the next question would count the same tones again.
        RestartTimeline();
        return tones;
    }
};

TEST_F(FactoryTest, EachCheckLeadsToTheNextScreenThatTheModelHas) {
    // With 1 the screen is still idle after both presses. With 2, further down, the same
    // hands-free key on the LCD check leads to the keypad check.
    item::kTestLcdBias.Set(1);
    PressOn(DLG_ID_LCD_TEST, KEY_CODE_HANDFREE);
    PressOn(DLG_ID_LED_TEST, KEY_CODE_OK);
    EXPECT_EQ(Screen(), DLG_ID_IDLE);

    PressOn(DLG_ID_LCD_VOLTAGE_TEST, KEY_CODE_OK, "31");
    EXPECT_TRUE(Logged("pVoltageLevel is <31>."));
    EXPECT_EQ(Screen(), DLG_ID_KPAD_TEST);
    PressOn(DLG_ID_LED_TEST, KEY_CODE_HANDFREE);
    EXPECT_EQ(Screen(), DLG_ID_ECHO_TEST);
    item::kTestLcdBias.Set(2);
    PressOn(DLG_ID_LCD_TEST, KEY_CODE_HANDFREE);
    EXPECT_EQ(Screen(), DLG_ID_KPAD_TEST);
}

TEST_F(FactoryTest, EachCheckDrivesOnlyItsOwnPartOfTheBoard) {
    const KeyLeds leds{1, 2, 3, 4, 5, 6, 7, 8};
    Receive(MSG_CTRL_TEST_SET_BKLIGHT, 3, DLG_ID_BKLIGHT_TEST);
    Receive(MSG_CTRL_TEST_SET_LCD_BIAS, 27, DLG_ID_LCD_VOLTAGE_TEST);
    Receive(MSG_CTRL_TEST_SET_LED, 0, DLG_ID_LED_TEST, leds);
    // Neither an LED message without data nor a backlight message in the LED check's name may
    // change anything: the LEDs keep the eight values and the backlight stays at 3.
    Receive(MSG_CTRL_TEST_SET_LED, 0, DLG_ID_LED_TEST);
    Receive(MSG_CTRL_TEST_SET_BKLIGHT, 1, DLG_ID_LED_TEST);
    EXPECT_EQ(board::Snapshot().backlight, 3);
    EXPECT_EQ(board::Snapshot().bias, 27);
    EXPECT_EQ(board::Snapshot().keyLeds, leds);

    // Two bytes set the first two LEDs and turn the other six to 0.
    Receive(MSG_CTRL_TEST_SET_LED, 0, DLG_ID_LED_TEST, leds.data(), 2);
    EXPECT_EQ(board::Snapshot().keyLeds, (KeyLeds{1, 2}));
    char level[] = "9";
    EXPECT_EQ(CWindow::GetData(DLG_ID_LCD_VOLTAGE_TEST, 0, level), 0);
    EXPECT_STREQ(level, "9");
}

TEST_F(FactoryTest, TheKeypadCheckConfirmsOnlyTheKeyThatItAsksFor) {
    Open(GetUIManage()->GetKpadTestDlg());
    const auto press = [this](std::initializer_list<int> keys) {
        for (const int key : keys)
            PressKey(key);
        return std::pair(Tones(), Text());
    };
    using testing::Pair;
    EXPECT_THAT(press({41, 30, 1}), Pair("", "Press LineKey 1"));
    // Five presses give three tones, because a key sounds only while it is the one asked for. The
    // first 40 is confirmed and the second is not, as the check has moved on by then.
    EXPECT_THAT(press({40, 40, 41, 42, 22}), Pair(" 10 10 10", "Press SoftKey 1"));
    // Ten confirmed keys add " 10" each, which makes 30 characters.
    EXPECT_THAT(press({32, 33, 34, 35, 13, 14, 15, 16, 17, 18}), Pair(SizeIs(30), "Press NUM 1"));
    // The digits sound as themselves, while keys 11 and 10 come in that order and sound as 14 and
    // 0.
    EXPECT_THAT(press({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10, 12}), Pair(" 1 2 3 4 5 6 7 8 9 14 0 15", "Press Home"));
    EXPECT_THAT(press({30, 31, 25}), Pair(" 10 10 10", "Press Foward"));
    // The last key has no successor: the second 28 sounds again and the label stays.
    EXPECT_THAT(press({27, 24, 19, 21, 20, 28, 28}), Pair(" 10 10 10 10 10 10 10", "Press Handfree"));

    EXPECT_EQ(Screen(), DLG_ID_KPAD_TEST);
    PressKey(KEY_CODE_HOOK);
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
}

TEST_F(FactoryTest, TheEchoFollowsTheChosenPathUntilTheHandsetIsPutDown) {
    // Open() puts the screen up directly, so the test mode is set by hand. Otherwise the check at
    // the end that it is off would prove nothing.
    CCallLogic::GetInstance()->SetTestMode(true);
    Open(GetUIManage()->GetEchoTestDlg());
    EXPECT_TRUE(audio::Snapshot().echoing);
    EXPECT_EQ(Text(), "Handfree echo");
    for (const auto& [command, path, text] : {std::tuple{"key 25", kVoiceModeHeadset, "Headset echo"},
                                              {"key 29 up", kVoiceModeHandset, "Handset echo"},
                                              {"key 30", kVoiceModeHandset, "Handset echo"},
                                              {"key 28", kVoiceModeHandsFree, "Handfree echo"}}) {
        Command(command);
        EXPECT_EQ(audio::Snapshot().voiceMode, path);
        EXPECT_EQ(Text(), text);
    }

    Command("key 29 down");
    EXPECT_FALSE(audio::Snapshot().echoing);
    EXPECT_FALSE(CCallLogic::GetInstance()->GetTestMode());
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
}

// Whatever way a check's screen goes, the echo stops, and unless another check's screen takes its place the test
// ends: the backlight and the LEDs that the checks set give way to the device's own.
TEST_F(FactoryTest, WhatAChecksScreenStartedEndsWhicheverWayTheScreenGoes) {
    for (const std::string_view line : {"set 0 1 1", "set 0 4 door", "set 0 16 sip.example", "set 29 32 2"})
        Command(line);
    // Read after the settings above have been made, as these are the values that must come back
    // after each round.
    const int ownBacklight = board::Snapshot().backlight;
    const KeyLeds ownLeds = board::Snapshot().keyLeds;
    const struct {
        const char* name;
        DialogId check;  // Whose hands-free key opens the screen.
    } screens[] = {{"keypad", DLG_ID_LCD_TEST}, {"echo", DLG_ID_LED_TEST}};
    const char* ways[] = {
        "msg 0x40006 0 0",                            // Home.
        "msg 0x40005 2 0",                            // Back.
        "msg 0x80009 101 0 1548 4=101 20=3 272:201",  // A call comes, and its screen covers the check's.
        "key 29 down",                                // The handset is put down.
    };
    int call = 101;
    for (const auto& [name, check] : screens) {
        for (std::string way : ways) {
            CCallLogic::GetInstance()->SetTestMode(true);
            PressOn(check, KEY_CODE_HANDFREE);
            const int screen = Screen();
            // Adding 3 makes the level differ from the device's own whatever that is, so a
            // backlight that is not restored shows.
            Receive(MSG_CTRL_TEST_SET_BKLIGHT, ownBacklight + 3, DLG_ID_BKLIGHT_TEST);
            Receive(MSG_CTRL_TEST_SET_LED, 0, DLG_ID_LED_TEST, KeyLeds{0x55, 0x55});
            // Each incoming call gets a new id in both places of the message: 101 in the keypad
            // round and 102 in the echo round.
            if (way.starts_with("msg 0x80009"))
                way = Format("msg 0x80009 %d 0 1548 4=%d 20=3 272:201", call, call), ++call;
            Command(way);
            Settle();
            const std::string where = std::string(name) + " screen " + std::to_string(screen) + ", " + way;
            EXPECT_NE(Screen(), screen) << where;
            EXPECT_FALSE(audio::Snapshot().echoing) << where;
            EXPECT_FALSE(CCallLogic::GetInstance()->GetTestMode()) << where;
            EXPECT_EQ(board::Snapshot().backlight, ownBacklight) << where;
            EXPECT_EQ(board::Snapshot().keyLeds, ownLeds) << where;
            // The next round has to start from the idle screen without the call that this one may
            // have left.
            GetUIManage()->OpenHome();
            CCallLogic::GetInstance()->ResetAllCall();
            Settle();
        }
    }
}

TEST_F(FactoryTest, ACallAnsweredDuringTheEchoCheckHasNoEchoThroughIt) {
    for (const std::string_view line : {"set 0 1 1", "set 0 4 door", "set 0 16 sip.example", "set 29 32 2"})
        Command(line);
    CCallLogic::GetInstance()->SetTestMode(true);
    PressOn(DLG_ID_LED_TEST, KEY_CODE_HANDFREE);
    ASSERT_TRUE(audio::Snapshot().echoing);
    RestartTimeline();
    Command("msg 0x80009 101 0 1548 4=101 20=3 272:201");
    Command("key 32");
    Settle();
    const std::vector<std::string> calls = AudioCalls();
    const auto stop = std::ranges::find(calls, "stop_echoing");
    // If the echo never stopped, the search below would run to the end of the list and could pass
    // for the wrong reason.
    ASSERT_NE(stop, calls.end());
    // Choosing a mode and switching something off make no sound, so they may come before the stop.
    const auto startsSound = [](const std::string& c) { return !c.starts_with("set_mode") && !c.ends_with("_off"); };
    EXPECT_EQ(std::find_if(calls.begin(), stop, startsSound), stop)
        << "no ring, tone or voice before the echo stops: " << testing::PrintToString(calls);
}

using DialMenu = DrawnScreen;

TEST_F(DialMenu, ListsTheConfiguredEntriesAndAsksForTheChosenOne) {
    // Entries lie 16 keys apart from 2048 on, with the type first and the name right after it. The
    // types "-1" and "8" are left out of the menu and the rest are numbered without gaps, so
    // "Page" is 2.
    for (int key = 2048; const auto& [type, name] :
                         {std::pair{"0", "Calls"}, {"-1", "Empty"}, {"8", "Unknown"}, {"7", "Page"}, {"3", "Staff"}}) {
        TextItem{section::kProgrammableKeys, key}.Set(type);
        TextItem{section::kProgrammableKeys, key + 1}.Set(name);
        key += 16;
    }
    // Static, so that the handler can reach it without a capture.
    static std::vector<uint32_t> posted;
    Open(GetUIManage()->GetDialMenuDlg(), [](uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
        posted.push_back(msg);
        return Post(msg, wParam, lParam, data, len);
    });
    EXPECT_THAT(m_canvas.Texts(), ElementsAre("1.Calls", "2.Page", "3.Staff"));

    for (const int key : {KEY_CODE_OK, KEY_CODE_UP, KEY_CODE_FUNC_4, KEY_CODE_UP, KEY_CODE_OK, KEY_CODE_FUNC_1})
        PressKey(key);
    // The exchange also empties the list, which outlives the test.
    EXPECT_THAT(std::exchange(posted, {}), ElementsAre(MSG_UI_OPEN_HISTORY, MSG_UI_OPEN_LDAP_SEARCH, MSG_UI_OPEN_BACK));
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
}

TEST_F(DialMenu, AnEmptyMenuOpensNothing) {
    Open(GetUIManage()->GetDialMenuDlg());
    PressKey(KEY_CODE_OK);
    EXPECT_TRUE(Logged("current select item is invalid or m_pCustomItemListHead=0"));
}

using TestPhone = Platform;

TEST_F(TestPhone, SharesItsBuffersUntilTheyAreReleased) {
    CTestPhone phone;
    ShareBuf* frame = phone.GetFrameBuf();
    // Writing the last byte and finding it at index 2047 through a second mapping shows that the
    // whole buffer is shared.
    static_cast<char*>(frame->address)[frame->size - 1] = 'x';
    auto* attached = static_cast<char*>(kt_shm_get(0xa110, 2048, false));
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached[2047], 'x');
    kt_shm_delete(attached);

    EXPECT_EQ(phone.ReleaseFrameBuf(), 0);
    // Releasing clears the fields but keeps the object, so a pointer from before stays usable. The
    // data buffer is not touched.
    EXPECT_EQ(phone.GetFrameBuf(), frame);
    EXPECT_THAT(*frame, testing::FieldsAre(nullptr, ShareBuf::kNone, 0));
    EXPECT_EQ(phone.GetDataBuf()->state, ShareBuf::kCreated);
}

TEST_F(TestPhone, ABufferThatCouldNotBeMadeAtFirstIsTriedOnceMore) {
    // The file's parent directory bears the frame buffer's key as its name and so takes the
    // buffer's place.
    const std::string inTheWay = Format("/run/shm/%d/file", CTestPhone::kFrameKey);
    ASSERT_TRUE(TouchFile(inTheWay));
    CTestPhone phone;
    EXPECT_EQ(phone.ReleaseFrameBuf(), -1);
    // The first request gives a null pointer and the second an object with a null address, so a
    // caller has to check both. Only two failures are logged over the whole life of the phone.
    EXPECT_EQ(phone.GetFrameBuf(), nullptr);
    EXPECT_EQ(phone.GetFrameBuf()->address, nullptr);
    EXPECT_THAT(LogLines("create m_databuf failed!"), SizeIs(2));
}

}  // namespace
