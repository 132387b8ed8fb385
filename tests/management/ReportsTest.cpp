/*
 * Drives a simulated station with messages from the management client and the web server, and
 * checks what it answers, stores and writes to disk. Deliver, Send and Receive bring messages in,
 * Advance and Settle give timers and background work their turn, and Told, TextsTold and Sent read
 * what went out. A check placed before the needed Advance or Settle sees the state from before the
 * work. The numbers in Payload, IntAt and TextAt are byte offsets into the messages, so they have
 * to change together with the message layouts. Archives are opened with libarchive, and the
 * configuration database is also read over a second connection to see what was really stored.
 */
#include <archive.h>
#include <archive_entry.h>
#include <netinet/in.h>

#include <functional>
#include <map>
#include <pugixml.hpp>

#include "ManagedStation.h"
#include "calls/ZolpCallControl.h"
#include "common/items/Management.h"
#include "common/items/Status.h"
#include "common/items/Uploads.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "core/Utilities.h"
#include "doors/DoorLock.h"
#include "events/ManagementReports.h"
#include "events/TFTPControl.h"
#include "management/ClientRequests.h"
#include "management/DclientControl.h"
#include "management/WebControl.h"
#include "platform/config/Archive.h"
#include "platform/config/Config.h"
#include "platform/config/DeviceList.h"
#include "platform/config/EmergencyRules.h"
#include "platform/config/Store.h"
#include "platform/config/Users.h"
#include "platform/json/JsonData.h"
#include "platform/offline/LogStorage.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Time.h"
#include "support/StoreWriter.h"

