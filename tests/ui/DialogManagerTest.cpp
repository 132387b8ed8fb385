#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/util/Text.h"
#include "support/Platform.h"
#include "ui/UIManage.h"

namespace {

using Story = std::vector<std::string>;

Story& TheStory() {
    static Story story;
    return story;
}

/// Tells the story what reaches it, as "dialog id:event".
class Probe : public CDlg {
public:
    using CDlg::CDlg;
    using CDlg::SetSoftKeys;
    ~Probe() override { Tell("gone"); }

    void OnKeyDown(KeyCode key) override {
        Tell(Format("down %u", key));
        if (key == KEY_CODE_LEFT && onLeft) {
            onLeft();
            Tell("still here");
        }
        CDlg::OnKeyDown(key);
    }
    void OnKeyUp(KeyCode key) override { Tell(Format("up %u", key)); }
    void OnLineKeyFeature(int keyId) override { Tell(Format("down %d", keyId)); }
    void OnTimer(uint32_t id) override { Tell(Format("timer %u", id)); }
    void ReActive(int reason) override { Tell(Format("active %d", reason)); }
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t, const void*) override {
        Tell(Format("%x %u", msg, wParam));
    }

    std::function<void()> onLeft;

private:
    void Tell(const std::string& event) const { TheStory().push_back(Format("%d:", GetDlgID()) + event); }
};

/// The manager of a model whose screens are probes, and which has a dial screen.
class ProbeManager : public CUIManage {
    Dialog GetIdleDlg() override { return std::make_unique<Probe>(DLG_ID_IDLE); }
    Dialog GetDialDlg(const void*) override { return std::make_unique<Probe>(DLG_ID_DIAL); }
    Dialog GetSendingDlg(int) override { return std::make_unique<Probe>(DLG_ID_SENDING); }
    Dialog GetReceivingDlg(int) override { return std::make_unique<Probe>(DLG_ID_RECEIVING); }
    Dialog GetTalkingDlg(int) override { return std::make_unique<Probe>(DLG_ID_TALKING); }
    Dialog GetKpadTestDlg() override { return std::make_unique<Probe>(DLG_ID_KPAD_TEST); }
    int OpenConfirm(int, const char* const* lines, int kind) override {
        TheStory().push_back(Format("%s %s %d", lines[0], lines[1], kind));
        return 0;
    }
    void OnOpenBook(uint32_t wParam, uint32_t, const void*) override {
        TheStory().push_back(Format("book %u", wParam));
    }
};

class DialogManager : public Platform {
protected:
    void SetUp() override {
        const auto post = [](uint32_t msg, uint32_t, uint32_t, void*, int) {
            TheStory().push_back(Format("posted %x", msg));
            return 0;
        };
        ASSERT_EQ(m_ui.Init(m_display.data(), kDisplayWidth, kDisplayHeight, post, nullptr), 0);
    }

    static Story Told() { return std::exchange(TheStory(), {}); }
    Story Send(uint32_t msg, uint32_t wParam = 0) {
        m_ui.ProcessMsg(msg, wParam);
        return Told();
    }
    int PushMenu() { return m_ui.AddDlgToList(std::make_unique<Probe>(DLG_ID_DIAL_MENU)); }

    /// The ids from the top down. It empties the stack.
    std::vector<int> Unwind() {
        std::vector<int> ids;
        for (; m_ui.GetCurDlgID() != DLG_ID_IDLE; m_ui.OpenBack(0))
            ids.push_back(m_ui.GetCurDlgID());
        return ids;
    }

    bool KeypadTakesDigits() { return !Send(MSG_KEY_DOWN, KEY_CODE_NUM_5).empty(); }

    /// Before the manager, so that what its dialogs tell as they go is forgotten after them.
    struct ForgetTheStory {
        ~ForgetTheStory() { TheStory().clear(); }
    } m_forget;
    std::array<uint8_t, kFrameBytes> m_display{};
    ProbeManager m_ui;
};

