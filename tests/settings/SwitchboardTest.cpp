/*
 * Drives the settings side of the device the way screens, soft keys and other processes do: by key
 * presses with edited data, by queued control messages and by direct writes to the store. Each
 * test then checks the outcome from outside, in stored items, broadcasts, log lines, moved relays
 * or reboots. RestartTimeline starts a fresh record where a test checks in stages, and Restart
 * shows whether a value was really stored. The second fixture adds a local HTTP server and follows
 * one remote phone book through download, retry, loading and removal.
 */
#include "common/DataIds.h"
#include "common/DialogIds.h"
#include "common/KeyCodes.h"
#include "common/items/Access.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/items/Network.h"
#include "common/items/Phone.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/records/EventLog.h"
#include "core/Control.h"
#include "platform/config/Database.h"
#include "platform/config/Items.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "settings/Calling.h"
#include "settings/DoorSetting.h"
#include "settings/DownloadTask.h"
#include "settings/Feature.h"
#include "settings/SettingControl.h"
#include "support/DoorStation.h"
#include "support/HttpServer.h"

namespace {

/// The loop rests between a test's actions, so the test may stand in for a screen.
class Switchboard : public DoorStation {
protected:
    static CSettingControl& Control() { return *CSettingControl::GetInstance(); }

    // Takes the data by value and hands over its address and exact size, so the handler sees only
    // a copy that lives for this one call. A pointer inside the data, such as the key in
    // SETTING_DATA_T, still leads to the caller's object.
    template <class Data>
    static int Press(uint32_t key, DialogId dialog, Data data) {
        return Control().OnKeyDown(key, dialog, &data, sizeof data);
    }

    size_t Reboots() const { return PinTimeline(board::Part::Reboot).size(); }