namespace {

CDclientControl* Client() {
    return CDclientControl::GetInstance();
}

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

/// A reader of a gzip-compressed tar archive.
Reader Open(const std::string& bytes) {
    // The pointer frees the reader through archive_read_free, so callers need no clean-up on any
    // way out.
    Reader reader(archive_read_new(), archive_read_free);
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    // libarchive reads the buffer in place: bytes has to live until the last read from the
    // returned reader.
    EXPECT_EQ(archive_read_open_memory(reader.get(), bytes.data(), bytes.size()), ARCHIVE_OK);
    // Filter 0 is the outermost layer of decoding. A plain tar would open just as well, so this
    // check is what proves that the file is compressed.
    EXPECT_EQ(archive_filter_code(reader.get(), 0), ARCHIVE_FILTER_GZIP);
    return reader;
}

/// The modification times of an archive's entries, by name.
std::map<std::string, int64_t> Dates(const std::string& bytes) {
    const Reader reader = Open(bytes);
    std::map<std::string, int64_t> dates;
    // The loop ends at the first result other than ARCHIVE_OK, be it the end of the archive or an
    // error, so a damaged archive shows up as missing entries. The entry belongs to the reader and
    // is overwritten by the next header, which is why name and time are copied out at once.
    for (archive_entry* entry = nullptr; archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK;)
        dates[archive_entry_pathname(entry)] = archive_entry_mtime(entry);
    return dates;
}

/// The files of a gzip-compressed tar archive, by name.
std::map<std::string, std::string> Unpack(const std::string& bytes) {
    const Reader reader = Open(bytes);
    std::map<std::string, std::string> files;
    for (archive_entry* entry = nullptr; archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK;) {
        std::string& content = files[archive_entry_pathname(entry)];
        // The string gets the size from the header first, so that one read can fill it completely.
        content.resize(archive_entry_size(entry));
        archive_read_data(reader.get(), content.data(), content.size());
    }
    return files;
}

TEST_F(ManagedStation, AnArchivePackedAfter2038IsDatedAsLateAsTheBoardCanSay) {
    SetClock("2040-01-01 00:00:00");
    ASSERT_TRUE(WriteFile("/tmp/backup.txt", "users"));
    ASSERT_EQ(cfg_compress_file("/tmp/backup.txt", "/tmp/backup.tgz"), 0);
    // The expected date follows from the width of time_t. Four bytes end at 2147483647 seconds,
    // which is 2038-01-19 03:14:07, so the clock's 2040 cannot be held; with eight bytes the real
    // date is expected.
    const char* const dated = sizeof(time_t) == sizeof(int32_t) ? "2038-01-19 03:14:07" : "2040-01-01 00:00:00";
    // Matching the whole map also shows that the archive has this one entry, and that its name
    // comes without the directory.
    EXPECT_THAT(Dates(ReadFile("/tmp/backup.tgz").value()),
                ElementsAre(testing::Pair("backup.txt", ParseDateTime(dated).value())));
}

TEST_F(ManagedStation, NoLengthOrContentOfAMessageIsReadOutOfBounds) {
    // 0xf00000 to 0xf0009c are 157 ids, each sent in five sizes, so 785 messages in all. An id
    // added beyond the end is not covered until the range grows.
    for (uint32_t id = 0xf00000; id <= 0xf0009c; ++id) {
        // The text fills the payload to its last byte and leaves no terminating zero. A handler
        // that looks for the end of a text instead of using the length would run out of the
        // buffer.
        for (const size_t size : {0, 1, 41, 300, 2000})
            Send(id, Payload(size).Text(0, std::string(size, 'z')));
    }
    Advance(1s);
    // None of this noise may pass for a command that opens a door.
    EXPECT_EQ(MovedRelays(), "");
    // A null pointer with length 0 is the extreme case of a short message, and both entry points
    // have to refuse it before they look at the data.
    EXPECT_EQ(Client()->OnDclientMessage(MSG_CTRL_REBOOT, 0, 0, nullptr, 0), -1);
    EXPECT_EQ(CWebControl::GetInstance()->OnWebMessage(MSG_CTRL_REBOOT, 0, 0, nullptr, 0), -1);
}

TEST_F(ManagedStation, AddressBookAndTimeZonesAreInstalledFromInsideTheRootOnly) {
    Deliver(MSG_D2P_ZOLP_ADDRESS_FILE, "<DeviceList/>", "book");
    // The notice has the path at offset 0 and the MD5 at 256. The first path names no file and the
    // second climbs above the root; both have to leave the installed book as it is and bring no
    // answer.
    for (const char* path : {"/tmp/missing", "/../../../../../../etc/passwd"})
        Send(MSG_D2P_ZOLP_ADDRESS_FILE, Payload(292).Text(0, path).Text(256, "bad"));
    EXPECT_EQ(ReadFile(kZolpAddressFile), "<DeviceList/>");
    EXPECT_THAT(TextsTold(MSG_P2D_ZOLP_ADDRESS_FILE_MD5), ElementsAre("book"));
    // The answer has a fixed length, however short the text in it is.
    EXPECT_THAT(Told(MSG_P2D_ZOLP_ADDRESS_FILE_MD5)[0].data, SizeIs(340));

    Deliver(MSG_D2P_TIME_ZONE_FILE, "<TimeZoneList/>");
    EXPECT_EQ(item::kTimeZoneMd5.Get(), "3e6bcad08b6f0d8288dd1200fec6c1a3");
    EXPECT_THAT(Broadcasts(Broadcast::ConfigChanged), ElementsAre(section::kPhone));
}

/// The worker that reads such a file stores it: one read before a factory reset stays out after it, however late the
/// worker comes to store it.
TEST_F(ManagedStation, PlatformFilesReadBeforeAResetAreNotKeptAfterIt) {
    struct Case {
        // Held by reference: the readings have to outlive the table of cases.
        const ClientFileReadings& readings;
        std::string content;
        std::function<bool()> kept;
    };
    const std::string list = ReadProjectFile("examples/device-list.xml");
    const Case cases[] = {
        {kAddressFileReadings, list, [] { return FileExists(kZolpAddressFile); }},
        {kDeviceInfoFileReadings, list, [] { return FileExists(kDeviceInfoFile); }},
        {kTimeZoneFileReadings, "<TimeZoneList/>", [] { return FileExists("/config/System/TimeZone.xml"); }},
        {kRuleConfigFileReadings, ReadProjectFile("examples/emergency-rules.json"),
         [] { return !cfg_get_emrule_elevators().empty(); }},
    };
    for (const Case& file : cases) {
        const std::string notice = FileNotice(file.content, "late").Bytes();
        // The message only points into notice, which therefore has to stay alive for both reads
        // below.
        const ClientMessage message{0, 0, notice.data(), static_cast<int>(notice.size())};
        // The count of erasures tells a reader whether the store was reset since it began. The
        // first read below gets the count from before the reset and must store nothing. The second
        // gets the present count with the same message and must store it, which proves that the
        // content was good and that the count alone made the difference.
        const uint64_t erasures = ConfigStore().Erasures();
        ASSERT_EQ(cfg_reset_to_factory(), 0);
        file.readings.read(message, erasures);
        EXPECT_FALSE(file.kept()) << file.content.substr(0, 20);
        file.readings.read(message, ConfigStore().Erasures());
        EXPECT_TRUE(file.kept()) << file.content.substr(0, 20);
    }
}

TEST_F(ManagedStation, ADeviceListIsUsedAtOnceAndATruncatedOneDoesNotReplaceIt) {
    const std::string list = ReadProjectFile("examples/device-list.xml");
    // The name behind number 5101 shows whether the list is in use: "1205" with it, no value
    // without it.
    const auto flatOfMonitor = [] { return CZolpCallControl::GetInstance()->GetDisplayName("5101"); };
    // Each server mode has its own list file, with its own notice and its own answer, so the same
    // steps run once for each.
    for (const auto& [mode, notice, answer] :
         {std::tuple(kServerCloud, MSG_D2P_DEVICE_INFO_FILE, MSG_P2D_DEVICE_INFO_FILE_MD5),
          std::tuple(kServerZolp, MSG_D2P_ZOLP_ADDRESS_FILE, MSG_P2D_ZOLP_ADDRESS_FILE_MD5)}) {
        item::kServerConnectMode.Set(mode);
        // Has the station load the list of the mode just set. In the second round the first mode's
        // list is already installed, and it must not show through here.
        Receive(MSG_D2P_ZOLP_LIST_UPDATE_2);
        EXPECT_EQ(flatOfMonitor(), std::nullopt);
        Deliver(notice, list, "whole");
        EXPECT_EQ(flatOfMonitor(), "1205");

        // Half of the XML cannot be parsed. The update request after it has the list loaded again,
        // which would bring out a damaged file that had been installed over the good one.
        Deliver(notice, list.substr(0, list.size() / 2), "cut");
        Receive(MSG_D2P_ZOLP_LIST_UPDATE_2);
        EXPECT_EQ(flatOfMonitor(), "1205");
        EXPECT_THAT(TextsTold(answer), ElementsAre("whole"));
    }
    Deliver(MSG_D2P_ZOLP_ADDRESS_FILE, "");
    EXPECT_EQ(flatOfMonitor(), std::nullopt) << "an empty address book withdraws the old one";
}

TEST_F(ManagedStation, DamagedDeviceListOrRulesAreNotAcknowledged) {
    Deliver(MSG_D2P_DEVICE_INFO_FILE, "<cut");
    Deliver(MSG_D2P_RULE_CONFIG_FILE, "{\"cut");
    EXPECT_THAT(Told(MSG_P2D_DEVICE_INFO_FILE_MD5), IsEmpty());
    EXPECT_THAT(Told(MSG_P2D_RULE_CONFIG_FILE_MD5), IsEmpty());

    // Two damaged files lead to one alarm, and its text shows that it is for the device list; for
    // the rules the missing answer is the only sign.
    const auto alarms = Told(MSG_P2D_MAINTENANCE_ALARM);
    ASSERT_THAT(alarms, SizeIs(1));
    EXPECT_EQ(alarms[0].IntAt(0), 213);
    // The time travels as decimal text in seconds, not as a number.
    EXPECT_EQ(alarms[0].TextAt(8), std::to_string(Clock::WallSeconds()));
    EXPECT_THAT(alarms[0].TextAt(72), SizeIs(10));
    EXPECT_EQ(alarms[0].TextAt(148), "Cloud Contacts Parse failed!");
}

/// The device decides the switch itself, and stores it for the web server and the other processes.
TEST_F(ManagedStation, NoticesSwitchThemselvesOnWithoutDiscoveryOrServerForEveryProcess) {
    // A second connection to the database file sees only what was committed, so it stands for the
    // other processes that read the switch.
    StoreWriter other(DevicePath(kConfigDatabasePath));
    const auto stored = [&] { return other.Stored(item::kJsonNotices.section, item::kJsonNotices.key); };
    Set(item::kServerConnectMode, kServerNone);
    // With no server set, discovery alone decides: 1 gives a switch of 0, and 0 gives 1.
    for (const int discovery : {1, 0}) {
        Set(item::kDiscoveryMode, discovery);
        Settle();
        EXPECT_EQ(stored(), discovery ? "0" : "1");
        // The station's own value has to agree with the stored one, or its processes would act
        // differently.
        EXPECT_EQ(item::kJsonNotices.Get(), discovery ? 0 : 1);
    }
}

/// Nothing else saves the switch until the door settings next change, so a save that the store refuses is tried again.
TEST_F(ManagedStation, ANoticeSwitchThatTheStoreRefusedIsStoredOnceTheStoreTakesIt) {
    StoreWriter other(DevicePath(kConfigDatabasePath));
    Set(item::kServerConnectMode, kServerNone);
    Set(item::kDiscoveryMode, 0);
    ASSERT_EQ(other.Stored(item::kJsonNotices.section, item::kJsonNotices.key), "1");
    // A save may insert a row or update one, so both ways are blocked. The condition on the key
    // lets all other settings be saved as usual.
    for (const char* change : {"INSERT", "UPDATE"})
        other.Execute(Format("CREATE TRIGGER full_%s BEFORE %s ON items WHEN NEW.key = %d BEGIN SELECT RAISE(ABORT, "
                             "'database or disk is full'); END",
                             change, change, int{item::kJsonNotices.key})
                          .c_str());
    // The switch should now become 0, but the trigger aborts the save, so the store still holds 1
    // after five seconds.
    Set(item::kDiscoveryMode, 1);
    Advance(5s);
    EXPECT_EQ(other.Stored(item::kJsonNotices.section, item::kJsonNotices.key), "1");
    for (const char* change : {"INSERT", "UPDATE"})
        other.Execute(Format("DROP TRIGGER full_%s", change).c_str());
    // No setting is changed after the triggers are gone: time alone has to bring the 0 into the
    // store.
    Advance(2min);
    EXPECT_EQ(other.Stored(item::kJsonNotices.section, item::kJsonNotices.key), "0");
    EXPECT_EQ(item::kJsonNotices.Get(), 0);
}

/// Changes that the store refuses one after another wait on one retry, which stores the latest of them and ends there.
TEST_F(ManagedStation, DoorSettingsThatTheStoreRefusesAgainAndAgainShareOneRetryThatStoresTheLatest) {
    StoreWriter other(DevicePath(kConfigDatabasePath));
    Set(item::kServerConnectMode, kServerNone);
    Set(item::kDiscoveryMode, 0);
    ASSERT_EQ(other.Stored(item::kJsonNotices.section, item::kJsonNotices.key), "1");
    // The check above shows that the row exists, so refusing updates is enough here.
    other.Execute(Format("CREATE TRIGGER full BEFORE UPDATE ON items WHEN NEW.key = %d BEGIN SELECT RAISE(ABORT, "
                         "'database or disk is full'); END",
                         int{item::kJsonNotices.key})
                      .c_str());
    // The count has to be odd. Even changes set 1 and odd ones 0, so change 21 leaves 0, which
    // differs from the stored 1; an even count would end on the value already stored and prove
    // nothing.
    constexpr int kChanges = 21;
    for (int change = 1; change <= kChanges; ++change) {
        item::kJsonNotices.Set(change % 2 == 0);
        SaveDoorSettingsInBackground();
    }
    // Counts tries by the log line that a refused save leaves.
    const auto tries = [this] { return LogLines("door settings that the device changed itself").size(); };
    Advance(500ms);
    // All 21 refusals together have led to one line so far.
    EXPECT_EQ(tries(), 1u) << "each change keeps a retry of its own";
    Advance(10s);
    const size_t triedBeforeTheStoreTakesIt = tries();
    // An upper bound for the first 10.5 seconds: the retry may come again, but not in a tight
    // loop.
    EXPECT_LE(triedBeforeTheStoreTakesIt, 5u);
    other.Execute("DROP TRIGGER full");
    Advance(2min);
    EXPECT_EQ(other.Stored(item::kJsonNotices.section, item::kJsonNotices.key), "0");
    // The number of lines must stand still from the moment the store accepts writes: the save that
    // succeeds adds none, and the retry ends with it.
    Advance(10min);
    EXPECT_EQ(tries(), triedBeforeTheStoreTakesIt) << "a stored change is tried again";
}

TEST_F(ManagedStation, NoticesAreJsonAndSentOnlyWhenSwitchedOn) {
    // This first end of a call happens while notices are off and must leave no trace. Four calls
    // follow with notices on, yet three notices are expected, because an outgoing call with a null
    // text gives none.
    item::kJsonNotices.Set(0);
    Client()->NotifyDeviceEndCall(7, "nil");
    item::kJsonNotices.Set(1);
    Client()->NotifyDeviceOutgoingCall(7, nullptr);
    Client()->NotifyDeviceEndCall(7, "nil");
    // The text has quotes, a comma and a backslash. Without escaping, the quote would end the JSON
    // string early; the parsed value below has to give the text back character by character.
    Client()->NotifyDeviceIncomingCall(8, R"(1","x\)");
    Client()->NotifyDeviceTriggerRelay(2, 1);

    const Texts notices = TextsTold(MSG_P2D_JSON_REQUEST);
    ASSERT_THAT(notices, SizeIs(3));
    // This notice is compared as raw text, which fixes the line breaks and the session number
    // filled up to 16 digits, so 7 becomes 0000000000000007.
    EXPECT_EQ(notices[0],
              "{\n\"Request\":\"ReportCall\",\n\"Session\":\"0000000000000007\",\n\"Body\":[\n"
              "\"Status.EndCall=nil;[7]\"\n]\n}\n");
    EXPECT_THAT(JsonData::Parse(notices[1]).value().GetArray("Body"), ElementsAre(R"(Status.IncomingCall=1","x\;[8])"));
    EXPECT_THAT(notices[2], HasSubstr("\"Action.RelayTriggered=2;1\""));
}

TEST_F(ManagedStation, DoorStatusIsSentOnAChangeAndOnceMoreWithoutItsAcknowledgement) {
    // Reduces each report to its first character, so that the order of states can be compared at a
    // glance.
    const auto statuses = [&] {
        Texts firstDoor;
        for (const std::string& status : TextsTold(MSG_P2D_DOOR_STATUS))
            firstDoor.push_back(status.substr(0, 1));
        return firstDoor;
    };
    // The sequence text at offset 128 of a report goes back at offset 4 of the acknowledgement.
    // The call to at() throws if the station has not sent that report yet.
    const auto acknowledge = [&](size_t report) {
        Send(MSG_D2P_DOOR_STATUS_ACK, Payload(68).Text(4, TextsTold(MSG_P2D_DOOR_STATUS, 128).at(report)));
    };
    Set(item::kDoorMonitorType, kMonitorRelays);
    Advance(1s);
    acknowledge(0);
    // Asking for a status that has not changed brings no new report, and the acknowledged one is
    // not repeated, so there is still a single "0" after 16 seconds.
    Receive(MSG_D2P_REQUEST_DOOR_STATUS);
    Advance(15s);
    EXPECT_THAT(statuses(), ElementsAre("0"));

    Receive(MSG_W2P_OPEN_RELAY, 0);
    Advance(7s);
    // Reports 0 and 1 are acknowledged and go out once each. Report 2, the door closing again, is
    // left open and goes out a second time as report 3; within the 30 seconds no further copy
    // follows.
    acknowledge(1);
    Advance(30s);
    ASSERT_THAT(statuses(), ElementsAre("0", "1", "0", "0"));
    const Texts sequences = TextsTold(MSG_P2D_DOOR_STATUS, 128);
    // A new state takes a new sequence, while the repeat keeps the one of its first copy, so that
    // one acknowledgement fits both.
    EXPECT_NE(sequences[1], sequences[2]);
    EXPECT_EQ(sequences[2], sequences[3]);
}

TEST_F(ManagedStation, AlarmsAndActivitiesNeverShareASequenceNumber) {
    Client()->SendAlarm("fire", 4, 9, 2, 3, 1, "event");
    Send(MSG_D2P_REMOTE_CONTROL, Payload(288).Text(256, "OpenDoor"));
    Advance(2s);
    Client()->SendEmergencyAlarmRestore(9, 8, "event");
    Settle();  // Reports are sent once the offline store has them.

    const SentMessage alarm = Told(MSG_P2D_ALARM).at(0);
    const SentMessage restore = Told(MSG_P2D_EMERGENCY_ALARM_RESTORE).at(0);
    // All three kinds of report draw from one counter, in the order of their events: alarm 1,
    // activity 2, restore 3.
    EXPECT_THAT((std::array{alarm.IntAt(0), Told(MSG_P2D_REPORT_ACTIVITY).at(0).IntAt(0), restore.IntAt(0)}),
                ElementsAre(1, 2, 3));
    // The numbers are not laid out in the order of the arguments: 9, 2 and 3 come first, and the 4
    // that was passed ahead of them stands at offset 20.
    EXPECT_THAT((std::array{alarm.IntAt(8), alarm.IntAt(12), alarm.IntAt(16), alarm.IntAt(20)}),
                ElementsAre(9, 2, 3, 4));
    EXPECT_THAT((Texts{alarm.TextAt(89), alarm.TextAt(497), alarm.TextAt(561), restore.TextAt(73)}),
                ElementsAre("fire", "REX 1", "event", "AUX IN 1"));
}

/// The report goes out after its pictures, and says when the event was, even when the clock is set meanwhile.
TEST_F(ManagedStation, AReportCarriesTheTimeOfItsEvent) {
    constexpr int64_t kEvent = 1893484800;  // 2030-01-01 08:00:00 UTC
    Clock::SetWallTime(std::chrono::seconds(kEvent));
    Send(MSG_D2P_REMOTE_CONTROL, Payload(288).Text(0, "remote").Text(256, "OpenDoor"));
    Advance(300ms);
    // The clock jumps ahead by 90 minutes after the event and before its report. A time taken only
    // when the report is sent would be 5400 seconds too late.
    Clock::SetWallTime(std::chrono::seconds(kEvent + 5400));
    Advance(1200ms);
    EXPECT_EQ(Told(MSG_P2D_REPORT_ACTIVITY).at(0).As<DCLIENT_REPORT_ACTIVITY_T>().nTime, kEvent);
    // The report is not acknowledged, so its copy stays in the offline store, where it must carry
    // the time of the event too.
    const auto stored = SqliteLogStorage("/config/Door/Log/OfflineData.db").Read("", 10);
    ASSERT_THAT(stored, SizeIs(1));
    EXPECT_THAT(stored[0].fieldsJson, HasSubstr(Format("\"Time\":\"%lld\"", static_cast<long long>(kEvent))));
}

/// An acknowledgement of a report from before a restart cannot complete a new one: the old report waits for the offline
/// upload, and the new one for its own acknowledgement.
TEST_F(ManagedStation, ReportSequencesGoOnAcrossRestarts) {
    // Opens the door remotely and returns the sequence of the newest activity report, once the
    // station has had time to send it.
    const auto remoteOpening = [&] {
        Send(MSG_D2P_REMOTE_CONTROL, Payload(288).Text(0, "remote").Text(256, "OpenDoor"));
        Advance(1200ms);
        return Told(MSG_P2D_REPORT_ACTIVITY).back().IntAt(0);
    };
    const int before = remoteOpening();
    Restart();
    const int after = remoteOpening();
    EXPECT_GT(after, before);
    // Acknowledges the number from before the restart. Had the counter started again at 1, this
    // would match the new report and remove it from the store.
    Send(MSG_D2P_REPORT_ACTIVITY_ACK, Payload(8).Int(0, 0).Int(4, before));
    Advance(30s);

    Texts kept;
    for (const StoredLog& entry : SqliteLogStorage("/config/Door/Log/OfflineData.db").Read("", 10))
        kept.push_back(entry.fieldsJson);
    EXPECT_THAT(kept,
                ElementsAre(HasSubstr(Format("\"Seq\":\"%d\"", before)), HasSubstr(Format("\"Seq\":\"%d\"", after))));
}

/// An activity that the client answered is done with, even when it refused it: it is neither kept nor sent again.
TEST_F(ManagedStation, OnlyTheReportsThatTheClientLeftOpenAreKept) {
    // Makes one activity and answers it with the given response, where 0 accepts and 1 refuses.
    const auto report = [&](const char* initiator, int response) {
        Send(MSG_D2P_REMOTE_CONTROL, Payload(288).Text(0, initiator).Text(256, "OpenDoor"));
        Advance(1200ms);
        const int sequence = Told(MSG_P2D_REPORT_ACTIVITY).back().IntAt(0);
        Send(MSG_D2P_REPORT_ACTIVITY_ACK, Payload(8).Int(0, response).Int(4, sequence));
    };
    report("accepted", 0);
    report("refused", 1);
    Client()->SendAlarm("fire", 0, 9, 0, 0, 1, "echoed");
    Settle();  // Reports are sent once the offline store has them.
    Send(MSG_D2P_ALARM_REPORT_ACK, Payload(628).Int(0, Told(MSG_P2D_ALARM).at(0).IntAt(0)));
    // For a lockdown the result works the other way round than one might expect from the
    // activities: 0 leaves the entry in the store and 1 removes it. The doors, 2 and 3, and the
    // message ids differ, so the entry that is left tells which of the two it was.
    for (const int result : {0, 1}) {
        const std::string messageId = "lockdown" + std::to_string(result);
        const std::string door = std::to_string(2 + result);
        ASSERT_EQ(Client()->HandleLockdownDoor("ON", door), 0);
        Client()->AcknowledgeLockdownDoor("ON", "", "", messageId, "", door, "", 0, true);
        Settle();
        Send(MSG_D2P_REPORT_LOG_ACK_1, Payload(68).Int(0, result).Text(4, messageId));
    }
    // Waits long enough for reports without an answer to be repeated, so that what is left now is
    // left for good as far as this test goes.
    Advance(30s);

    Texts kept;
    for (const StoredLog& entry : SqliteLogStorage("/config/Door/Log/OfflineData.db").Read("", 10))
        kept.push_back(entry.fieldsJson);
    EXPECT_THAT(kept, ElementsAre(HasSubstr("lockdown0")));
}

TEST_F(ManagedStation, BackupGoesToTheServerAndFolderOfItsUrl) {
    // The test plays the TFTP server itself. The socket does not block, so a missing request ends
    // in a failed check and not in a hang.
    const Descriptor server(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0));
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(server.Get(), reinterpret_cast<sockaddr*>(&address), size), 0);
    // The port was bound as 0, so the system chose a free one, which is read back here for the
    // station's settings.
    getsockname(server.Get(), reinterpret_cast<sockaddr*>(&address), &size);
    Set(item::kTftpPort, ntohs(address.sin_port));
    const Payload url = Payload(40).Text(0, "tftp://127.0.0.1/site/backups");

    Send(MSG_D2P_REQUEST_PERSONEL_DATA, url);
    EXPECT_FALSE(FileExists("/tmp/PersonalData.tar.gz")) << "there is nobody to back up";

    AddUser({.id = "P1"});
    Send(MSG_D2P_REQUEST_PERSONEL_DATA, url);
    char writeRequest[512] = "";
    // One byte of the zeroed buffer is kept back, so the request can be read as a text whatever
    // arrives.
    ASSERT_TRUE(Eventually([&] { return recv(server.Get(), writeRequest, sizeof writeRequest - 1, 0) > 0; }));
    // A TFTP write request has two bytes of operation code and then the file name up to a zero, so
    // the name begins at index 2. It is made of the folder from the URL, the MD5 of the archive
    // and the time in seconds.
    EXPECT_EQ(&writeRequest[2], "site/backups/PersonelData_" + Md5Text(ReadFile("/tmp/PersonalData.tar.gz").value()) +
                                    '_' + std::to_string(Clock::WallSeconds()) + ".tar.gz");
}

