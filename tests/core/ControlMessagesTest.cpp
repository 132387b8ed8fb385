/*
 * Sends the door controller messages, key presses and card swipes, and checks what it logs,
 * stores, broadcasts and does to the relays, the watchdog and the reboot count. Time moves only as
 * far as a test advances it, which lets the tests pin delays to the millisecond. Settings that
 * must hold from the start are written in the callback of a restart, others are changed while the
 * controller runs and then announced. Messages from other processes and those posted inside the
 * process take different entries, and some requests are honoured only from inside. The
 * parameterised test at the end floods the controller with malformed messages and then asks for a
 * sign of life.
 */
#include "access/DoorPass.h"
#include "common/DataIds.h"
#include "common/DialogIds.h"
#include "common/KeyCodes.h"
#include "common/items/Account.h"
#include "common/items/Alarms.h"
#include "common/items/Controller.h"
#include "common/items/DoorSettings.h"
#include "common/items/Management.h"
#include "common/items/PushButton.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "common/records/DoorHistory.h"
#include "common/records/EventLog.h"
#include "core/Control.h"
#include "core/DoorControl.h"
#include "doors/InterlockControl.h"
#include "platform/config/Config.h"
#include "platform/config/Users.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/Listener.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "support/DoorStation.h"
#include "support/StoreWriter.h"

namespace {

using Controller = DoorStation;

// Keeps the order of the stored log, so that callers can compare whole sequences and notice
// duplicates.
std::vector<std::string> EventInfos(EventLogType type) {
    std::vector<std::string> infos;
    for (const EVENT_LOG_RECORD_T& entry : db_get_event_log()) {
        if (entry.nType == static_cast<int>(type))
            infos.emplace_back(entry.szInfo);
    }
    return infos;
}

TEST_F(Controller, EachKeyReachesTheScreensOnceAndNoDigitReachesTheLog) {
    PressKey(KEY_CODE_CANCEL);
    PressKey(KEY_CODE_NUM_7);
    // The digit shows up as an asterisk, and its release gives no OnButtonUp line, while the
    // cancel key has one for both directions.
    EXPECT_THAT(LogLines("OnButton"),
                ElementsAre("OnButtonDown  KEY_CODE_CANCEL", HasSubstr("OK."), "OnButtonUp  KEY_CODE_CANCEL",
                            "OnButtonDown  KEY_CODE_NUM_*", HasSubstr("OK.")));
    EXPECT_THAT(LogLines("EV_KEY"),
                ElementsAre(HasSubstr(":18 1"), HasSubstr(":18 0"), HasSubstr(":* 1"), HasSubstr(":* 0")));
}

TEST_F(Controller, TheScreensSeeThePushButtonOnlyWhenTheRoundRobinLeavesIt) {
    for (const int takesIt : {1, 0}) {
        // The setting is saved before the controller starts again, so the new run finds it at
        // boot.
        Restart([&] {
            item::kRobinEnable.Set(takesIt);
            SaveSection(item::kRobinEnable.section);
        });
        PressKey(KEY_CODE_FUNC_1);
        Advance(6s);
        // With the round robin on, 1 - 1 = 0 lines are expected; with it off, 1 - 0 = 1.
        EXPECT_THAT(LogLines("OnButtonDown  KEY_CODE_FUNC_1 OK."), SizeIs(1 - takesIt));
    }
}

TEST_F(Controller, AChangedSectionReloadsItsComponentsAndNoOthers) {
    item::kRelayHoldTime[0].Set(2);
    item::kTamperAlarm.Set(1);
    // Neither of these sections may switch on the tamper sensor, although its setting has already
    // changed.
    Announce(section::kNetwork);
    Announce(section::kPhone);
    EXPECT_EQ(board::Snapshot().tamperSensorOn, 0);
    Receive(MSG_W2P_OPEN_RELAY, 0);
    Advance(3s);
    // The relay opens after 100 ms and stays open for the new hold time of 2 s, hence 2100 ms.
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(2100ms)));

    Receive(MSG_CTRL_CONFIG_CHANGED, section::kDoor, DLG_ID_SETTING);
    EXPECT_EQ(board::Snapshot().tamperSensorOn, 1);
}

