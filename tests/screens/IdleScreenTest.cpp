/*
 * Tests the idle screen twice: as the door phone has it, where keys call, page and switch
 * features, and as a full screen whose clock, notices, icons and labels are read from its widgets.
 * A test writes settings, sends keys or messages and lets simulated time pass, since much of the
 * screen changes only on a tick. The outcome is read from the SIP peer, the log, the audio calls
 * or the posted messages. Both fixtures drop what their own start caused. Many tests give a key
 * the do-not-disturb type and use DndWasToggled() to learn whether its feature ran.
 */
#include "calls/CallLogic.h"
#include "calls/ZolpCallControl.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Controller.h"
#include "common/items/DoorSettings.h"
#include "common/items/Management.h"
#include "common/items/Phone.h"
#include "common/items/Screens.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/messages/Peers.h"
#include "common/messages/Screen.h"
#include "platform/util/Files.h"
#include "screens/IdleDlg_M41.h"
#include "settings/SettingControl.h"
#include "support/Canvas.h"
#include "support/SipPeer.h"
#include "ui/Language.h"
#include "ui/UIManage.h"

using testing::Pair;
using testing::UnorderedElementsAre;

namespace {

// The unit of a dialog's timer: one set to 3 fires after 600 ms.
constexpr Duration kTick = 200ms;
// 1.2 s, the wait after which the tests expect a changed setting on the screen.
constexpr Duration kRefresh = 6 * kTick;

// Number and account are written even when left out, so a key carries nothing over from an earlier
// configuration. A key without a place in the settings makes value() throw.
void ConfigureKey(int keyId, int type, std::string_view number = "", std::string_view account = "") {
    const KeyPlace place = cfg_get_key_place(keyId).value();
    IntItem{place.section, place.type, {.badText = kDecidesNoDoor}}.Set(type);
    TextItem{place.section, place.param1}.Set(number);
    TextItem{place.section, place.param2}.Set(account);
}

// Kept apart from the key's own type, and used when that type is not allowed on the key.
void SetDefaultType(int keyId, int type) {
    IntItem{section::kKeyDefaults, cfg_get_key_place(keyId)->defaultType.value(), {.badText = kDecidesNoDoor}}.Set(
        type);
}

/// Whether a do-not-disturb key has acted since the last question.
bool DndWasToggled() {
    const bool isOn = item::kDndEnable.IsOn();
    // Switches the feature off again, so that the next question starts from off. Asking twice
    // therefore gives true only once.
    if (isOn)
        CSettingControl::GetInstance()->FeatureDnd();
    return isOn;
}

CCallLogic& Logic() {
    return *CCallLogic::GetInstance();
}

// The door phone's own idle screen.

class IdleScreen : public CallStation {
protected:
    void SetUp() override {
        CallStation::SetUp();
        // The first refresh belongs to the start, so it passes before the timeline is restarted.
        Advance(kRefresh);
        RestartTimeline();
    }

    void PressSpeedDial(std::string_view number) {
        ConfigureKey(KEY_CODE_FUNC_2, kKeyTypeSpeedDial, number);
        PressKey(KEY_CODE_FUNC_2);
    }

    // The group text is pasted into the Group element as further attributes, such as a number or a
    // call type. Both devices lie below node 1.2.3, which becomes the station's own, and differ in
    // their place in the sequence.
    static void LoadAddressBook(const std::string& group) {
        const std::string list = "<DeviceList><Group Name=\"All Residents\" " + group + R"(>
            <Device Type="2" Node="1.2.3.1.1" IP="192.0.2.51" SIP="5101" Sequence="1-2"/>
            <Device Type="2" Node="1.2.3.2.1" IP="192.0.2.52" SIP="5201" Sequence="2-2"/></Group></DeviceList>)";
        for (const char* path : {kDeviceInfoFile, kZolpAddressFile}) {
            TouchFile(path);
            WriteFile(path, list);
        }
        item::kZolpAddress.Set("1.2.3");
        // A failure here leaves only this helper, and the test itself runs on.
        ASSERT_EQ(CZolpCallControl::GetInstance()->UpdateZolpList(), 0);
    }

    static void JoinCloud(int serverType) {
        item::kServerConnectMode.Set(kServerCloud);
        item::kCloudServerEnable.Set(1);
        item::kCloudServerType.Set(serverType);
    }
};

// Notes how many milliseconds after its creation its timer fired. The base class still gets every
// timer.
struct TimerProbe : CDlg {
    TimerProbe() : CDlg(DLG_ID_DIAL_MENU) {}
    void OnTimer(uint32_t id) override {
        if (id == kId)
            fired.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Uptime() - start).count());
        CDlg::OnTimer(id);
    }

    static constexpr uint32_t kId = 77;
    const Duration start = Clock::Uptime();
    std::vector<int64_t> fired;
};

TEST_F(DoorStation, ADialogsTimerFiresThroughTheQueueAndStandsStillWhileCovered) {
    auto dialog = std::make_unique<TimerProbe>();
    // Taken before the move, after which the list owns the dialog and the local pointer is empty.
    TimerProbe& probe = *dialog;
    GetUIManage()->AddDlgToList(std::move(dialog));
    probe.SetTimer(TimerProbe::kId, 3);
    Advance(4 * kTick);
    GetUIManage()->AddDlgToList(std::make_unique<CDlg>(DLG_ID_STATUS_MENU));
    Advance(10 * kTick);
    Receive(MSG_UI_OPEN_BACK);
    Advance(3 * kTick);
    probe.KillTimer(TimerProbe::kId);
    Advance(10 * kTick);
    // The timer fires at 600 ms and has counted one more tick when it is covered at 800 ms. The 2
    // s under the other dialog do not count, so the two missing ticks run from 2800 ms and it
    // fires at 3200 ms. It is killed at 3400 ms, before a third turn.
    EXPECT_THAT(probe.fired, ElementsAre(600, 3200));
}