TEST_F(ManagedStation, BackupHoldsEachUserWithTheSchedulesOfItsOwnSource) {
    GetTFTPControl()->Stop();  // So that the archive stays.
    // Each special character of this name has to be escaped in the XML, or the document would not
    // parse below.
    const std::string name = "A&B <\"C\">";
    USER_DATA_T local{.PerID = "L1", .SourceType = source::kLocal, .ScheduleRelay = "5-1;1001-2;"};
    CopyText(local.Name, name);
    NEW_DOOR_KEY_T keys[10] = {};
    for (NEW_DOOR_KEY_T& key : keys) {
        CopyText(key.Code, std::string(60, '7'));
        // Puts each key in front of the list: its next takes the old head and the head becomes the
        // key. The list runs through the array backwards and ends at the first key, whose next is
        // null.
        key.next = std::exchange(local.pICKey, &key);
    }
    cfg_add_doorusers(&local);
    Deliver(MSG_D2P_SCHEDULE_INFO, ReadProjectFile("examples/management/schedules.json"));
    Deliver(MSG_D2P_ACCESS_CONTROL_META, ReadProjectFile("examples/management/metas.json"));
    Deliver(MSG_D2P_ACCESS_CONTROL_INFO, ReadProjectFile("examples/management/users.json"));

    Send(MSG_D2P_REQUEST_PERSONEL_DATA, Payload(40).Text(0, "tftp://127.0.0.1/backups"));
    EXPECT_FALSE(FileExists("/tmp/userdata.xml"));
    const std::string xml = Unpack(ReadFile("/tmp/PersonalData.tar.gz").value()).at("userdata.xml");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str())) << xml;
    const pugi::xml_node first = document.child("FerdUser").first_child();
    EXPECT_EQ(first.attribute("Name").value(), name);
    // Ten codes of 60 characters with nine separators make 609, so no code was cut off or dropped.
    EXPECT_EQ(std::strlen(first.attribute("Card").value()), 10 * 61 - 1U);
    // The local user names the schedules 5 and 1001 but gets one element: 5 came with the
    // platform's schedule file and belongs to another source.
    EXPECT_THAT(first.select_nodes("Schedule"), SizeIs(1));
    EXPECT_THAT(
        xml, testing::EndsWith("UserID=\"C1\" Name=\"Cleo\" Card=\"00ABCDF0;00ABCDEF\" DoorNum=\"12\" WebRelay=\"0\" "
                               "Times=\"0\" ValTerm=\"2\">\n"
                               "\t<Schedule Type=\"1\" Date=\"\" Weekly=\"06\" Daily=\"08:00-18:00\"/>\n"
                               "\t<Schedule Type=\"2\" Date=\"\" Weekly=\"\" Daily=\"00:00-23:59\"/>\n"
                               "</UserData>\n</FerdUser>\n"));
}