TEST_F(Controller, OnlyTheCloudNamesTheLocationThroughTheFirstAccount) {
    Set(item::kAccountDisplayName[0], "North gate");
    // Off the cloud, the display name of the account has no influence on the location.
    EXPECT_EQ(item::kDeviceLocation.Get(), "");
    item::kServerConnectMode.Set(kServerCloud);
    Announce(0);
    EXPECT_EQ(item::kDeviceLocation.Get(), "North gate");
}

/// The location that the cloud names through the first account is saved at once, so that one that another process saves
/// and announces later, with the device off the cloud, is the device's location.
TEST_F(Controller, ALocationThatAnotherProcessSavesAfterTheCloudNamedOneIsRead) {
    Set(item::kServerConnectMode, kServerCloud);
    Set(item::kAccountDisplayName[0], "North gate");
    ASSERT_EQ(item::kDeviceLocation.Get(), "North gate");
    StoreWriter other(DevicePath(kConfigDatabasePath));
    // A second connection reads the value, which proves that it reached the database and does not
    // just sit in the controller's memory.
    EXPECT_EQ(other.Stored(item::kDeviceLocation.section, item::kDeviceLocation.key), "North gate");
    // The cloud mode has to go too, or the account's display name would again decide the location.
    other.Save(item::kServerConnectMode.section, item::kServerConnectMode.key, std::to_string(kServerNone));
    other.Save(item::kDeviceLocation.section, item::kDeviceLocation.key, "Lobby");
    // A single announcement follows both saves, so the controller must not take "Lobby" before the
    // whole change is stored.
    ipc_broadcast(Broadcast::ConfigChanged, section::kDoor);
    Settle();
    EXPECT_EQ(item::kDeviceLocation.Get(), "Lobby");
}

TEST_F(Controller, RebootsOneSecondAfterWarningTheOthersButNotInACall) {
    item::kPhoneState.Set(kPhoneInCall);
    Receive(MSG_W2P_REBOOT);
    // The phone is idle again before the next request, so that one can only be refused because of
    // its sender.
    item::kPhoneState.Set(kPhoneIdle);
    Receive(MSG_CTRL_REBOOT, 0, 200);  // From no known screen.
    Advance(2s);
    EXPECT_TRUE(Logged("No Reboot in status 2"));
    EXPECT_THAT(Broadcasts(Broadcast::Reboot), IsEmpty());

    Receive(MSG_W2P_REBOOT);
    // The other processes are warned at once and the reboot follows 1000 ms later; the steps of
    // 999 ms and 1 ms pin that edge from both sides.
    EXPECT_THAT(Broadcasts(Broadcast::Reboot), SizeIs(1));
    Advance(999ms);
    EXPECT_EQ(board::Snapshot().reboots, 0);
    Advance(1ms);
    EXPECT_EQ(board::Snapshot().reboots, 1);
}

TEST_F(Controller, HandsTheDeviceOverForGoodWithTheWatchdogOff) {
    using Message = std::pair<uint32_t, uint32_t>;
    // Each of the two messages ends the controller's work for good, so the second one needs the
    // fresh start at the end of the loop body.
    for (const auto& [id, state] : {Message{MSG_CTRL_KILL_SELF, 0}, {MSG_CTRL_AUTOP_STATE, kAutopUpgradingConfig}}) {
        Receive(id, state);
        Receive(MSG_CTRL_DOORPHONE_NOTIFY_DCLIENT);
        // Longer than a one-minute watchdog, so one that was still armed would have rebooted the
        // device by now.
        Advance(70s);
        EXPECT_EQ(board::Snapshot().watchdogSeconds, 0);
        EXPECT_EQ(board::Snapshot().reboots, 0);
        // The log is checked in the callback, before the next run begins. The notification sent
        // after the handover must not have been handled.
        Restart([&] { EXPECT_FALSE(Logged("CDoorControl MSG_CTRL msg = 54025")); });
    }
}