    // Returns void because ASSERT_EQ needs that. A failed assertion leaves only this function, and
    // the calling test runs on.
    static void RunSql(const std::string& sql) {
        ASSERT_EQ(ConfigStore().Write([&](Database& db) { db.RunScript(sql.c_str()); }), 0);
    }
    /// The store refuses every write from then on, as a full disk does, until `kStoreTakes`.
    static constexpr const char* kStoreRefuses =
        "CREATE TRIGGER full_insert BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
        "CREATE TRIGGER full_update BEFORE UPDATE ON items BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END";
    static constexpr const char* kStoreTakes = "DROP TRIGGER full_insert; DROP TRIGGER full_update;";
};

TEST_F(Switchboard, EachDataIdReachesItsSetting) {
    // One data id, the item behind it, and the byte offset at which GetData puts that item's text
    // in the structure it fills.
    struct Query {
        int id, section, key;
        size_t offset = 0;
    };
    const Query queries[] = {{15, 17, 16},     {16, 17, 2, 36},  {17, 17, 32},       {18, 17, 128},   {21, 26, 323},
                             {22, 17, 64},     {23, 17, 147},    {24, 0, 2, 8},      {28, 16, 1},     {34, 29, 21},
                             {35, 29, 16},     {36, 29, 2},      {37, 29, 22},       {38, 18, 2, 12}, {39, 18, 17, 12},
                             {40, 18, 33, 12}, {41, 29, 1},      {43, 24, 52, 8},    {44, 24, 32},    {45, 24, 0},
                             {47, 26, 72},     {48, 26, 33, 12}, {50, 26, 0},        {55, 26, 224},   {57, 29, 19},
                             {61, 18, 49},     {63, 26, 80},     {64, 26, 321},      {67, 26, 304},   {68, 26, 291},
                             {69, 26, 272},    {70, 26, 308},    {71, 26, 295},      {72, 26, 276},   {73, 26, 305},
                             {74, 26, 292},    {75, 26, 273},    {77, 29, 23, 132},  {81, 29, 64},    {91, 24, 16},
                             {92, 24, 64},     {98, 24, 144, 4}, {118, 26, 1282, 64}};
    for (const auto& [id, section, key, offset] : queries) {
        // Each item gets its own data id as its value, so an id that is wired to another item
        // shows a different number. For {16, 17, 2, 36}, item 2 of section 17 becomes 16, and "16"
        // must stand at byte 36 of the buffer.
        cfg_set_int(section, key, id);
        // The buffer must hold the largest structure that a listed id fills. It starts zeroed, and
        // the comparison below reads from the offset up to the first zero byte.
        std::vector<char> buffer(sizeof(SPEEDDIAL_STR));
        EXPECT_EQ(Control().GetData(DLG_ID_IDLE, id, buffer.data()), 0);
        EXPECT_EQ(buffer.data() + offset, std::to_string(id));
    }

    // Room for one digit and its terminator, which is just enough for the "8" read below.
    char text[2] = "?";
    for (const int unknown : {14, 58, 134})
        EXPECT_EQ(Control().GetData(DLG_ID_IDLE, unknown, text), -1);
    EXPECT_EQ(Control().GetData(DLG_ID_IDLE, DATA_ID_XML_PARSE, nullptr), -1);
    Control().GetData(DLG_ID_IDLE, DATA_ID_RING_VOLUME_TEXT, text);
    EXPECT_STREQ(text, "8");
}

TEST_F(Switchboard, AnotherProcessStoresAnAccountButNotHalfOfOne) {
    const ACCOUNT_DATA account{.szUserName = "gate"};
    // Only the first message is complete. The second passes 8 bytes of the structure and the third
    // names a section that is no account, so a single change is broadcast, for account 2.
    Receive(MSG_CTRL_SET_ACCOUNT_DATA, 2, DLG_ID_SETTING, account);
    Receive(MSG_CTRL_SET_ACCOUNT_DATA, 2, DLG_ID_SETTING, &account, 8);
    Receive(MSG_CTRL_SET_ACCOUNT_DATA, section::kDoor, DLG_ID_SETTING, account);
    EXPECT_THAT(Broadcasts(Broadcast::ConfigChanged), ElementsAre(2));
    Restart();
    EXPECT_EQ(item::kAccountUserName[2].Get(), "gate");
}

TEST_F(Switchboard, NothingIsHandledAfterAFactoryReset) {
    Set(item::kLoginUser, "ann");
    Receive(MSG_CTRL_FACTORY_RESET, 0, DLG_ID_SETTING);
    EXPECT_THAT(Broadcasts(Broadcast::Reboot), SizeIs(1));
    // This request comes after the reset has been taken. If it were still handled, the count of
    // reboots below could exceed one.
    Receive(MSG_CTRL_PHONE_RESET, 0, DLG_ID_SETTING);
    Advance(5s);
    EXPECT_EQ(Reboots(), 1);
    Restart();
    EXPECT_EQ(item::kLoginUser.Get(), "");
}

TEST_F(Switchboard, TheAccessCodesThatANewDeviceShowsOpenNoDoor) {
    DOORSETTING_PASSWORD shown{};
    CDoorSetting::GetInstance()->GetDoorPassword(&shown);
    ASSERT_EQ(shown.nPublicCodeEnable, 1);
    // The codes are shown as if they were in force, with the public one marked as enabled, yet
    // none of them has been stored at this point.
    for (const char* code : {shown.szAccessCode[0], shown.szAccessCode[1], shown.szAccessCode[2], shown.szPublicCode})
        EnterPin('A', code);
    Advance(7s);
    EXPECT_EQ(MovedRelays(), "");

    // The same public code opens relay 1 once it is stored, which shows that the entry above
    // failed for want of a stored code and not because of how it was typed.
    Set(item::kPublicPinEnabled, 1);
    Set(item::kPublicPin, shown.szPublicCode);
    EnterPin('A', shown.szPublicCode);
    Advance(7s);
    EXPECT_EQ(MovedRelays(), "1");
}

TEST_F(Switchboard, ProvisioningRunsOnceWithTheCustomEntry) {
    // The run type holds for a single run: the request carries 16 for it, and afterwards the type
    // is back to ordinary.
    CAutopSetting::GetInstance()->SetAutopRunType(kAutopWithCustomEntry);
    Receive(MSG_CTRL_RUN_AUTOP, 0, DLG_ID_SETTING);
    const auto requests = Sent(peer::kProvisioning, MSG_P2AUTOP_RUN);
    ASSERT_THAT(requests, SizeIs(1));
    EXPECT_EQ(requests[0].wParam, 16);
    EXPECT_EQ(CAutopSetting::GetInstance()->GetAutopRunType(), kAutopOrdinary);
}

TEST_F(Switchboard, ScreensHandOverWhatTheyHaveEdited) {
    Press(KEY_CODE_OK, DLG_ID_PPPOE, PPPOE_STR{.szUser = "line"});
    // Both items are texts, so the sum joins them: "1" for the connection type and "line" for the
    // user. OK on this screen therefore has to store the two together.
    EXPECT_EQ(item::kConnectionType.Get() + item::kPppoeUser.Get(), "1line");

    Press(KEY_CODE_CANCEL, DLG_ID_RING_TONE, SETTING_RINGTONE_STR{"Cancelled.wav"});
    EXPECT_EQ(item::kRingTone.Get(), "Ring1.wav");
    Press(KEY_CODE_OK, DLG_ID_RING_TONE, SETTING_RINGTONE_STR{"Chosen.wav"});
    EXPECT_EQ(item::kRingTone.Get(), "Chosen.wav");

    // The arrays have no terminating zero, so the handler must take the length from the size it is
    // given. Here the key is the index of the volume: 2 stores 12, while 3 must change neither
    // that entry nor the first one.
    Press(2, DLG_ID_VOLUME_HEADSET, std::array{'1', '2'});
    Press(3, DLG_ID_VOLUME_HEADSET, std::array{'1', '3'});
    EXPECT_EQ(item::kHeadsetVolumes[2].Get(), 12);
    EXPECT_EQ(item::kHeadsetVolumes[0].Get(), 8);

    // Line number "3" would mean account 2, but with type "0" the search for account 1 is the one
    // that finds this key.
    GENERAL_PROGRAMABLE_KEY_STR_T key{.type = "0", .param2 = "3"};
    Press(KEY_CODE_OK, DLG_ID_LINE_KEY, SETTING_DATA_T{KEY_CODE_LINE_2, &key});
    EXPECT_EQ(Control().GetFirstUnbindProgramKeyByAccountID(1), KEY_CODE_LINE_2);

    // None of the screens confirmed so far may restart the device; the VPN screen does so once.
    EXPECT_EQ(Reboots(), 0);
    Press(KEY_CODE_OK, DLG_ID_VPN, VPN_STR{"1"});
    EXPECT_EQ(Reboots(), 1);
}

TEST_F(Switchboard, AKeyWithoutItsDataStoresNothing) {
    // Walks through every dialog id up to the base setting with a null pointer and size 0. The
    // reboot dialog is left out, so the closing check for no reboots speaks for the others only.
    for (uint32_t dialog = 0; dialog <= DLG_ID_BASE_SETTING; ++dialog) {
        if (dialog == DLG_ID_REBOOT)
            continue;
        EXPECT_EQ(Control().OnKeyDown(KEY_CODE_OK, dialog, nullptr, 0), dialog == DLG_ID_VOLUME_RING ? -1 : 0);
    }
    EXPECT_THAT(Broadcasts(Broadcast::ConfigChanged), IsEmpty());
    EXPECT_EQ(Reboots(), 0);
}

TEST_F(Switchboard, LineKeysComeBeforeDssKeysInTheSearchForAnAccountsKey) {
    // Binds a key to an account: the type goes to the first item of the key and the line number,
    // counted from 1, to the item two further on.
    const auto bind = [](int firstItem, const char* line) {
        cfg_set_int(30, firstItem, kKeyTypeAccount);
        cfg_set_string(30, firstItem + 2, line);
    };
    bind(768, "1");
    bind(768 + 32, "2");
    bind(48, "1");
    // Line "1" is account 0, which is bound at both 48 and 768, and the key at 48 wins with code
    // 43. Account 1 has only the key at 768 + 32, code 50. Account 2 has none, which gives 0.
    EXPECT_EQ(Control().GetFirstUnbindProgramKeyByAccountID(0), 43);
    EXPECT_EQ(Control().GetFirstUnbindProgramKeyByAccountID(1), 50);
    EXPECT_EQ(Control().GetFirstUnbindProgramKeyByAccountID(2), 0);
}

TEST_F(Switchboard, AKeyActsOnItsOwnAccountOrElseOnItsDefault) {
    // Line "3" is account 2, since lines count from 1. An empty line and the out-of-range "7" both
    // fall back to account 1, the default of the second line key.
    for (const auto& [line, account] : {std::pair{"3", 2}, {"", 1}, {"7", 1}}) {
        GENERAL_PROGRAMABLE_KEY_STR_T key{};
        CopyText(key.param2, line);
        const SETTING_DATA_T request{KEY_CODE_LINE_2, &key};
        Control().FeatureACD(&request);
        EXPECT_THAT(LogLines("FeatureACD->").back(), HasSubstr(Format("aid=%d,", account)));
    }
}

TEST_F(Switchboard, FeatureChangesRaiseTheirEventsOnce) {
    // Goes through the names in a fixed order and adds a name once for each matching log line. The
    // result therefore shows how often each event was raised, but not in which order.
    const auto events = [this] {
        std::string names;
        for (const char* name : {"OPENDND", "CLOSEDND", "OPENALWAYSFWD", "OPENBUSYFWD", "OPENNOANSWERFWD"}) {
            for ([[maybe_unused]] const std::string& line : LogLines(Format("ACTION_URL_%s", name)))
                names += Format("%s ", name);
        }
        RestartTimeline();
        return names;
    };
    Set(IntItem{24, 824, {.badText = kDecidesNoDoor}}, 1);
    item::kAccountDndEnable[1].Set(1);
    cfg_set_int(1, 352, 1);
    // A changed timeout alone raises no event, so three changes lead to only two names below.
    item::kAccountNoAnswerTimeout[1].Set(30);
    Announce(1);
    EXPECT_EQ(events(), "OPENDND OPENALWAYSFWD ");
    Announce(1);
    EXPECT_EQ(events(), "");

    const FORWARD_DATA busy{.kind = ForwardKind::Busy, .nEnable = 1};
    Control().SetAlwaysForwardByMode(&busy, 2);
    Control().FeatureDnd();
    Control().FeatureDnd();
    Settle();  // The presses are told once the store has taken them.
    EXPECT_EQ(events(), "OPENDND CLOSEDND OPENBUSYFWD ");
    EXPECT_EQ(cfg_get_int(18, 16, 0), 1);
}

/// Do-not-disturb is stored off the loop that moves the relays, and each press still raises its own event, in order,
/// from what the store took.
TEST_F(Switchboard, DoNotDisturbIsStoredOffTheLoopAndEachPressRaisesItsEvent) {
    // Goes through the log line by line, so here the names come out in the order in which the
    // events were raised.
    const auto events = [this] {
        std::string names;
        for (const std::string& line : LogLines("ACTION_URL_"))
            for (const char* name : {"OPENDND", "CLOSEDND"})
                names += line.find(Format("ACTION_URL_%s", name)) != std::string::npos ? Format("%s ", name) : "";
        RestartTimeline();
        return names;
    };
    Set(IntItem{24, 824, {.badText = kDecidesNoDoor}}, 1);
    std::atomic<int> onTheLoop = 0;
    // Counts the commits that run on the loop's own thread, and the count has to stay 0. It is
    // atomic because the callback may run on another thread.
    ConfigStore().committed.Set([&onTheLoop] { onTheLoop += CControl::IsLoopThread(); });
    Receive(MSG_CTRL_SOFTKEY_DND_ON);
    // Two quick presses: the second comes before the first is stored.
    CControl::GetInstance()->AddExternalMsg(MSG_CTRL_SOFTKEY_DND_ON, 0, 0, nullptr, 0);
    Receive(MSG_CTRL_SOFTKEY_DND_ON);
    // The callback refers to a local variable, so it must be removed before the test returns.
    ConfigStore().committed.Set({});

    EXPECT_EQ(onTheLoop, 0);
    // The message toggles in spite of its name: three presses switch on, off and on again, and the
    // last state outlives the restart.
    EXPECT_EQ(events(), "OPENDND CLOSEDND OPENDND ");
    Restart();
    EXPECT_EQ(CFeature::GetInstance()->GetDndMode(FeatureKeyAccount()), 1);
}

/// A press that the store refuses is told to nobody and undone in memory, so that the next press switches it on.
TEST_F(Switchboard, ADoNotDisturbPressThatTheStoreRefusesIsUndone) {
    Set(IntItem{24, 824, {.badText = kDecidesNoDoor}}, 1);
    RunSql(kStoreRefuses);
    RestartTimeline();
    Receive(MSG_CTRL_SOFTKEY_DND_ON);
    RunSql(kStoreTakes);
    EXPECT_THAT(LogLines("ACTION_URL_OPENDND"), IsEmpty());
    EXPECT_EQ(CFeature::GetInstance()->GetDndMode(FeatureKeyAccount()), 0);

    // If the refused press had stayed in memory, this one would switch off and raise CLOSEDND
    // instead.
    Receive(MSG_CTRL_SOFTKEY_DND_ON);
    EXPECT_THAT(LogLines("ACTION_URL_OPENDND"), SizeIs(1));
    EXPECT_THAT(LogLines("ACTION_URL_CLOSEDND"), IsEmpty());
}

/// Another process announces the features while a press waits for the store. What the device tells of it comes from
/// what the store took: nothing of a press that it refuses, and once of a press that it takes, whatever else changed.
TEST_F(Switchboard, AnAnnouncementWhileAPressWaitsTellsOnlyWhatTheStoreTook) {
    const auto pressAndAnnounce = [this] {
        // Both messages are queued before Settle, so the announcement can be handled while the
        // press still waits for the store.
        CControl::GetInstance()->AddExternalMsg(MSG_CTRL_SOFTKEY_DND_ON, 0, 0, nullptr, 0);
        CControl::GetInstance()->AddExternalMsg(MSG_CTRL_CONFIG_CHANGED, section::kFeatures, 0, nullptr, 0);
        Settle();
    };
    Set(IntItem{24, 824, {.badText = kDecidesNoDoor}}, 1);
    RunSql(kStoreRefuses);
    RestartTimeline();
    pressAndAnnounce();
    EXPECT_THAT(LogLines("ACTION_URL_OPENDND"), IsEmpty());
    EXPECT_EQ(CFeature::GetInstance()->GetDndMode(FeatureKeyAccount()), 0);

    // The other process gave the switch a new code meanwhile: the press that the store takes is still told once.
    RunSql(std::string(kStoreTakes) + "INSERT INTO items VALUES (24, 52, '*78')");
    RestartTimeline();
    pressAndAnnounce();
    EXPECT_THAT(LogLines("ACTION_URL_OPENDND"), SizeIs(1));
    EXPECT_EQ(CFeature::GetInstance()->GetDndMode(FeatureKeyAccount()), 1);
}

TEST_F(Switchboard, OnlyANewLanguageReloadsTheTexts) {
    Set(item::kLanguage, 3);
    // After the restart, 3 is the language already in use, so setting it once more changes nothing
    // and must not reload the texts.
    Restart();
    Set(item::kLanguage, 3);
    EXPECT_THAT(LogLines(Format("msg = %X", MSG_CTRL_RELOAD_LANGUAGE)), IsEmpty());
    Set(item::kLanguage, 1);
    EXPECT_THAT(LogLines(Format("msg = %X", MSG_CTRL_RELOAD_LANGUAGE)), SizeIs(1));
}

TEST_F(Switchboard, RingNamesBecomeFiles) {
    for (const char* file : {"/app/resources/rings/Phone.wav", "/config/Custom/Ringtones/Account.wav", "/tmp/Own.wav"})
        TouchFile(file);
    // The phone and account 1 get different rings in different folders, so each path below tells
    // which of the two was chosen. "auto" takes the account's ring only if there is a caller's
    // number; without one it gives the phone's. A name with no file behind it ends at Ring1.wav.
    item::kRingTone.Set("Phone.wav");
    item::kAccountRing[1].Set("Account.wav");
    EXPECT_EQ(Control().GetFullRingFile("/tmp/Own.wav", "101", 1), "/tmp/Own.wav");
    EXPECT_EQ(Control().GetFullRingFile("auto", "101", 1), "/config/Custom/Ringtones/Account.wav");
    EXPECT_EQ(Control().GetFullRingFile("Default", "101", 1), "/app/resources/rings/Phone.wav");
    EXPECT_EQ(Control().GetFullRingFile("", "101", 0), "/app/resources/rings/Phone.wav");
    EXPECT_EQ(Control().GetFullRingFile("auto", "", 1), "/app/resources/rings/Phone.wav");
    EXPECT_EQ(Control().GetFullRingFile("Gone.wav", "", 1), "/app/resources/rings/Ring1.wav");
}

std::vector<std::string> IpChanges() {
    std::vector<std::string> changes;
    for (const EVENT_LOG_RECORD_T& entry : db_get_event_log()) {
        if (entry.nType == static_cast<int>(EventLogType::IpChange))
            changes.push_back(Format("%d %s", entry.nStatus, entry.szInfo));
    }
    return changes;
}

TEST_F(Switchboard, NetworkChangesGoToTheEventLog) {
    struct Step {
        NetworkState state;
        const char* address;
        const char* entry;
    };
    const Step steps[] = {{kNetworkConnected, "10.1.2.3", "2 10.1.2.3"},
                          {kNetworkConnected, "10.1.2.3", ""},
                          {kNetworkConnected, "10.1.2.4", "3 10.1.2.3;10.1.2.4"},
                          {kNetworkObtainingAddress, kObtainingAddressText, "1 "},
                          {kNetworkConnected, "10.1.2.5", ""},
                          {kNetworkConnected, "10.1.2.5", "2 10.1.2.5"},
                          {kNetworkDown, "10.1.2.5", "1 "}};
    for (const auto& [state, address, entry] : steps) {
        // The count from before the step tells a new entry from an old one with the same text.
        const size_t before = IpChanges().size();
        item::kNetworkState.Set(state);
        item::kCurrentIpAddress.Set(address);
        Receive(MSG_CTRL_NETWORK_CHANGED, state);
        const auto changes = IpChanges();
        EXPECT_EQ(changes.size() > before ? changes.back() : "", entry);
    }
}

// Follows the book at index 2, whose downloaded file has that index at the end of its name. The
// server gives a small valid answer unless a test sets another.
class RemoteBooks : public Switchboard {
protected:
    static constexpr int kBook = 2;