TEST_F(IdleScreen, ClosingAnOrdinaryScreenNeverResetsOrProvisionsTheDevice) {
    // The same two reasons do act when a confirmation screen closes with them, as the test after
    // the next struct shows.
    for (const int reason : {kResetConfirmed, kProvisioningConfirmed}) {
        GetUIManage()->AddDlgToList(std::make_unique<CDlg>(DLG_ID_TXT_CONTENT));
        Receive(MSG_UI_OPEN_BACK, reason);
        EXPECT_EQ(Screen(), DLG_ID_IDLE);
    }
    // Leaves time for a reboot or a provisioning run that would start late.
    Advance(5s);
    EXPECT_THAT(Broadcasts(Broadcast::Reboot), IsEmpty());
    EXPECT_THAT(Sent(peer::kProvisioning), IsEmpty());
}

struct Confirmation : CDlg {
    Confirmation() : CDlg(DLG_ID_AUTOP_CONFIRM) {}
    // The one difference from an ordinary dialog, and what makes the closing reason count.
    bool IsConfirmation() const override { return true; }
};

TEST_F(IdleScreen, AConfirmationScreenProvisionsOrResetsTheDevice) {
    GetUIManage()->AddDlgToList(std::make_unique<Confirmation>());
    Receive(MSG_UI_OPEN_BACK, kProvisioningConfirmed);
    EXPECT_THAT(Sent(peer::kProvisioning, MSG_P2AUTOP_RUN), SizeIs(1));

    Restart();
    GetUIManage()->AddDlgToList(std::make_unique<Confirmation>());
    Receive(MSG_UI_OPEN_BACK, kResetConfirmed);
    EXPECT_THAT(Broadcasts(Broadcast::Reboot), SizeIs(1));
}

TEST_F(IdleScreen, ThePushButtonPlacesNoCallAndIsWatchedForFiveSecondsAtMost) {
    ConfigureKey(KEY_CODE_FUNC_1, kKeyTypeSpeedDial, "200");
    Command("key 32 down");
    Advance(6s);
    // Ten reports over five seconds are one every half second. The sixth second of holding adds
    // none.
    EXPECT_THAT(LogLines("KEY PRESS VALUE=1"), SizeIs(10));
    Command("key 32 up");
    EXPECT_THAT(sip.Dialled(), IsEmpty());
}

TEST_F(IdleScreen, ACardOpensItsDoorWhileThePushButtonIsHeld) {
    // The card is stored with leading zeros and swiped without them, and still has to match.
    AddUser({.id = "P1", .card = "00123456"});
    RestartTimeline();
    Command("key 32 down");
    Swipe('A', "123456");
    Advance(1s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms)));

    Command("key 32 up");
    Advance(5s);
    // Releasing the key ends the reports: the five seconds after it add one line with 0 and no
    // more with 1.
    EXPECT_THAT(LogLines("KEY PRESS VALUE=1"), SizeIs(3));
    EXPECT_THAT(LogLines("KEY PRESS VALUE=0"), SizeIs(1));
}

/// Tells what a key's feature does on a model whose menus open nothing.
class KeyFeatures : public IdleScreen {
protected:
    /// The type is given as the key's default, which no list of allowed types filters.
    std::string EffectOf(int key, KeyType type, std::string_view number) {
        // The unknown type makes the key fall back on its default, which is where the type under
        // test is put.
        ConfigureKey(key, kUnknownType, number);
        SetDefaultType(key, type);
        // A history key clears the missed calls, which can be seen only if there is one.
        Logic().SetMissedCall(1);
        // The signs are looked for in the log and the calls, so those of the key before must be
        // gone.
        RestartTimeline();
        RunFeatureOf(key);
        Settle();
        // Has to be read before the clean-up, which ends the calls that it looks for.
        const std::string effect = Effect();
        Logic().ResetAllCall();
        GetUIManage()->OpenHome();
        Advance(2s);
        return effect;
    }

private:
    static constexpr int kUnknownType = 99;

    static void RunFeatureOf(int key) {
        // The idle screen is on top here because each round ends by going home. The feature is
        // called directly, through the entry that belongs to the kind of key.
        CDlg& idle = *GetUIManage()->Top();
        if (key == KEY_CODE_LINE_1)
            idle.OnLineKeyFeature(key);
        else if (key == KEY_CODE_DSS_1)
            idle.OnExtKeydown(key);
        else if (key == KEY_CODE_FUNC_3)
            idle.OnSoftKeyFeature(key);
        else
            idle.OnFuncKeyFeature(key);
    }