TEST_F(Controller, WaitsForProvisioningOnlyWhenTheServiceHasTheRequest) {
    AddUser({.id = "P1", .card = "00123456"});
    // Nobody listens at the provisioning peer yet, so the request cannot be delivered and the
    // controller must go on serving the door.
    Receive(MSG_W2P_AUTOP);
    // The card was stored with leading zeros and still matches this shorter number.
    Swipe('A', "123456");
    Advance(10s);
    EXPECT_EQ(MovedRelays(), "1");

    IpcListener service;
    // The listener accepts the request and never reports back, which makes the controller wait.
    ASSERT_TRUE(service.Start(peer::kProvisioning, [](const IpcMessage&) {}));
    RestartTimeline();
    Receive(MSG_W2P_AUTOP);
    Swipe('A', "123456");
    Advance(125s);
    EXPECT_GE(board::Snapshot().reboots, 1) << "the watchdog ends a wait that the service does not";
    // The swipe from the waiting time must not have opened anything, neither by the log nor by the
    // relays.
    Restart([&] {
        EXPECT_FALSE(Logged("MSG_CTRL_DOORPHONE_OPEN_DOOR"));
        EXPECT_EQ(MovedRelays(), "");
    });
}

TEST_F(Controller, BackgroundProvisioningLeavesTheLoopRunning) {
    Receive(MSG_CTRL_AUTOP_STATE, kAutopInBackground);
    // The watchdog is off right after the message, but the loop keeps running and has armed it
    // again by the end of the 30 s.
    EXPECT_EQ(board::Snapshot().watchdogSeconds, 0);
    Advance(30s);
    EXPECT_GT(board::Snapshot().watchdogSeconds, 0);
}

TEST_F(Controller, AnUpgradeIsRecordedOnceAtTheNextTimeSynchronisation) {
    item::kFirmwareVersion.Set("1.9");
    Receive(MSG_CTRL_TIME_SYNCHRONIZED);
    // With no earlier file both entries get the running version, and no upgrade can be told from
    // that.
    EXPECT_EQ(ReadFile("/backup/rom_versions"), "LastRomVersion:1.9\nCurRomVersion:1.9\n");

    // The reader has to cope with a foreign line and with a varying number of spaces after the
    // colon.
    WriteFile("/backup/rom_versions", "a note\nLastRomVersion: 1.0\nCurRomVersion:  1.9\n");
    item::kFirmwareVersion.Set("2.0");
    Receive(MSG_CTRL_TIME_SYNCHRONIZED);
    // The second synchronisation finds 2.0 already stored as current, so it adds no second event.
    Receive(MSG_CTRL_TIME_SYNCHRONIZED);
    EXPECT_THAT(EventInfos(EventLogType::Upgrade), ElementsAre("1.9;2.0"));
    // The old current version moves to the last one, and the foreign line is gone because the file
    // is written anew.
    EXPECT_EQ(ReadFile("/backup/rom_versions"), "LastRomVersion:1.9\nCurRomVersion:2.0\n");
}

TEST_F(Controller, WithoutATimeServerTheBootIsRecordedByTimerOnce) {
    for (int expiry = 0; expiry < 2; ++expiry) {
        // The timer is armed again in the second round, so the single record shows that the
        // controller remembers having written it, not just that the timer stopped.
        CDoorControl::GetInstance()->SetTimer(TIMER_ID_BOOT_RECORD, 1);
        Advance(1s);
    }
    EXPECT_THAT(EventInfos(EventLogType::DeviceState), SizeIs(1));
    EXPECT_TRUE(FileExists("/backup/rom_versions"));
}

TEST_F(Controller, TheWebServersEventKeepsItsStatusAndItsTextEndsWithTheBlock) {
    // The block is five bytes long and has no terminator, so the text must end after "admin". The
    // third argument is stored as the event's status.
    Receive(MSG_W2P_EVENT_LOG, static_cast<int>(EventLogType::Login), DLG_ID_DIAL, "administrator", 5);
    EXPECT_THAT(EventInfos(EventLogType::Login), ElementsAre("admin"));
    EXPECT_EQ(db_get_event_log().back().nStatus, DLG_ID_DIAL);
}