TEST_F(ManagedStation, OfflineLogIsPackedUnderASignedName) {
    item::kCloudServerType.Set(-1);  // So that the archive stays.
    item::kDeviceId.Set("dev");
    item::kUploadTokenSalt.Set("pepper");
    char md5[CDclientControl::kOfflineLogTextSize];
    char name[CDclientControl::kOfflineLogTextSize];
    ASSERT_EQ(Client()->UploadReTransLog(md5, name), 0);

    const std::string time = std::to_string(Clock::WallSeconds());
    // The MD5 in the name is taken over the salt, device id, time and MD5 of the archive. It ties
    // the name to the content, and a receiver that knows the salt can compute it again.
    EXPECT_EQ(name, "dev-" + time + "-Offline-" + Md5Text("pepper:dev:" + time + ':' + md5) + ".tar.gz");
    const std::string archive = ReadFile(std::string("/tmp/") + name).value();
    EXPECT_EQ(Md5Text(archive), md5);
    EXPECT_THAT(Unpack(archive), SizeIs(1));

    // The device id becomes part of a file name. With slashes in it the archive would land outside
    // /tmp, so nothing is packed and the call returns -1.
    item::kDeviceId.Set("../config/dev");
    EXPECT_EQ(Client()->UploadReTransLog(md5, name), -1);
}