    std::string Effect() {
        std::string effect = Logged("BLFDialOut") ? "lamp " : "";
        for (const PlacedCall& call : sip.Placed())
            effect += (call.flags & kCallFlagIntercom ? "intercom " : "call ") + call.number;
        // The signs are joined without a gap, so a key that does two things gives a text that
        // matches no row. DndWasToggled() also switches the feature off again for the next key.
        const std::pair<bool, const char*> signs[] = {
            {DndWasToggled(), "do not disturb"},
            {Logic().GetMissedCall() == 0, "history"},
            {std::ranges::count(AudioCalls(), Format("tone_on %d", kDialTone)) > 0, "dial tone"},
            {Logged("FeatureACD"), "agent"},
            {Logged("callreturn"), "call return"},
            {Logic().IsExistMulticastDialOut(), "paging"},
        };
        for (const auto& [isSeen, sign] : signs)
            effect += isSeen ? sign : "";
        return effect;
    }
};

TEST_F(KeyFeatures, EachRunsOnlyOnTheKindsOfKeyThatOfferIt) {
    item::kCallVoiceMailFirst.Set(1);
    item::kVoiceMailNumber[0].Set("*97");
    // One row is tried on all four keys. The letters name the kinds on which the effect must
    // appear, and on the others nothing at all may happen.
    const struct {
        KeyType type;
        const char* kinds;  // Line, function, soft and DSS keys.
        const char* effect;
        const char* number = "200";
    } cases[] = {
        {kKeyTypeDnd, "LFSD", "do not disturb"},
        {kKeyTypePickup, "LFSD", "call 200"},
        {kKeyTypeGroupPickup, "LFSD", "call 200"},
        {kKeyTypeIntercom, "LFSD", "intercom 200"},
        {kKeyTypeSpeedDial, "LFSD", "call 200"},
        {kKeyTypeHistory, "LFSD", "history"},
        {kKeyTypeAccount, "LFD", "dial tone"},
        {kKeyTypeAcd, "LSD", "agent"},
        {kKeyTypeBlf, "LD", "lamp call 200"},
        {kKeyTypeBlfList, "LD", "lamp call 200"},
        {kKeyTypeCallReturn, "LFSD", "call return"},
        {kKeyTypePaging, "LD", "paging", "239.1.1.1:5000"},
        {kKeyTypeVoiceMail, "LFSD", "call *97"},
        {kKeyTypeRecord, "", ""},
        {kKeyTypeDtmf, "", ""},
        {kKeyTypeTransfer, "", ""},
    };
    const std::pair<char, int> keys[] = {
        {'L', KEY_CODE_LINE_1}, {'F', KEY_CODE_REDIAL}, {'S', KEY_CODE_FUNC_3}, {'D', KEY_CODE_DSS_1}};
    for (const auto& row : cases) {
        for (const auto& [kind, key] : keys) {
            // For example, the type kKeyTypeBlf with "LD" must give "lamp call 200" on the line
            // and DSS keys and an empty effect on the other two.
            EXPECT_EQ(EffectOf(key, row.type, row.number), Contains(row.kinds, kind) ? row.effect : "")
                << "type " << row.type << " on " << kind;
        }
    }
}

TEST_F(IdleScreen, AForwardKeySwitchesForwardingOffAndOnAgain) {
    const IntItem alwaysForward{section::kForward, item::kAlwaysForward.wholePhone[0], {.badText = kDecidesNoDoor}};
    alwaysForward.Set(1);
    TextItem{section::kForward, item::kAlwaysForward.wholePhone[1]}.Set("300");
    ConfigureKey(KEY_CODE_FORWARD, kKeyTypeForward);
    // Forwarding starts switched on, so the first press turns it off.
    for (const bool isOn : {false, true}) {
        PressKey(KEY_CODE_FORWARD);
        EXPECT_EQ(alwaysForward.IsOn(), isOn);
    }
}

TEST_F(IdleScreen, AMissedCallChangesTheLabelsButNotWhatTheKeysDo) {
    ConfigureKey(KEY_CODE_FUNC_4, kKeyTypeDnd);
    Logic().SetMissedCall(3);
    Advance(kRefresh);
    const CDlg& idle = *GetUIManage()->Top();
    EXPECT_STREQ(idle.GetButtonFuncText(0), "Speed Dial");
    // The label says "View", yet the key still runs its own feature and the missed calls stay at
    // 3. On the full screen the same key does view them.
    EXPECT_STREQ(idle.GetButtonFuncText(3), "View");
    PressKey(KEY_CODE_FUNC_4);
    EXPECT_TRUE(DndWasToggled());
    EXPECT_EQ(Logic().GetMissedCall(), 3);
}

TEST_F(IdleScreen, APhoneBookKeyPressesNoOtherKeyWhenNoBookOpens) {
    ConfigureKey(KEY_CODE_FUNC_4, kKeyTypeBook, "12");
    PressKey(KEY_CODE_FUNC_4);
    // A single line shows that the press was not handled a second time.
    EXPECT_THAT(LogLines("OnButtonDown  KEY_CODE_FUNC_4 OK."), SizeIs(1));

    ConfigureKey(KEY_CODE_FUNC_3, kKeyTypeBook, "21");
    // The do-not-disturb key serves as a trap: it would switch the feature on if the book key's
    // press reached it.
    ConfigureKey(KEY_CODE_FUNC_4, kKeyTypeDnd);
    PressKey(KEY_CODE_FUNC_3);
    EXPECT_FALSE(DndWasToggled());
}

TEST_F(IdleScreen, ASpeedDialKeyCallsItsNumber) {
    PressSpeedDial("200");
    EXPECT_THAT(sip.Dialled(), ElementsAre("200"));
    EXPECT_EQ(Screen(), DLG_ID_SENDING);
}