    void SetUp() override {
        Switchboard::SetUp();
        m_server.AnswerWith({.body = "<book/>"});
    }

    void Configure(std::string_view target) { Set(item::kRemoteBookUrls[kBook], m_server.Url(target)); }

    // Asks by the URL that is set at this moment, so after a change of URL it reports on the new
    // download and no longer on the old one.
    static DownloadStatus Status() {
        return CDownloadTaskManager::GetInstance()->QueryDownloadStatus(item::kRemoteBookUrls[kBook].Get(), File());
    }

    void FinishDownload() {
        // Waits only while the status is Running. A download that has not begun passes at once, so
        // it must have been started before this call.
        ASSERT_TRUE(Eventually([] { return Status() != DownloadStatus::Running; }));
        Settle();
    }

    static std::string File() { return "/tmp/remote_contact.xml2"; }

    HttpServer m_server;
};

TEST_F(RemoteBooks, FollowTheirUrl) {
    Configure("/book.xml");
    FinishDownload();
    EXPECT_EQ(ReadFile(File()), "<book/>");
    // An announcement without a changed URL must not fetch the book again, so the server still
    // counts one request.
    Announce(section::kRemotePhonebook);
    FinishDownload();
    EXPECT_THAT(m_server.Requests(), SizeIs(1));

    Set(item::kRemoteSearchEnable, 1);
    FinishDownload();
    EXPECT_THAT(m_server.Requests(), SizeIs(2));

    Set(item::kRemoteBookUrls[kBook], "no url");
    EXPECT_FALSE(FileExists(File()));
}

TEST_F(RemoteBooks, WaitUntilTheCallHasEnded) {
    item::kPhoneState.Set(kPhoneInCall);
    Configure("/book.xml");
    Advance(70s);
    item::kPhoneState.Set(kPhoneIdle);
    // 70 s + 45 s is 115 s after the URL was set, and nothing has started yet. The next 6 s pass
    // the two-minute mark at 120 s, and the download begins.
    Advance(45s);
    EXPECT_EQ(Status(), DownloadStatus::None);
    Advance(6s);
    FinishDownload();
    EXPECT_EQ(ReadFile(File()), "<book/>");
}

TEST_F(RemoteBooks, AFailedOneIsTriedAgainAtTheRefreshInterval) {
    // 102401 bytes is one more than 100 × 1024, and a body of this size makes the download fail
    // without leaving a file.
    m_server.AnswerWith({.body = std::string(102401, ' ')});
    item::kRemoteRefreshSeconds.Set(1);  // Counts as two minutes.
    Configure("/book.xml");
    FinishDownload();
    Advance(115s);
    FinishDownload();
    EXPECT_THAT(m_server.Requests(), SizeIs(1));
    EXPECT_FALSE(FileExists(File()));

    m_server.AnswerWith({.body = "<book/>"});
    // 115 s + 6 s is 121 s, just past the two minutes that the interval of 1 counts as, so the
    // second attempt falls into this step and gets the good answer.
    Advance(6s);
    FinishDownload();
    EXPECT_EQ(ReadFile(File()), "<book/>");
}

TEST_F(RemoteBooks, AMalformedOneIsFetchedAgainUntilItLoads) {
    // The PhoneBook element is never closed, so the download itself succeeds but loading the
    // contacts does not.
    m_server.AnswerWith({.body = R"(<PhoneBook><Contact Name="Cut" Office="1"/>)"});
    Configure("/book.xml");
    FinishDownload();
    Advance(12s);
    EXPECT_EQ(Control().LoadedContacts(kBook), 0U);
    EXPECT_THAT(m_server.Requests(), SizeIs(1));

    m_server.AnswerWith({.body = ReadProjectFile("examples/phone-book.xml")});
    // The new attempt comes between 12 s and 15 s after the first download. Once the three
    // contacts are loaded, another 30 s bring no third request.
    Advance(3s);
    FinishDownload();
    Advance(30s);
    EXPECT_EQ(Control().LoadedContacts(kBook), 3U);
    EXPECT_THAT(m_server.Requests(), SizeIs(2));
}

TEST_F(RemoteBooks, AMovedOneIsFollowedAndOneThatIsGoneLeavesNoContacts) {
    m_server.AnswerWith({.body = ReadProjectFile("examples/phone-book.xml")});
    HttpServer old;
    old.AnswerWith({.status = 302, .headers = {"Location: " + m_server.Url("/book.xml")}});
    Set(item::kRemoteBookUrls[kBook], old.Url("/book.xml"));
    FinishDownload();
    Advance(15s);
    EXPECT_EQ(Control().LoadedContacts(kBook), 3U);

    m_server.AnswerWith({.status = 404});
    Configure("/gone.xml");
    FinishDownload();
    Advance(15s);
    EXPECT_EQ(Control().LoadedContacts(kBook), 0U);
    EXPECT_FALSE(FileExists(File()));
    // This server saw the redirected request and the one for the missing book. The request to the
    // old address went to the other server and is not counted here.
    EXPECT_THAT(m_server.Requests(), SizeIs(2));
}

TEST_F(RemoteBooks, TheDoorOpensWhileTheServerStalls) {
    m_server.AnswerWith({.stall = true});
    Configure("/book.xml");
    // The swipe has to wait until the server holds the request, or the door might open before the
    // download has begun.
    m_server.WaitForRequests(1);
    AddUser({.id = "P1", .card = "00123456"});
    Swipe('A', "123456");
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "1");
    // Still running, so the relay moved during the stall and not after it.
    EXPECT_EQ(Status(), DownloadStatus::Running);
}

}  // namespace
