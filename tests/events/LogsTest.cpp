/*
 * Exercises the event log and the door history from entry to stored row. Entries go in through the
 * two controls or through a simulated door, the test moves the clock itself, and the rows are read
 * back from the configuration database. Once a control's Init() has run, its entries wait in a
 * queue, so a test must advance the clock, settle or stop the workers before it reads them.
 * PowerCycle() then shows what outlasts a restart. The later tests put a history file in place,
 * import it and check both the answer sent to the web server and the rows left, also when the
 * import is cut off midway.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/items/Events.h"
#include "common/messages/Web.h"
#include "events/DoorHistoryControl.h"
#include "events/EventLogControl.h"
#include "platform/config/BulkImport.h"
#include "platform/config/Config.h"
#include "platform/config/Database.h"
#include "platform/config/DoorHistory.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "platform/util/Worker.h"
#include "support/DoorStation.h"
#include "support/PowerCut.h"
#include "support/StoreWriter.h"
#include "support/Zones.h"

namespace {

using testing::Contains;
using testing::Each;
using testing::Ge;

using EventLog = Platform;

// Flattens each row to "date time type status info" in the order the database returns them. An
// empty info leaves a trailing space, which the expected strings must carry, as in "... 27 1 ".
std::vector<std::string> StoredEvents() {
    std::vector<std::string> lines;
    for (const EVENT_LOG_RECORD_T& entry : db_get_event_log())
        lines.push_back(Format("%s %s %d %d %s", entry.szDate, entry.szTime, entry.nType, entry.nStatus, entry.szInfo));
    return lines;
}

TEST_F(EventLog, StoresKnownTypesDatedNow) {
    // These values lie just outside the accepted range: 27 is stored below, while 28 is refused
    // like 0 and -1. Each refusal logs one line, hence the three counted at the end.
    for (const int invalid : {-1, 0, 28})
        GetEventLogControl()->Add(static_cast<EventLogType>(invalid), 1);
    // Info is cut, not refused, when it is too long: of these 70 characters the first 63 come
    // back.
    GetEventLogControl()->Add(EventLogType::RelayChange, 2, std::string(70, 'x'));
    GetEventLogControl()->Add(EventLogType::Unnamed, 1);
    PowerCycle();

    EXPECT_THAT(StoredEvents(),
                ElementsAre("2024-01-15 12:00:00 2 2 " + std::string(63, 'x'), "2024-01-15 12:00:00 27 1 "));
    EXPECT_THAT(LogLines("Event Type is invalid"), SizeIs(3));
    EXPECT_TRUE(Logged("EVENT_LOG: Unknow, Status: 1, Info: NULL"));
}

TEST_F(EventLog, TheBootRecordIsDatedBackOnceTheClockIsKnown) {
    GetEventLogControl()->Add(EventLogType::DeviceState, 1);
    // Brings the uptime to a whole second, so that rounding cannot shift the expected start by
    // one. With an uptime of 2.3 s it skips 89.7 s and lands on 92 s.
    Skip(90s - Clock::Uptime() % 1s);
    SetClock("2024-06-01 10:00:00");
    // The start is the wall time less the uptime: 10:00:00 with 92 s of uptime gives 09:58:28. The
    // entry added before SetNTPSuccTime() keeps its 1970 date; only the one added after it carries
    // this start.
    const std::string start = kt_get_timestring2(Clock::WallSeconds() - kt_get_uptime_seconds(), TimeText::DateAndTime);
    GetEventLogControl()->SetNTPSuccTime();
    GetEventLogControl()->Add(EventLogType::DeviceState, 1);
    EXPECT_THAT(StoredEvents(), ElementsAre("1970-01-01 00:00:00 8 1 ", start + " 8 1 "));
}

TEST_F(EventLog, TheBootRecordKeepsTheCalendarOfTheStartWhenSummerTimeChangedSince) {
    // Each boot lies shortly before a clock change and the sync shortly after it. Berlin starts at
    // 01:59 and syncs at 03:01 summer time. New York needs the extra hour because its clocks go
    // back at 02:00: 00:59 plus 62 minutes is 02:01, shown as 01:01.
    const struct {
        ZoneChange change;
        const char* start;
        Duration untilSync;
    } boots[] = {
        {zone::kBerlinForward, "2026-03-29 01:59:00", 2min},
        {zone::kNewYorkBack, "2026-11-01 00:59:00", 1h + 2min},
        {zone::kChathamForward, "2026-09-27 02:44:00", 2min},
    };
    for (const auto& [change, start, untilSync] : boots) {
        // Each round expects exactly one row, so the row of the round before has to go.
        ConfigStore().Write([](Database& db) { db.Run("DELETE FROM event_log"); });
        SetZone(change);
        SetClock(start);
        // Taken before the skip, while the old offset still applies. Wall time less uptime names
        // the same instant afterwards, but written with the new offset it would be an hour out.
        const std::string boot =
            kt_get_timestring2(Clock::WallSeconds() - kt_get_uptime_seconds(), TimeText::DateAndTime);
        Skip(untilSync);
        GetEventLogControl()->SetNTPSuccTime();
        GetEventLogControl()->Add(EventLogType::DeviceState, 1);
        EXPECT_THAT(StoredEvents(), ElementsAre(boot + " 8 1 ")) << change.place;
    }
}

TEST_F(EventLog, DropsItsOldestEntries) {
    // Fills the log to its limit with statuses counting up from 0, so the status of the first row
    // tells how many were dropped. The insert names no columns, so its nine values must match the
    // table in number and order.
    ConfigStore().Write([](Database& db) {
        for (int status = 0; status < kMaxEventLogEntries; ++status)
            db.Run("INSERT INTO event_log VALUES (NULL, 1, ?, '', '', '', 0, 0, '')", status);
    });
    GetEventLogControl()->Add(EventLogType::Login, 1);
    const std::vector<EVENT_LOG_RECORD_T> log = db_get_event_log();
    ASSERT_THAT(log, SizeIs(kMaxEventLogEntries));
    // One entry over the limit pushes out exactly one row, the one with status 0.
    EXPECT_EQ(log.front().nStatus, 1);
    EXPECT_EQ(log.back().nType, static_cast<int>(EventLogType::Login));
}

TEST_F(EventLog, EntriesThatTheStoreRefusesAreWrittenInOrderOnceItTakesThemAgain) {
    GetEventLogControl()->Init();
    // A connection of its own lets the test change the database behind the control's back. The
    // trigger makes each insert into the log fail until it is dropped.
    StoreWriter other(DevicePath(kConfigDatabasePath));
    other.Execute(
        "CREATE TRIGGER refused BEFORE INSERT ON event_log "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    for (const int status : {1, 2})
        GetEventLogControl()->Add(EventLogType::Login, status);
    // Gives the queue time to try a write and fail. Entries 1 and 2 must then stay queued, ahead
    // of entry 3, or the order at the end would break.
    Advance(4s);
    EXPECT_THAT(db_get_event_log(), IsEmpty());
    EXPECT_TRUE(Logged("event log entries could not be written: kept to be written again"));
    other.Execute("DROP TRIGGER refused");
    GetEventLogControl()->Add(EventLogType::Login, 3);
    Advance(4s);
    PowerCycle();

    std::vector<int> stored;
    for (const EVENT_LOG_RECORD_T& entry : db_get_event_log())
        stored.push_back(entry.nStatus);
    EXPECT_THAT(stored, ElementsAre(1, 2, 3));
}

TEST_F(EventLog, AStopLosesNothingAndKeepsTheOrder) {
    GetEventLogControl()->Init();
    // The entries are added from inside a write to the store, so they arrive while the database is
    // taken and have to queue.
    ConfigStore().Write([](Database&) {
        for (const int status : {1, 2, 3})
            GetEventLogControl()->Add(EventLogType::Login, status);
    });
    Worker::StopAll();
    // This entry comes after the workers have stopped. It must still reach the store before the
    // power cycle, and behind the three that were queued.
    GetEventLogControl()->Add(EventLogType::Login, 4);
    PowerCycle();

    std::vector<int> stored;
    for (const EVENT_LOG_RECORD_T& entry : db_get_event_log())
        stored.push_back(entry.nStatus);
    EXPECT_THAT(stored, ElementsAre(1, 2, 3, 4));
}

TEST_F(DoorStation, ADoorOpensWhileTheDatabaseIsBusyAndTheConsoleShowsIt) {
    AddUser({.id = "P1", .card = "00123456"});
    // The swipe happens while this callback holds the database, so opening the door may not depend
    // on a write getting through. The six seconds cover the whole cycle: open at 100 ms, closed at
    // 5100 ms.
    ConfigStore().Write([this](Database&) {
        Swipe('A', "123456");
        Advance(6s);
        EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(5100ms)));
    });
    // Read only after the write has ended. The relay's status 2 comes first, with the opening, and
    // status 1 follows with the closing.
    EXPECT_THAT(Command("events"), ElementsAre(HasSubstr("Card Attempt"), HasSubstr("Relay Change status=2 info=1"),
                                               HasSubstr("Relay Change status=1 info=1")));
}

TEST_F(DoorStation, APinReachesNeitherTheLogNorTheConfigurationDatabase) {
    SetClock("2024-01-15 12:00:00");
    EnterPin('A', "73914682");
    Advance(5s);
    EXPECT_THAT(Command("events"), Contains("event 2024-01-15 12:00:00 PIN Attempt status=1 info=********").Times(1));
    EXPECT_THAT(LogLines("73914682"), IsEmpty());
    // SQLite can keep recent rows in the write-ahead log beside the database file, so both are
    // searched. A file that cannot be read counts as not containing the PIN.
    for (const std::string suffix : {"", "-wal"})
        EXPECT_EQ(ReadFile(kConfigDatabasePath + suffix).value_or("").find("73914682"), std::string::npos);
}

TEST_F(DoorStation, TheConsoleShowsAnOpeningAtOnce) {
    AddUser({.id = "P1", .name = "Ann Lee", .card = "00123456"});
    Swipe('A', "123456");
    // The clock is not advanced after the swipe, so the console must show the opening without the
    // wait of up to three seconds that a write to the store may take.
    EXPECT_THAT(Command("history"),
                ElementsAre(testing::EndsWith(" opened type=1 name=\"Ann Lee\" id=P1 code=00123456 relays=1")));
}

// Starts the door history control for each test. A power cycle ends that, so a test that needs the
// control running afterwards calls Init() again.
class DoorHistory : public Platform {
protected:
    DoorHistory() { GetDoorHistoryControl()->Init(); }

    // Entries differ only in their name, which is why the tests compare names alone.
    static void Add(std::string_view name) {
        GetDoorHistoryControl()->Add(NewDoorHistory(OPEN_DOOR_TYPE_E::Card, true, name, "1"));
    }

    // Reads the database and not the queue, so an entry still waiting to be written is missing
    // here.
    static std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        for (const DoorHistoryRow& row : cfg_get_ic_history())
            names.push_back(row.name);
        return names;
    }

    /// Returns the answer to the web server.
    int Import() {
        // Begins a new record of sent messages, so that at(0) below finds the answer to this
        // import and not that of an earlier one.
        RestartTimeline();
        GetDoorHistoryControl()->ImportDoorLog();
        Settle();
        return static_cast<int>(Sent(peer::kWebServer, MSG_P2W_IMPORT_DOOR_LOG_RESULT).at(0).wParam);
    }

    /// A history file with entries `first` to `last`, and any lines after them.
    static std::string Lines(int first, int last, std::string_view after = {}) {
        // Lines(2, 2) gives the root, one Door line and the closing tag, each on its own line. The
        // breaks matter: a record written on a single line is refused in AFailedImportSaysSo.
        std::string lines = "<Record>\n";
        for (int id = first; id <= last; ++id)
            lines += Format("<Door ID=\"%d\" Name=\"%d\"/>\n", id, id);
        return lines.append(after) + "</Record>\n";
    }

    // A path as the device sees it. Calls that go straight to the file system need DevicePath()
    // around it.
    static constexpr const char* kImportFile = "/tmp/tmpDoorLog.xml";
};

TEST_F(DoorHistory, AnEntryIsWrittenAtMostThreeSecondsAfterItCame) {
    Add("Ann");
    Advance(2s);
    Add("Bob");
    // At 2.9 s nothing is written yet, and at 3 s both entries are. The wait runs from Ann's
    // entry, and Bob's arrival does not start it again.
    Advance(900ms);
    EXPECT_THAT(StoredNames(), IsEmpty());
    Advance(100ms);
    EXPECT_THAT(StoredNames(), ElementsAre("Ann", "Bob"));
}

TEST_F(DoorHistory, ABusyDoorIsWrittenAsItGoes) {
    struct Case {
        Duration gap;
        int people;
    };
    for (const auto& [gap, people] : {Case{1s, 150}, Case{2s, 30}}) {
        SCOPED_TRACE(people);
        // Lets entries left over from the round before be written first; otherwise they would turn
        // up after the clearing and be counted in this round.
        Advance(3s);
        ASSERT_EQ(cfg_clear_ic_history(), 0);
        for (int person = 0; person < people; ++person) {
            Add(std::to_string(person));
            Advance(gap);
        }
        // The division is between whole numbers: 3s / 1s allows 3 missing of 150, and 3s / 2s
        // allows 1 missing of 30. A wait that began anew with each entry would fail both rounds.
        EXPECT_THAT(StoredNames(), SizeIs(Ge(people - 3s / gap))) << "only the last three seconds wait";
    }
    // The clock is not advanced here, so the hundred entries have to be written because of their
    // number.
    for (int person = 0; person < 100; ++person)
        Add("Crowd");
    Settle();
    EXPECT_THAT(StoredNames(), Contains("Crowd").Times(100)) << "a long queue does not wait";
}

TEST_F(DoorHistory, AStopLosesNothing) {
    Add("Ann");
    // Ann is still waiting for her write when the workers stop, and Bob arrives after it. Neither
    // may depend on a later write.
    Worker::StopAll();
    Add("Bob");
    PowerCycle();
    EXPECT_THAT(StoredNames(), ElementsAre("Ann", "Bob"));
}

TEST_F(DoorHistory, EntriesThatTheStoreRefusesAreWrittenInOrderOnceItTakesThemAgain) {
    StoreWriter other(DevicePath(kConfigDatabasePath));
    other.Execute(
        "CREATE TRIGGER refused BEFORE INSERT ON door_history "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    Add("Ann");
    Advance(3s);
    Add("Bob");
    Advance(3s);
    EXPECT_THAT(StoredNames(), IsEmpty());
    EXPECT_TRUE(Logged("door history records could not be written: kept to be written again"));
    other.Execute("DROP TRIGGER refused");
    Add("Cid");
    Advance(3s);
    EXPECT_THAT(StoredNames(), ElementsAre("Ann", "Bob", "Cid"));
    // The second reading shows that the rows outlast a restart and that the entries kept back were
    // not written twice.
    PowerCycle();
    EXPECT_THAT(StoredNames(), ElementsAre("Ann", "Bob", "Cid"));
}

TEST_F(DoorHistory, SwitchingOffErasesItButAStartWhileOffDoesNot) {
    Add("Ann");
    Advance(3s);
    // Bob is still queued when the log is switched off. The three seconds after ReloadCfg() would
    // bring him into the store if only the stored rows were erased.
    Add("Bob");
    item::kDoorLogEnabled.Set(0);
    SaveSection(section::kDoor);
    GetDoorHistoryControl()->ReloadCfg();
    Advance(3s);
    EXPECT_THAT(StoredNames(), IsEmpty());

    // Put in directly, past the control, while the log is off. Neither a start nor a reload that
    // finds the setting still off may erase this row, and Cy must not be recorded.
    cfg_add_ic_history(std::vector<DoorHistoryRow>{{.name = "Imported"}});
    PowerCycle();
    GetDoorHistoryControl()->Init();
    Add("Cy");
    GetDoorHistoryControl()->ReloadCfg();
    Advance(3s);
    EXPECT_THAT(StoredNames(), ElementsAre("Imported"));
}

TEST_F(DoorHistory, AnImportReplacesIt) {
    Add("Old");
    Advance(3s);
    WriteFile(kImportFile, ReadProjectFile("examples/door-history.xml"));
    EXPECT_EQ(Import(), 0);
    const std::vector<DoorHistoryRow> rows = cfg_get_ic_history();
    ASSERT_THAT(rows, SizeIs(2));
    // FieldsAre compares by position and needs a value for each field, so a field added to
    // DoorHistoryRow means another value here.
    EXPECT_THAT(rows[0],
                testing::FieldsAre(1, 1, 0, 1, "Ann", "00123456", "2024-01-12", "08:02:11", "P1", "13", 0, 0, 0));
    EXPECT_THAT(rows[1],
                testing::FieldsAre(2, 0, 0, 0, "Smith & Sons", "****", "2024-01-12", "08:05:40", "", "", 3, 2, 0));
    // Neither the imported file nor a working copy with DoorLog in its name may stay behind.
    EXPECT_THAT(ListFolder("/tmp"), Each(Not(HasSubstr("DoorLog"))));
}

TEST_F(DoorHistory, AnImportPassesOverEntriesThatAreNoElements) {
    // Entries 4 and 5 begin their own lines inside a comment and a CDATA section, so a reader that
    // went by lines alone would take them for real ones.
    WriteFile(kImportFile, Lines(1, 2,
                                 "<!-- <Door ID=\"3\" Name=\"3\"/>\n<Door ID=\"4\" Name=\"4\"/> -->\n"
                                 "<![CDATA[\n<Door ID=\"5\" Name=\"5\"/>]]><?note <Door ID=\"6\"/> ?>\n"));
    EXPECT_EQ(Import(), 0);
    EXPECT_THAT(StoredNames(), ElementsAre("1", "2"));
}

TEST_F(DoorHistory, AnImportTakesEveryEntryOrNone) {
    struct Case {
        const char* after;
        int result;
    };
    // A tab or another order of attributes is accepted, but a line break inside the tag makes the
    // import fail. Entry 2, though well formed, is then not taken either, and "1" from the import
    // before stays.
    for (const auto& [after, result] :
         {Case{"<Door\tID=\"3\" Name=\"3\"/>\n", 0}, Case{"<Door Name=\"3\" ID=\"3\" />\n", 0},
          Case{"<Door\nID=\"3\" Name=\"3\"/>\n", -1}}) {
        SCOPED_TRACE(after);
        WriteFile(kImportFile, Lines(1, 1));
        ASSERT_EQ(Import(), 0);
        WriteFile(kImportFile, Lines(2, 2, after));
        EXPECT_EQ(Import(), result);
        EXPECT_THAT(StoredNames(), testing::ElementsAreArray(result == 0 ? std::vector<std::string>{"2", "3"}
                                                                         : std::vector<std::string>{"1"}));
    }
}

TEST_F(DoorHistory, ALongImportKeepsTheNewestRows) {
    // The file has 2001 rows more than the history keeps. The oldest 2001 fall away, so the first
    // name left is 2002.
    WriteFile(kImportFile, Lines(1, kMaxDoorHistoryRows + 2001));
    EXPECT_EQ(Import(), 0);
    const std::vector<std::string> names = StoredNames();
    ASSERT_THAT(names, SizeIs(kMaxDoorHistoryRows));
    EXPECT_EQ(names.front(), "2002");
}

TEST_F(DoorHistory, AFailedImportSaysSo) {
    Add("Old");
    Advance(3s);
    // No file is there yet, which also has to be answered with -1.
    EXPECT_EQ(Import(), -1);
    EXPECT_THAT(StoredNames(), ElementsAre("Old"));

    const std::string whole = Lines(1, 3);
    // In turn: a broken entry after 5000 good ones, an empty file, plain text, a missing end tag,
    // a wrong root, a record on one line, and an entry nested in another element. The long one
    // shows that entries already read are not left in the history.
    for (const std::string& content :
         {Lines(1, 5000, "<Door ID=broken\n"), std::string(), std::string("garbage"),
          whole.substr(0, whole.find("</Record>")), std::string("<html>\n<Door ID=\"1\" Name=\"1\"/>\n</html>\n"),
          std::string("<Record><Door ID=\"1\" Name=\"1\"/></Record>\n"),
          Lines(1, 2, "<Group><Door ID=\"3\" Name=\"3\"/></Group>\n")}) {
        SCOPED_TRACE(content.substr(0, 40));
        WriteFile(kImportFile, content);
        EXPECT_EQ(Import(), -1);
        EXPECT_THAT(StoredNames(), ElementsAre("Old"));
    }

    // The web server's file, too, is read only as a regular file under the root.
    const std::string outside = std::filesystem::path(DevicePath("/")).parent_path().string() + ".outside.xml";
    // The content is a valid history, so only the place of the file, beside the device's root, can
    // be the reason to refuse it.
    std::ofstream(outside) << whole;
    // A FIFO is the delicate one: opening it for reading in the ordinary way blocks until a writer
    // comes, and the import would hang instead of answering.
    const std::vector<std::function<void(const std::string&)>> strangeFiles = {
        [](const std::string& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
        [](const std::string& file) { std::filesystem::create_symlink("/dev/null", file); },
        [&](const std::string& file) { std::filesystem::create_symlink(outside, file); },
        [](const std::string& file) { std::filesystem::create_directory(file); },
    };
    for (size_t strange = 0; strange < strangeFiles.size(); ++strange) {
        SCOPED_TRACE(strange);
        // Clears the place for the next kind of file. For a symlink, remove() takes the link and
        // not its target, so the outside file is still there for the later round.
        std::filesystem::remove(DevicePath(kImportFile));
        strangeFiles[strange](DevicePath(kImportFile));
        EXPECT_EQ(Import(), -1);
        EXPECT_THAT(StoredNames(), ElementsAre("Old"));
    }
    std::filesystem::remove(DevicePath(kImportFile));
    std::filesystem::remove(outside);
}

TEST_F(DoorHistory, AnImportReplacesWhatWasThereWhenItWasAskedForWhateverAnEarlierOneLeft) {
    Add("Old");
    Advance(3s);
    ASSERT_TRUE(MakeFolders(kImportFile));
    EXPECT_EQ(Import(), -1) << "a folder is no history file, and it stays";
    // Comes after the failed import and before the next. If the second import went by what the
    // first had found, this entry would survive it.
    Add("Meanwhile");
    Advance(3s);
    ASSERT_TRUE(RemoveTree(kImportFile));
    WriteFile(kImportFile, Lines(1, 2));
    EXPECT_EQ(Import(), 0);
    EXPECT_THAT(StoredNames(), ElementsAre("1", "2"));
}

TEST_F(DoorHistory, BatchesThatAPowerCutLeftHeldAfterTheImportAreRemovedAtStart) {
    // Gives -1 when the count cannot be read, so a failed read is not taken for an empty table.
    const auto held = [] {
        std::optional<int64_t> batches;
        ConfigStore().Read([&](Database& db) { batches = db.Number("SELECT COUNT(*) FROM import_batches"); });
        return batches.value_or(-1);
    };
    WriteFile(kImportFile, Lines(1, 2));
    ASSERT_EQ(Import(), 0);
    ConfigStore().Write([](Database& db) {  // as an import in force and its file removed leave them, cut off then
        db.Run("INSERT INTO import_batches (kind, document) VALUES (?, '<Record/>')",
               static_cast<int>(BulkImport::DoorHistory));
    });
    ASSERT_EQ(held(), 1);
    PowerCycle();
    GetDoorHistoryControl()->Init();
    // The batch left behind is dropped and not applied: its empty record must not replace the rows
    // 1 and 2.
    EXPECT_EQ(held(), 0);
    EXPECT_THAT(StoredNames(), ElementsAre("1", "2"));
}

TEST_F(DoorHistory, AFileThatAPowerCutLeftIsTakenUpAtStartOnceAfterItsImportWasCutOff) {
    struct Case {
        int cutOffs;
        int answer;
        std::vector<std::string> names;
    };
    // A file left with no cut or one cut is imported at the next start. After two cuts it is given
    // up: the answer is -1, "Old" stays and the file is removed, so it cannot hold up later
    // starts.
    const Case cases[] = {{0, 0, {"1", "2"}}, {1, 0, {"1", "2"}}, {2, -1, {"Old"}}};
    for (const auto& [cutOffs, answer, names] : cases) {
        SCOPED_TRACE(cutOffs);
        const std::vector<DoorHistoryRow> old = {{.name = "Old"}};
        ASSERT_EQ(cfg_clear_ic_history() + cfg_add_ic_history(old), 0);
        WriteFile(kImportFile, Lines(1, 2));
        for (int cut = 0; cut < cutOffs; ++cut)
            CutPowerDuringImport(BulkImport::DoorHistory, kImportFile);
        PowerCycle();
        // Placed before Init(), because Init() itself takes up the file and sends the answer
        // checked below.
        RestartTimeline();
        GetDoorHistoryControl()->Init();
        Settle();
        EXPECT_EQ(static_cast<int>(Sent(peer::kWebServer, MSG_P2W_IMPORT_DOOR_LOG_RESULT).at(0).wParam), answer);
        EXPECT_EQ(StoredNames(), names);
        EXPECT_FALSE(FileExists(kImportFile));
    }
}

/// How an import that the door history's entries came into is left.
enum class Ending { Whole, ClearedMeanwhile, CutWhileHolding, CutTwiceWhileHolding, CutAfterItWasInForce, Refused };

/// Imports the file as the door history does, with an entry that a door adds while it runs, and ends it as given: a
/// refused import holds none of the file's batches.
void ImportWithAnEntryMeanwhile(std::string_view file, Ending ending) {
    // Thrown out of the hold step to leave cfg_bulk_import() halfway, in place of a real loss of
    // power.
    struct PowerCut {};
    // Adds one row per call, and the expected lists hold "Refused" once, so the file must stay
    // small enough for a single call.
    const auto holdWithAnEntry = [&](std::string_view document) {
        if (ending == Ending::ClearedMeanwhile) {
            EXPECT_EQ(cfg_clear_ic_history(), 0);
        }
        // Stored before the import is cut off or refused, so the entry has to be found again under
        // each ending.
        EXPECT_EQ(cfg_add_ic_history(std::vector<DoorHistoryRow>{{.name = "Refused"}}), 0);
        if (ending == Ending::CutWhileHolding || ending == Ending::CutTwiceWhileHolding)
            throw PowerCut{};
        // With Refused the hold is never called, and the false returned makes the import answer
        // -1.
        return ending != Ending::Refused && cfg_bulk_import_hold(BulkImport::DoorHistory, document) == 0;
    };
    if (ending == Ending::CutWhileHolding || ending == Ending::CutTwiceWhileHolding) {
        EXPECT_THROW(cfg_bulk_import(BulkImport::DoorHistory, file, holdWithAnEntry), PowerCut);
        if (ending == Ending::CutTwiceWhileHolding)
            CutPowerDuringImport(BulkImport::DoorHistory, file);
        return;
    }
    // Read beforehand, because the import removes the file and one ending has to put it back.
    const std::string content = ReadFile(file).value_or("");
    EXPECT_EQ(cfg_bulk_import(BulkImport::DoorHistory, file, holdWithAnEntry), ending == Ending::Refused ? -1 : 0);
    if (ending == Ending::CutAfterItWasInForce) {  // as the store and the file are when the power goes then
        // The mark is the highest id among the rows other than the entry, here that of "2". With
        // mark and file back in place, the next start must neither double 1 and 2 nor lose the
        // entry.
        ConfigStore().Write([](Database& db) {
            db.Run("INSERT INTO import_marks VALUES (?, (SELECT MAX(id) FROM door_history WHERE name != 'Refused'))",
                   static_cast<int>(BulkImport::DoorHistory));
        });
        WriteFile(file, content);
    }
}

TEST_F(DoorHistory, AnImportKeepsTheEntriesThatCameWhileItRanWhereverThePowerWent) {
    struct Case {
        Ending ending;
        std::vector<std::string> names;
    };
    // The imported rows come first and the entry that arrived meanwhile after them. Where the
    // import is given up or refused, "Old" stays in front of it.
    const Case cases[] = {{Ending::Whole, {"1", "2", "Refused"}},
                          {Ending::ClearedMeanwhile, {"1", "2", "Refused"}},
                          {Ending::CutWhileHolding, {"1", "2", "Refused"}},
                          {Ending::CutTwiceWhileHolding, {"Old", "Refused"}},
                          {Ending::CutAfterItWasInForce, {"1", "2", "Refused"}},
                          {Ending::Refused, {"Old", "Refused"}}};
    for (const auto& [ending, names] : cases) {
        SCOPED_TRACE(static_cast<int>(ending));
        const std::vector<DoorHistoryRow> old = {{.name = "Old"}};
        ASSERT_EQ(cfg_clear_ic_history() + cfg_add_ic_history(old), 0);
        WriteFile(kImportFile, Lines(1, 2));
        ImportWithAnEntryMeanwhile(kImportFile, ending);
        // Endings without a cut go through the restart as well, which must leave their rows as
        // they are.
        PowerCycle();
        GetDoorHistoryControl()->Init();
        Settle();
        EXPECT_EQ(StoredNames(), names);
        EXPECT_FALSE(FileExists(kImportFile));

        // Only "3" may be left: a mark or batch surviving from the import before could keep older
        // rows, "Refused" among them.
        WriteFile(kImportFile, Lines(3, 3));
        EXPECT_EQ(Import(), 0) << "the next import begins afresh";
        EXPECT_THAT(StoredNames(), ElementsAre("3"));
    }
}

}  // namespace