TEST_F(IdleScreen, ASpeedDialKeyPagesAnAddressWithAPort) {
    // An address with a port is paged by multicast, so the SIP peer sees no call.
    PressSpeedDial("239.1.1.1:5000");
    EXPECT_THAT(sip.Dialled(), IsEmpty());
    EXPECT_TRUE(Logic().IsExistMulticastDialOut());
}

TEST_F(IdleScreen, AnEmptySpeedDialKeyCallsTheCloudsResidentsTogether) {
    JoinCloud(2);
    LoadAddressBook("Number=\"700\"");
    // A blank and a separator hold no number, so the key counts as empty and the group's own
    // number is called.
    PressSpeedDial(" ;");
    Advance(1s);
    EXPECT_THAT(sip.Dialled(), testing::Contains("700"));
}

TEST_F(IdleScreen, AnEmptySpeedDialKeyCallsASequentialGroupInTurn) {
    JoinCloud(0);
    LoadAddressBook("CallType=\"2\"");
    PressSpeedDial("");
    Advance(1s);
    // After a second only the first device of the sequence has been called. Calling them together
    // would show both.
    EXPECT_THAT(sip.Dialled(), ElementsAre("192.0.2.51"));
}

TEST_F(IdleScreen, WithALocalAddressBookASpeedDialKeyNamesANode) {
    item::kServerConnectMode.Set(kServerZolp);
    LoadAddressBook("");
    // The key names a node and not a device. The call goes to the device that lies below it, by
    // its IP and not its SIP number.
    PressSpeedDial("1.2.3.2");
    Advance(1s);
    EXPECT_THAT(sip.Dialled(), ElementsAre("192.0.2.52"));
}

TEST_F(IdleScreen, WithDiscoveryAnEmptySpeedDialKeyCallsEveryDevice) {
    LoadAddressBook("");
    PressSpeedDial("");
    Advance(1s);
    // The address book alone is not enough: with no cloud and no discovery an empty key calls
    // nobody.
    EXPECT_THAT(sip.Dialled(), IsEmpty());

    item::kDiscoveryMode.Set(1);
    PressSpeedDial("");
    Advance(1s);
    EXPECT_THAT(sip.Dialled(), UnorderedElementsAre("192.0.2.51", "192.0.2.52"));
}

// The whole screen, as a model with a display has it.

struct FullScreen : CIdleDlg {
    using CIdleDlg::m_bACDEnable, CIdleDlg::m_boxMessage, CIdleDlg::m_btnAccount, CIdleDlg::m_btnCurAccount,
        CIdleDlg::m_btnDate, CIdleDlg::m_btnNoon, CIdleDlg::m_btnNotice, CIdleDlg::m_btnTime, CIdleDlg::m_btnWeek,
        CIdleDlg::m_IdleData, CIdleDlg::m_imgMissedCall, CIdleDlg::m_imgStatus, CIdleDlg::m_progVolume;
};

/// What the screen has posted: the id and wParam.
using Posts = std::vector<std::pair<uint32_t, uint32_t>>;

// One list for the whole program, which the handler can reach without a capture. Posted() empties
// it as it reads.
Posts& ThePosts() {
    static Posts posts;
    return posts;
}

class FullIdleScreen : public DoorStation {
protected:
    void SetUp() override {
        DoorStation::SetUp();
        WriteFile("/app/resources/Font/test_18.bin", TestFontFile(18));
        InstallTestResources();
        // Otherwise the notice about the time server would stand in the way of the others for the
        // first twenty seconds.
        item::kSntpStatus.Set("1");
    }

    /// Over the model's own, so that it gets the keys and ticks.
    void Open() {
        auto dialog = std::make_unique<FullScreen>();
        // Only a borrowed pointer, valid as long as the UI manager keeps the dialog.
        m_idle = dialog.get();
        const auto post = [](uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
            ThePosts().emplace_back(msg, wParam);
            return GetUIManage()->PostMsg(msg, wParam, lParam, data, len);
        };
        dialog->Init(0, 0, kDisplayWidth, kDisplayHeight, &m_canvas, post);
        GetUIManage()->AddDlgToList(std::move(dialog));
        GetUIManage()->ShowWindow();
        // Drops what the opening itself posted, so that tests see only the messages that follow.
        Posted();
    }

    static Posts Posted() { return std::exchange(ThePosts(), {}); }
    // A hidden widget gives an empty text, whatever text it still holds.
    static std::string Shown(const CWindow& widget) { return widget.IsWindowVisible() ? widget.GetWindowText() : ""; }
    std::string Notice() const { return Shown(m_idle->m_btnNotice); }

    // Hidden slots are skipped, so an icon in the dark half of its blinking is missing from the
    // list.
    std::vector<int> StatusIcons() const {
        std::vector<int> icons;
        for (const CImg& slot : m_idle->m_imgStatus) {
            if (slot.IsWindowVisible())
                icons.push_back(slot.GetIcon());
        }
        return icons;
    }

    void Hold(int key, Duration time) {
        Command(Format("key %d down", key));
        Advance(time);
        Command(Format("key %d up", key));
    }

    /// Opens the screen with a lock, which holds from the start, and unlocks it.
    void OpenUnlocked(KeypadLockType type, int seconds) {
        item::kKeypadLockType.Set(type);
        item::kKeypadLockDelay.Set(seconds);
        Open();
        Advance(2 * kTick);
        ASSERT_TRUE(IsLocked());
        // Tells the screen that it is back with the keypad unlocked. The delay before the next
        // lock runs from here.
        m_idle->ReActive(kKeypadUnlocked);
    }
    static bool IsLocked() { return item::kKeypadLocked.IsOn(); }