TEST_F(DialogManager, EveryKeyReachesItsOwnOperationOnTheTopDialogOnce) {
    PushMenu();
    for (uint32_t key = 0; key < 170; ++key) {
        const auto within = [key](uint32_t first, uint32_t last) { return key >= first && key <= last; };
        const bool hasDown = (within(1, 35) && key != 23 && key != 26) || within(40, 42) || within(128, 139) ||
                             within(144, 146) || within(157, 159);
        const bool hasUp = key == 12 || within(17, 18) || within(29, 30);
        EXPECT_EQ(Send(MSG_KEY_DOWN, key), hasDown ? Story{Format("103:down %u", key)} : Story{});
        EXPECT_EQ(Send(MSG_KEY_UP, key), hasUp ? Story{Format("103:up %u", key)} : Story{});
    }
    EXPECT_THAT(LogLines("KEY_CODE_NUM_"), testing::AllOf(SizeIs(20), testing::Each(HasSubstr("NUM_*"))));
    EXPECT_EQ(board::Snapshot().displayRefreshes, 1 + 2 * 170);
}

TEST_F(DialogManager, TheHookHangsUpAndLeadsHome) {
    EXPECT_THAT(Send(MSG_KEY_DOWN, KEY_CODE_HOOK), ElementsAre("1:down 29", "posted 50009", "posted 50022"));
}

TEST_F(DialogManager, ADialogThatClosesItselfLivesUntilTheNextTimerMessage) {
    m_ui.OpenTalking(1);
    PushMenu();
    static_cast<Probe*>(m_ui.Top())->onLeft = [this] { m_ui.ProcessMsg(MSG_UI_OPEN_BACK, 3); };
    EXPECT_THAT(Send(MSG_KEY_DOWN, KEY_CODE_LEFT), ElementsAre("103:down 15", "9:active 3", "103:still here"));
    EXPECT_THAT(Send(MSG_UI_OPEN_HOME), ElementsAre("1:active 0"));
    EXPECT_THAT(Send(MSG_UI_OPEN_BACK), IsEmpty());
    EXPECT_THAT(Send(MSG_TIMER, 99), ElementsAre("9:gone", "103:gone", "1:timer 99"));
}

TEST_F(DialogManager, CallScreensReplaceEachOtherAndCoverTheRest) {
    PushMenu();
    m_ui.OpenDial(nullptr);
    m_ui.OpenSend(1);
    m_ui.OpenTalking(1);
    EXPECT_THAT(Unwind(), ElementsAre(DLG_ID_TALKING, DLG_ID_DIAL_MENU));

    m_ui.OpenDial(nullptr);
    m_ui.OpenReceiving(1);
    EXPECT_THAT(Unwind(), ElementsAre(DLG_ID_RECEIVING, DLG_ID_DIAL));

    m_ui.OpenKpadTest();
    m_ui.OpenKpadTest();
    EXPECT_THAT(Unwind(), ElementsAre(DLG_ID_KPAD_TEST));
}

TEST_F(DialogManager, ClosingTheDialScreenTakesWhatIsAboveItOrSparesTheCalls) {
    const auto stackUp = [this] {
        m_ui.OpenDial(nullptr);
        m_ui.OpenTalking(1);
    };
    stackUp();
    m_ui.DelDlgBehindDial();
    EXPECT_THAT(Unwind(), IsEmpty());

    stackUp();
    EXPECT_EQ(m_ui.DelDlgButTalking(), 0);
    EXPECT_THAT(Unwind(), ElementsAre(DLG_ID_TALKING));

    stackUp();
    PushMenu();
    EXPECT_EQ(m_ui.DelDlgButTalking(), 1);
    EXPECT_THAT(Unwind(), ElementsAre(DLG_ID_TALKING));
}

TEST_F(DialogManager, ASeventeenthDialogIsDestroyedAtOnce) {
    for (int i = 1; i < 16; ++i)
        ASSERT_EQ(PushMenu(), 0);
    EXPECT_EQ(m_ui.OpenReceiving(1), 0);
    EXPECT_THAT(Told(), ElementsAre("8:gone"));
    EXPECT_THAT(Unwind(), SizeIs(15));
}