TEST_F(ManagedStation, MessagesArePassedOnUnchanged) {
    Send(MSG_CTRL_DOORPHONE_CAMERA_MESSAGE, Payload(12).Text(0, "twelve bytes"), 1, 2);
    Send(MSG_W2P_PASS_ON, Payload(12).Text(0, "twelve bytes"), 1, 2);
    for (const SentMessage& passed :
         {Told(MSG_P2D_CAMERA_MESSAGE).at(0), Sent(peer::kService, MSG_P2SERVICE_WEB_PASS_ON).at(0)}) {
        EXPECT_EQ(std::pair(passed.wParam, passed.lParam), std::pair(1U, 2U));
        // The whole data is compared, so an added terminator or padding would fail as well.
        EXPECT_EQ(std::string(passed.data.begin(), passed.data.end()), "twelve bytes");
    }
    Receive(MSG_W2P_NOTIFY_DCLIENT);
    EXPECT_THAT(Told(MSG_P2D_WEB_NOTIFY), SizeIs(1));
}

TEST_F(ManagedStation, TheWebServersTextsNeedNoTerminator) {
    // The text has exactly 11 characters, so the payload ends without a zero, and the station has
    // to go by the length of the message.
    Send(MSG_W2P_ACTION_URI, Payload(11).Text(0, "action=None"));
    Advance(1s);
    EXPECT_THAT(Sent(peer::kWebServer, MSG_P2W_ACTION_URI_RESULT), SizeIs(1));
}

TEST_F(ManagedStation, TheWebServerStartsProvisioningExceptDuringACall) {
    item::kPhoneState.Set(kPhoneInCall);
    Receive(MSG_W2P_AUTOP);
    // The log line shows that the request arrived and was turned down because of the call; an
    // empty outbox alone would not tell this from a lost message.
    EXPECT_TRUE(Logged("No Reboot in status 2"));
    EXPECT_THAT(Sent(peer::kProvisioning), IsEmpty());

    item::kPhoneState.Set(kPhoneIdle);
    Receive(MSG_W2P_AUTOP);
    Advance(2s);
    EXPECT_THAT(Sent(peer::kProvisioning, MSG_P2AUTOP_RUN), SizeIs(1));
}

}  // namespace