    static void LeaveVoiceMail(int messages) {
        SIP_MWI_T report{};
        report.counters.counts[MailboxCounters::kNew] = messages;
        Logic().RecvMWI(0, report);
    }

    static void SetGuest(int account, std::string_view name) {
        HOTELING_STATUS_T status{};
        CopyText(status.szGuestUser, name);
        CAccountControl::GetInstance()->SetHotelingStatus(account, &status);
    }

    Canvas m_canvas;
    FullScreen* m_idle = nullptr;
};

TEST_F(FullIdleScreen, DrawsTheAccountTheClockTheDateAndTheSoftKeys) {
    item::kAccountUserName[0].Set("door");
    item::kRegistrationState[0].Set(kAccountRegistered);
    item::kTimeFormat.Set("1");
    item::kDateDisplayMode.Set(1);
    ConfigureKey(KEY_CODE_FUNC_1, kKeyTypeDnd);
    ConfigureKey(KEY_CODE_FUNC_2, kKeyTypeBlf);  // Not for a soft key.
    SetDefaultType(KEY_CODE_FUNC_2, kKeyTypeMenu);
    TextItem{section::kProgrammableKeys, cfg_get_key_place(KEY_CODE_FUNC_4)->label.value()}.Set("Gate");
    SetClock("2025-03-05 13:07:00");
    Open();
    Advance(kRefresh);
    // The clock was set to 13:07:00 and 1.2 s have passed. The second soft key falls back on its
    // default, the menu, and the third has neither a type nor a label.
    EXPECT_THAT(m_canvas.Texts(), ElementsAre("door", "13:07:01", "Wednesday", "DND|Menu|N/A|Gate"));
}

TEST_F(FullIdleScreen, TellsTheTimeInTwelveOrTwentyFourHours) {
    Open();
    // With format "0" only hours above 12 are reduced, so 13 becomes 01 while midnight stays 00
    // and noon 12.
    for (const auto& [format, time, shown, half] : {std::tuple{"0", "00:05:09", "00:05:09", "AM"},
                                                    {"0", "12:00:00", "12:00:00", "PM"},
                                                    {"0", "13:07:01", "01:07:01", "PM"},
                                                    {"1", "13:07:01", "13:07:01", ""}}) {
        item::kTimeFormat.Set(format);
        SetClock(Format("2025-03-05 %s", time));
        // Redraws at once without letting time pass, so the seconds can be compared exactly.
        m_idle->ReActive(kReturnPlain);
        EXPECT_EQ(Shown(m_idle->m_btnTime), shown);
        EXPECT_EQ(Shown(m_idle->m_btnNoon), half);
    }
}

TEST_F(FullIdleScreen, WritesTheDateInEachFormat) {
    item::kDateDisplayMode.Set(2);
    SetClock("2025-03-05 08:00:00");
    Open();
    // Only the weekday gets a translation, so the month stays "Mar".
    CLanguage::GetInstance()->AddLangText("Wed", "Mi");
    for (int format = 0; const char* date : {"2025-03-05", "2025/03/05", "05-03-2025", "05/03/2025", "Mi 05 Mar",
                                             "Mi Mar 05", "2025-03-05"}) {
        // The rows use formats 0 to 6. There are six formats, and 6 falls back on the first.
        item::kDateFormat.Set(std::to_string(format++));
        Advance(kRefresh);
        EXPECT_EQ(Shown(m_idle->m_btnDate), date);
    }
    EXPECT_EQ(Shown(m_idle->m_btnWeek), "");
}

TEST_F(FullIdleScreen, TheWeekdayAndTheDateTakeTurnsAndRestThreeSeconds) {
    item::kDateDisplayMode.Set(3);
    Open();
    std::string resting;
    for (int tick = 0; tick < 70; ++tick) {
        Advance(kTick);
        // Position 0 is where a text rests, and a dot stands for a tick on which both are moving.
        resting += m_idle->m_btnWeek.GetRealY() == 0 ? 'w' : m_idle->m_btnDate.GetRealY() == 0 ? 'd' : '.';
    }
    // Sixteen ticks are 3.2 s of rest. The dots on both sides make sure that the count covers a
    // whole rest, and 70 ticks are enough for a full turn.
    EXPECT_THAT(resting, testing::ContainsRegex(R"(\.w{16}\.+d{16}\.+w)"));
}

TEST_F(FullIdleScreen, NoticesComeByRankAndSoftKeyOneAcknowledgesEach) {
    item::kRegistrationState[0].Set(kAccountRegistered);
    item::kNetworkState.Set(kNetworkAddressConflict);
    Logic().SetMissedCall(2);
    Logic().SetForwardedCall(4);
    LeaveVoiceMail(1);
    Logic().RecvSMS({});
    ConfigureKey(KEY_CODE_FUNC_1, kKeyTypeDnd);
    Open();
    // The network trouble outranks all the notices prepared above and hides them until the network
    // is back.
    EXPECT_EQ(Notice(), "IP conflict");

    item::kNetworkState.Set(kNetworkConnected);
    Advance(kRefresh);
    for (const char* notice : {"2 Missed Call", "4 Forwarded Call", "Voice Message", "1 Text Message"}) {
        EXPECT_EQ(Notice(), notice);
        EXPECT_STREQ(m_idle->GetButtonFuncText(0), "Exit");
        EXPECT_FALSE(m_idle->m_btnTime.IsWindowVisible());
        // The press only puts the notice away, and the next one is there without waiting for a
        // refresh.
        PressKey(KEY_CODE_FUNC_1);
    }
    EXPECT_EQ(Notice(), "");
    EXPECT_TRUE(m_idle->m_btnTime.IsWindowVisible());
    // Four presses have gone to notices and none to the key's own feature, which runs only once no
    // notice is left.
    EXPECT_FALSE(DndWasToggled());
    PressKey(KEY_CODE_FUNC_1);
    EXPECT_TRUE(DndWasToggled());
}