TEST_F(Controller, TheWiegandDelayClearsATamperedReaderAfterAMinute) {
    item::kReaderTampered[2].Set(1);
    // Timer ids are offset by the reader's index, here 2. The five seconds set here are replaced
    // when the valid message below arrives.
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_WIEGAND_TAMPER + 2, 5);
    // Readers count from 1 in the text, so "3" means index 2. The other three texts name no reader
    // and are logged as such.
    for (const std::string_view text : {"0", "9", "31", "3"})
        Receive(MSG_W2P_WIEGAND_DELAY, 0, DLG_ID_TALKING, text.data(), text.size());
    EXPECT_THAT(LogLines("value does not exist"), SizeIs(3));

    Advance(59s);
    EXPECT_EQ(item::kReaderTampered[2].Get(), 1);
    // This reaches 129 s, beyond a second minute, so the single notice also shows that the timer
    // does not repeat.
    Advance(70s);
    EXPECT_EQ(item::kReaderTampered[2].Get(), 0);
    const auto notices = Sent(peer::kDoorMonitor, MSG_P2MONITOR_WIEGAND_DELAY_END);
    ASSERT_THAT(notices, SizeIs(1));
    // The notice uses the same count from 1: index 2 is sent as 3.
    EXPECT_EQ(notices[0].wParam, 3u);
    EXPECT_EQ(notices[0].at, 60s);
}

TEST_F(Controller, OtherProcessesCanNeitherWriteHistoryNorPassForAUser) {
    const DOOR_HISTORY_DATA_T entry = NewDoorHistory(OPEN_DOOR_TYPE_E::Card, true, "Mallory", "1");
    Receive(MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY, 0, 0, entry);
    Receive(MSG_W2P_ADD_DOOR_HISTORY, 0, 0, entry);
    // Posted inside the process but one byte short, so this entry is dropped because of its size.
    PostToLoop(MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY, 0, 0, &entry, sizeof entry - 1);
    for (const uint32_t id : {MSG_CTRL_DOORPHONE_OPEN_DOOR, MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY})
        Receive(id, 0, 0, USER_DATA_T{.LockDownByPass = 1});
    // The pass claims to be already authenticated and names a relay, which must count for nothing
    // when it comes from another process.
    DoorPass pass = DoorPass::Of(PassRecorder::Authentication, USER_DATA_T{.Name = "Mallory", .ScheduleRelay = "1"});
    pass.type = OPEN_DOOR_TYPE_E::Card;
    pass.wiegand = 0;
    Receive(MSG_CTRL_DOORPHONE_OPEN_DOORS_OF_PASS, 0, 0, pass);
    Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR_FOR_HTTP, 0, 0,
            CInterlockControl::HttpOpening{.name = "Mallory", .historyKind = OPEN_DOOR_TYPE_E::Http});
    Advance(1s);
    EXPECT_THAT(Command("history"), IsEmpty());
    EXPECT_EQ(MovedRelays(), "");

    // The same entry at its full size and from inside the process is accepted, so the refusals
    // above were due to origin or size and not to its content.
    PostToLoop(MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY, 0, 0, entry);
    EXPECT_THAT(Command("history"), SizeIs(1));
}

TEST_F(Controller, AnswersDataQueriesByCategory) {
    std::array<int, 1024> buffer{};
    CControl* control = CControl::GetInstance();
    EXPECT_EQ(control->GetData(DLG_ID_NONE, DATA_ID_ACD_TIMER, buffer.data()), 0);
    // The same id is answered for the idle screen but refused for no screen and for the talking
    // screen, so the asking dialog is part of the lookup.
    EXPECT_EQ(control->GetData(DLG_ID_IDLE, DATA_ID_NETWORK_STATUS, buffer.data()), 0);
    EXPECT_EQ(control->GetData(DLG_ID_NONE, DATA_ID_NETWORK_STATUS, buffer.data()), -1);
    EXPECT_EQ(control->GetData(DLG_ID_TALKING, DATA_ID_NETWORK_STATUS, buffer.data()), -1);
    // A null buffer gives -1 even for an id that was answered above.
    EXPECT_EQ(control->GetData(DLG_ID_NONE, DATA_ID_ACD_TIMER, nullptr), -1);
}