TEST_F(DialogManager, ThreeWrongPasswordsInARowLockTheKeypad) {
    const auto wrongPasswordsAfter = [this](std::initializer_list<Duration> pauses) {
        for (const Duration pause : pauses) {
            Advance(pause);
            Send(MSG_UI_KEYPAD_PASSWORD, kKeypadPasswordWrong);
        }
    };
    wrongPasswordsAfter({0s, 50s, 61s, 60s});
    EXPECT_TRUE(KeypadTakesDigits());
    wrongPasswordsAfter({50s});
    EXPECT_FALSE(KeypadTakesDigits());
    EXPECT_THAT(Send(MSG_KEY_DOWN, KEY_CODE_FUNC_1), ElementsAre("1:down 32"));

    Advance(60s);
    EXPECT_THAT(Send(MSG_UI_KEYPAD_PASSWORD, kKeypadPasswordQuery), ElementsAre("1:60042 1"));
    Advance(1s);
    EXPECT_FALSE(KeypadTakesDigits());
    EXPECT_THAT(Send(MSG_UI_KEYPAD_PASSWORD, kKeypadPasswordQuery), ElementsAre("1:60042 2"));
    EXPECT_TRUE(KeypadTakesDigits());

    wrongPasswordsAfter({0s, 0s, 0s});
    Send(MSG_UI_KEYPAD_PASSWORD, kKeypadPasswordClear);
    wrongPasswordsAfter({0s, 0s});
    EXPECT_TRUE(KeypadTakesDigits());
}

TEST_F(DialogManager, TheKeypadLockCountsTheUptimeThoughTheClockIsSet) {
    const auto wrongPassword = [this] { Send(MSG_UI_KEYPAD_PASSWORD, kKeypadPasswordWrong); };

    wrongPassword();
    wrongPassword();
    Advance(10s);
    StepClock(1h);
    wrongPassword();
    EXPECT_FALSE(KeypadTakesDigits()) << "three in ten seconds";

    StepClock(-2h);
    Advance(61s);
    EXPECT_THAT(Send(MSG_UI_KEYPAD_PASSWORD, kKeypadPasswordQuery), ElementsAre("1:60042 2"));
    EXPECT_TRUE(KeypadTakesDigits());
}

TEST_F(DialogManager, ASoftKeyIsPressedByItsMeaningOnlyWhileItHasThatLabel) {
    EXPECT_THAT(Send(MSG_SOFTKEY_ENTER), ElementsAre("1:170001 0"));
    static_cast<Probe*>(m_ui.Top())->SetSoftKeys({"Back", "", "", "Enter"});
    EXPECT_THAT(Send(MSG_SOFTKEY_ENTER), ElementsAre("1:down 35", "1:170001 0"));
    EXPECT_THAT(Send(MSG_SOFTKEY_BACK), ElementsAre("1:down 32", "1:170008 0"));
    EXPECT_THAT(Send(MSG_INFO_UPDATE_STATUS), IsEmpty());
}

TEST_F(DialogManager, RequestsReachTheOpenersThatAModelOverridesAndNothingElse) {
    EXPECT_THAT(Send(0x40004, 7), ElementsAre("book 7"));
    EXPECT_THAT(Send(MSG_UI_CONFIRM_PROVISIONING), ElementsAre("WARNING Auto provisioning now? 2"));
    for (uint32_t request = 0x40007; request <= 0x400b0; ++request) {
        if (request != MSG_UI_OPEN_CONFIRM)
            m_ui.ProcessMsg(request);
    }
    EXPECT_EQ(m_ui.GetCurDlgID(), DLG_ID_IDLE);
}

TEST_F(DialogManager, IgnoresEverythingUntilItHasStarted) {
    ProbeManager unstarted;
    EXPECT_EQ(unstarted.Init(nullptr, 320, 240, nullptr, nullptr), -1);
    EXPECT_EQ(unstarted.ProcessMsg(MSG_TIMER) + unstarted.OpenHome() + unstarted.GetCurCallID(), 0);
    EXPECT_EQ(unstarted.OpenTalking(1), -1);
}

}  // namespace