TEST_F(FullIdleScreen, AViewedOrAcknowledgedNoticeComesBackWithTheNextCallOrMessage) {
    item::kRegistrationState[0].Set(kAccountRegistered);
    Logic().SetMissedCall(2);
    LeaveVoiceMail(3);
    Open();
    // One press puts away the missed calls and the voice mail together.
    PressKey(KEY_CODE_HOME);
    EXPECT_EQ(Notice(), "");
    // A report is compared with the one before it, not with the count that was put away: falling
    // from 3 to 1 shows nothing, while rising from 1 to 2 brings the notice back although 2 is
    // less than 3.
    for (const auto& [messages, notice] : {std::pair{1, ""}, {2, "Voice Message"}}) {
        LeaveVoiceMail(messages);
        Advance(kRefresh);
        EXPECT_EQ(Notice(), notice);
    }

    Logic().SetMissedCall(3);
    Advance(kRefresh);
    PressKey(KEY_CODE_FUNC_4);
    Logic().SetMissedCall(Logic().GetMissedCall() + 1);
    Advance(kRefresh);
    // Viewing cleared the count, so the next call makes it 1 and not 4.
    EXPECT_EQ(Notice(), "1 Missed Call");
}

TEST_F(FullIdleScreen, ATranslationIsAFormatOnlyWithTheSameConversions) {
    Logic().SetMissedCall(2);
    Open();
    // The number is passed as one int, so a text may serve as a format only if it takes exactly
    // that. A %s would read the number as a pointer, %n would write to memory and %*d would take a
    // second argument. In such cases the English text is used, and also where the number would be
    // missing.
    for (const auto& [translation, shown] : {std::pair{"Verpasst: %d (100%%)", "Verpasst: 2 (100%)"},
                                             {"%s verpasst", "2 Missed Call"},
                                             {"%d%n", "2 Missed Call"},
                                             {"%*d", "2 Missed Call"},
                                             {"%d %", "2 Missed Call"},
                                             {"Verpasst", "2 Missed Call"}}) {
        // Each row has to be the only translation of the text.
        CLanguage::GetInstance()->RemoveAllLangTxt();
        CLanguage::GetInstance()->AddLangText("%d Missed Call", translation);
        m_idle->UpdateDisplay();
        EXPECT_EQ(Notice(), shown);
    }
}

TEST_F(FullIdleScreen, WaitsTwentySecondsForTheTimeServer) {
    item::kSntpStatus.Set("0");
    Open();
    Advance(18s);
    EXPECT_EQ(Notice(), "SNTP sync...");
    Advance(4s);
    // By now 22 s have passed and the screen gives up waiting.
    EXPECT_EQ(Notice(), "");
}

TEST_F(FullIdleScreen, TheFirstThreeStatusIconsShowAndThoseOfTroubleBlink) {
    item::kRingVolume.Set(0);
    item::kCurrentConnectionType.Set("1");
    Logic().SetHeadsetMode(true);
    Open();
    EXPECT_THAT(StatusIcons(), ElementsAre(ICON_VPN, ICON_HEADSET, ICON_SILENCE));
    Receive(MSG_CTRL_SOFTKEY_DND_ON);
    // There are three slots, so do-not-disturb pushes the silence icon out.
    EXPECT_THAT(StatusIcons(), ElementsAre(ICON_VPN, ICON_DND, ICON_HEADSET));

    item::kNetworkState.Set(kNetworkDown);
    Logic().SetMissedCall(1);
    Advance(kRefresh);
    // The network icon holds the first slot even while it is dark. That is why the headset is gone
    // although only two icons show.
    EXPECT_THAT(StatusIcons(), ElementsAre(ICON_VPN, ICON_DND));
    EXPECT_FALSE(m_idle->m_imgMissedCall.IsWindowVisible());
    Advance(kRefresh);
    EXPECT_THAT(StatusIcons(), ElementsAre(ICON_NETOFF, ICON_VPN, ICON_DND));
    // The missed call icon blinks in step with the one for the network.
    EXPECT_TRUE(m_idle->m_imgMissedCall.IsWindowVisible());
}