/// The controller itself, a screen on each of its routes, and screens whose messages no route takes.
// clang-format off
const std::vector<uint32_t> kSenders = {
    DLG_ID_NONE, DLG_ID_IDLE, DLG_ID_DIAL, DLG_ID_SENDING, DLG_ID_RECEIVING, DLG_ID_TALKING, DLG_ID_HOLD,
    DLG_ID_CONFERENCE, DLG_ID_SETTING, DLG_ID_KPAD_TEST, DLG_ID_TXT_INBOX, DLG_ID_BLACKLIST, DLG_ID_BLACKLIST_SETTING,
    DLG_ID_CONTACT_LIST, DLG_ID_ACD_LOGIN, DLG_ID_LCD_VOLTAGE_TEST};
// clang-format on

/// Rows of 256 ids that another process may send, each by its first id.
class AnyMessage : public DoorStation, public testing::WithParamInterface<uint32_t> {};

// Sends each id with sizes and parameters that its handler may not expect. The block holds no zero
// byte, so a handler that looks for the end of a text inside it finds none.
TEST_P(AnyMessage, WithNoDataOneByteOrTooMuchLeavesTheDeviceRunning) {
    const std::vector<char> junk(8192, 'A');
    // These messages stop or hand over the controller as part of their normal work, which would
    // end the run for all ids after them.
    const std::initializer_list<uint32_t> endTheProcess = {MSG_CTRL_KILL_SELF,     MSG_CTRL_AUTOP_STATE,
                                                           MSG_CTRL_FACTORY_RESET, MSG_CTRL_PHONE_RESET,
                                                           MSG_CTRL_RUN_AUTOP,     MSG_W2P_AUTOP};
    // For these messages lParam names the sending screen and selects the route, so all 16 senders
    // are tried. For the others, zero-like and sign-bit values suffice.
    const bool isRoutedByScreen = ClassOf(GetParam()) == MessageClass::Control && !IsDoorMessage(GetParam());
    const std::vector<uint32_t> lParams = isRoutedByScreen ? kSenders : std::vector<uint32_t>{DLG_ID_NONE, 0x80000000};
    for (uint32_t id = GetParam(); id < GetParam() + 0x100; ++id) {
        if (std::ranges::count(endTheProcess, id) > 0)
            continue;
        for (const uint32_t lParam : lParams) {
            // The last two are the largest positive int and the first value that turns negative as
            // an int, which exposes indexes checked on one side only.
            for (const uint32_t wParam : {0u, 1u, 17u, 0x7fffffffu, 0x80000000u}) {
                for (const int size : {0, 1, static_cast<int>(junk.size())})
                    CControl::GetInstance()->AddExternalMsg(id, wParam, lParam, junk.data(), size);
            }
        }
        // One id can queue 16 * 5 * 3 = 240 messages, so the loop drains them before the next id.
        Settle();
    }
    // The body is empty because the waiting is done in the condition; it ends as soon as the
    // controller is idle, or after 200 tries.
    for (int second = 0; second < 200 && !CControl::GetInstance()->WaitUntilIdle(1s); ++second) {
    }

    // Clears what the junk caused, so that the message to the management peer must come from the
    // request that follows.
    RestartTimeline();
    Receive(MSG_CTRL_DOORPHONE_NOTIFY_DCLIENT);
    EXPECT_THAT(Sent(peer::kManagement), Not(IsEmpty()));
}

// The name of each row is its first id in hexadecimal, such as 52500, because test names must be
// unique and may not contain punctuation.
INSTANTIATE_TEST_SUITE_P(Ids, AnyMessage,
                         testing::Values(0x10000, 0x20000, 0x30000, 0x40000, 0x41000, 0x50000, 0x51000, 0x52000,
                                         0x52500, 0x53000, 0x54000, 0x5f000, 0x60000, 0x61000, 0x70000, 0x80000,
                                         0xa0000, 0xc0000, 0x170000, 0x240000, 0xf00000),
                         [](const auto& row) { return Format("%x", row.param); });

}  // namespace