TEST_F(FullIdleScreen, TheMessageBoxAndTheVolumeBarGoAfterTheirTime) {
    Open();
    Receive(MSG_INFO_SHOW_MSGBOX, 5, 0, "Busy", 4);
    // The box was given 5 ticks: it still shows after four and goes on the fifth.
    Advance(4 * kTick);
    EXPECT_EQ(Shown(m_idle->m_boxMessage), "Busy");
    Advance(kTick);
    EXPECT_EQ(Shown(m_idle->m_boxMessage), "");
    // A time of 0 means that the box has no end. It outlasts the volume bar below.
    Receive(MSG_INFO_SHOW_MSGBOX, 0, 0, "Stays", 5);

    Receive(MSG_INFO_SHOW_PROGRESS, 6, 20);
    Advance(3s);
    // The bar's 20 ticks are 4 s. A new level after 3 s starts them again, so it still shows at 6
    // s and is gone at 7 s.
    Receive(MSG_INFO_SHOW_PROGRESS, 7, 20);
    Advance(3s);
    EXPECT_EQ(m_idle->m_IdleData.nDisplayMode, kIdleVolumeBar);
    EXPECT_EQ(m_idle->m_progVolume.GetPos(), 7);
    Advance(1s);
    EXPECT_FALSE(m_idle->m_progVolume.IsWindowVisible());
    // Posted once, although the bar was shown twice before it went.
    EXPECT_THAT(Posted(), ElementsAre(Pair(MSG_CTRL_SILENCE, 0)));
    EXPECT_EQ(Shown(m_idle->m_boxMessage), "Stays");
}

TEST_F(FullIdleScreen, LineKeysShowTheirFeatureOrTheirAccount) {
    item::kAccountUserName[2].Set("100");
    item::kAccountDisplayName[0].Set("Gate");
    item::kRegistrationState[0].Set(kAccountRegistered);
    ConfigureKey(KEY_CODE_LINE_1, kKeyTypeRedial);
    // Accounts in a key's settings count from 1 and the items from 0, so "1" here is the account
    // called "Gate".
    ConfigureKey(KEY_CODE_LINE_2, kKeyTypeAccount, "", "1");
    ConfigureKey(KEY_CODE_LINE_3, kKeyTypeSimpleMenu);  // Not for a line key.
    Open();
    const auto labels = [this] {
        Advance(kRefresh);
        std::vector<std::pair<std::string, int>> shown;
        for (const CImgButton& label : m_idle->m_btnAccount)
            shown.emplace_back(label.GetWindowText(), label.GetIcon());
        return shown;
    };
    // The third key's type is not allowed, so it shows the account of its own position, which is
    // not registered.
    EXPECT_THAT(labels(),
                ElementsAre(Pair("Redial", ICON_NONE), Pair("Gate", ICON_REGISTERED), Pair("100", ICON_REG_DISABLED)));
    // The guest's name takes the place of the account's on the key.
    SetGuest(0, "Ann");
    EXPECT_THAT(labels()[1], Pair("Ann", ICON_REGISTERED));
}

TEST_F(FullIdleScreen, TheFirstAccountInUseBecomesTheDefaultAccount) {
    Open();
    Advance(kRefresh);
    EXPECT_FALSE(m_idle->m_btnCurAccount.IsWindowVisible());
    item::kAccountLabel[2].Set("Gate");
    // Even a failed registration counts as an account in use.
    item::kRegistrationState[2].Set(kAccountRegistrationFailed);
    Advance(2 * kRefresh);
    // Two refreshes have passed, but the change is asked for only once.
    EXPECT_THAT(Posted(), ElementsAre(Pair(MSG_CTRL_SET_DEFAULT_ACCOUNT, 2)));
    EXPECT_EQ(Shown(m_idle->m_btnCurAccount), "Gate");

    item::kRegistrationState[1].Set(kAccountRegistered);
    PressKey(KEY_CODE_UP);
    // The key moves from account 2 up to account 1, which has just come into use.
    EXPECT_EQ(Logic().GetDefAccountID(), 1);
}

TEST_F(FullIdleScreen, WithHotelingSoftKeyTwoLogsTheGuestInAndOut) {
    item::kHotelingEnable[0].Set(1);
    item::kRegistrationState[0].Set(kAccountRegistered);
    Open();
    EXPECT_STREQ(m_idle->GetButtonFuncText(1), "GuestIn");
    PressKey(KEY_CODE_FUNC_2);
    ConfigureKey(KEY_CODE_DSS_1, kKeyTypeAcd);
    m_idle->m_bACDEnable = true;
    // While no guest is logged in, the agent key asks for the login as well, which makes two equal
    // posts.
    m_idle->OnDssKeyFeature(KEY_CODE_DSS_1);
    EXPECT_THAT(Posted(), ElementsAre(Pair(MSG_UI_HOTELING_LOGIN, 0), Pair(MSG_UI_HOTELING_LOGIN, 0)));

    SetGuest(0, "Ann");
    Receive(MSG_INFO_HOTELING_STATUS);
    EXPECT_STREQ(m_idle->GetButtonFuncText(1), "GuestOut");
    EXPECT_EQ(Shown(m_idle->m_btnCurAccount), "Ann");
    RestartTimeline();
    PressKey(KEY_CODE_FUNC_2);
    // Logging out goes straight to the first SIP line and needs no screen.
    EXPECT_THAT(Sent(peer::kFirstSipLine), SizeIs(1));
}

TEST_F(FullIdleScreen, LongPressesAskToResetOrProvision) {
    Open();
    for (const int key : {KEY_CODE_HOME, KEY_CODE_CANCEL})
        Hold(key, 4800ms);
    // The OK key has no such function until its setting is switched on below, however long it is
    // held.
    Hold(KEY_CODE_OK, 6s);
    EXPECT_THAT(Posted(), IsEmpty());

    item::kOkKeyResets.Set(1);
    for (const int key : {KEY_CODE_HOME, KEY_CODE_CANCEL, KEY_CODE_OK})
        Hold(key, 5s);
    item::kQuickResetMode.Set(0);
    // With the quick reset off, even 20 s on the home key post nothing, so the list holds just the
    // three holds before it.
    Hold(KEY_CODE_HOME, 20s);
    EXPECT_THAT(Posted(), ElementsAre(Pair(MSG_UI_CONFIRM_FACTORY_RESET, 0), Pair(MSG_UI_CONFIRM_PROVISIONING, 1),
                                      Pair(MSG_UI_CONFIRM_FACTORY_RESET, 0)));
}

TEST_F(FullIdleScreen, LineAndDssKeysActOnTheReleaseOfTheKeyPressedLast) {
    Open();
    ConfigureKey(KEY_CODE_LINE_3, kKeyTypeDnd);
    ConfigureKey(KEY_CODE_DSS_10, kKeyTypeDnd);
    m_idle->OnButtonLine3();
    Advance(1s);
    m_idle->OnButtonDss10();
    // The DSS key was pressed later, so the release of the line key runs nothing.
    m_idle->OnButtonLine3Up();
    EXPECT_FALSE(DndWasToggled());
    Advance(3s);
    m_idle->OnButtonDss10Up();
    EXPECT_TRUE(DndWasToggled());
    Advance(5s);
    EXPECT_THAT(Posted(), ElementsAre(Pair(MSG_UI_LINEKEY_SETTING, KEY_CODE_LINE_3),
                                      Pair(MSG_UI_DSSKEY_SETTING, KEY_CODE_DSS_10)));
}

TEST_F(FullIdleScreen, AKeyWithoutAnAllowedTypeRunsItsDefault) {
    Open();
    // No type at all counts as a choice on the mute, cancel and third soft key, which then do
    // nothing, but not on redial. A type that a key does not allow always leads to the default
    // here, whereas the book key allows the status type.
    for (const auto& [key, type, runsDefault] : {std::tuple{KEY_CODE_REDIAL, kKeyTypeNone, true},
                                                 {KEY_CODE_MUTE, kKeyTypeNone, false},
                                                 {KEY_CODE_CANCEL, kKeyTypeNone, false},
                                                 {KEY_CODE_MUTE, kKeyTypeBlf, true},
                                                 {KEY_CODE_OK, kKeyTypeAcd, true},
                                                 {KEY_CODE_BOOK, kKeyTypeStatus, false},
                                                 {KEY_CODE_FUNC_3, kKeyTypeNone, false},
                                                 {KEY_CODE_FUNC_3, kKeyTypeAccount, true}}) {
        ConfigureKey(key, type);
        SetDefaultType(key, kKeyTypeDnd);
        PressKey(key);
        EXPECT_EQ(DndWasToggled(), runsDefault) << "key " << key << ", type " << type;
    }
}

TEST_F(FullIdleScreen, TheFunctionKeyLockComesAfterItsDelayAndLetsDigitsPass) {
    OpenUnlocked(kKeypadLockFunctionKeys, 10);
    Advance(8s);
    PressKey(KEY_CODE_LEFT);
    Advance(8s);
    PressKey(KEY_CODE_NUM_5);
    Advance(2s);
    // The left key restarted the delay 8 s after the unlocking, but the digit at 16 s did not. The
    // ten seconds therefore end at 18 s, and the lock is seen two ticks later.
    EXPECT_FALSE(IsLocked());
    Advance(2 * kTick);
    EXPECT_TRUE(IsLocked());
    EXPECT_EQ(Shown(m_idle->m_boxMessage), "Keypad Locked!");
    Advance(2s);
    EXPECT_THAT(StatusIcons(), ElementsAre(ICON_LOCK));

    RestartTimeline();
    for (const int key : {KEY_CODE_CANCEL, KEY_CODE_FUNC_3, KEY_CODE_REDIAL}) {
        ConfigureKey(key, kKeyTypeDnd);
        PressKey(key);
        // Each refused press posts the notice once, and reading the list empties it for the next
        // key.
        EXPECT_THAT(Posted(), ElementsAre(Pair(MSG_UI_KEYPAD_LOCKED, 0)));
        EXPECT_FALSE(DndWasToggled());
    }
    PressKey(KEY_CODE_STAR);
    // A star counts as a digit and still sounds under this kind of lock.
    EXPECT_THAT(AudioCalls(), testing::Contains("play_dtmf 14"));
}

TEST_F(FullIdleScreen, HoldingThePoundKeyLocksAllKeysUntilTheLockIsSwitchedOff) {
    OpenUnlocked(kKeypadLockAllKeys, 60);
    // Two seconds are too short to lock, so the key just sounds its tone.
    Hold(KEY_CODE_POUND, 2s);
    EXPECT_THAT(AudioCalls(), testing::Contains("play_dtmf 15"));
    EXPECT_FALSE(IsLocked());

    RestartTimeline();
    Hold(KEY_CODE_POUND, 3s);
    PressKey(KEY_CODE_NUM_0);
    EXPECT_THAT(AudioCalls(), IsEmpty());
    // The one post comes from the digit. The hold that set the lock neither sounds nor posts
    // anything.
    EXPECT_THAT(Posted(), ElementsAre(Pair(MSG_UI_KEYPAD_LOCKED, 0)));

    item::kKeypadLockType.Set(3);
    // The changed type is noticed on a tick, with no key pressed.
    Advance(2 * kTick);
    EXPECT_FALSE(IsLocked());
}

}  // namespace
