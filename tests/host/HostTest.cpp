/*
 * Runs the host program as a child process on a temporary root and checks its exit status, output
 * and error text, then checks the console's commands inside the test process. In the first part a
 * HostProcess gets options and script files at its start and further lines through Type, Expect
 * looks for output, and Finish yields the exit status. Hosts that one test runs in turn share the
 * root, so a later one shows what an earlier one stored. The DoorStation tests need no child:
 * Command returns the lines a command prints, or throws if it is refused.
 */
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "access/UserDataControl.h"
#include "host/HostSignals.h"
#include "platform/config/Users.h"
#include "platform/ipc/Listener.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "settings/DoorSetting.h"
#include "support/DoorStation.h"
#include "support/Patience.h"
#include "support/Process.h"
#include "support/UserFile.h"

namespace {

class Host : public testing::Test {
protected:
    // The destructor runs after a failed ASSERT too, so the root that TalksToOtherProcesses sets
    // in this process does not outlast its test.
    ~Host() override { SetDeviceRoot(""); }

    // Nothing here creates this folder: the first host started on it does, so tests that put files
    // of their own into the root run a host once before.
    std::string Root() const { return m_folder.Path() + "/root"; }

    // A refused start ends with status 1, gives its reason after "error: " and has not said
    // "ready". Finish comes first because the texts are complete only once the process has ended.
    void ExpectRefusal(const std::string& root, std::vector<std::string> options, const char* reason) {
        HostProcess host(root, std::move(options));
        EXPECT_EQ(host.Finish(), 1);
        EXPECT_THAT(host.Errors(), testing::AllOf(testing::StartsWith("error: "), HasSubstr(reason)));
        EXPECT_THAT(host.Output(), Not(HasSubstr("ready")));
    }

    // Scripts and settings files go here, beside the root, so they are not among the device's own
    // files.
    TemporaryFolder m_folder;
};

// The answer to the last command implies that the three before it are done as well, since commands
// take effect in the order typed. SIGKILL cannot be caught, so the host gets no chance to save on
// its way out: what the second host shows was stored by then. The key is written as 0x10 and read
// back as 16.
TEST_F(Host, WhatWasAcknowledgedSurvivesAKill) {
    {
        HostProcess host(Root());
        host.Type("set 49 0x10 \"two words\"  # a comment");
        host.Type("user add id=P1 name=\"Ann Lee\" card=00123456");
        host.Type("user add id=P2");
        host.Type("user delete P2");
        ASSERT_TRUE(host.Expect(" user P2 deleted\n")) << host.Errors();
        host.Signal(SIGKILL);
    }
    // Both scripts run, in the order given. The "quit" must end the host before "bad" is read, as
    // a bad command would turn the exit status into 1.
    HostProcess host(Root(), {m_folder.Write("first", "get 49 16"), m_folder.Write("second", "user list\nquit\nbad")});
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    EXPECT_TRUE(host.Expect(" ready\n") && host.Expect(" item 49 16 two words\n") && host.Expect(" user P1 Ann Lee\n"));
    EXPECT_THAT(host.Output(), Not(HasSubstr("P2")));
}

// The exit status remembers the failure: the later "get" succeeds and prints its item, yet the
// host ends with 1.
TEST_F(Host, ABadCommandIsReportedAndTheRestStillRuns) {
    HostProcess host(Root());
    host.Type("input 13 1");
    host.Type("get 29 21");
    EXPECT_EQ(host.Finish(), 1);
    EXPECT_EQ(host.Errors(), "error: N must be a number from 1 to 12, not \"13\"; usage: input N LEVEL\n");
    EXPECT_THAT(host.Output(), HasSubstr(" item 29 21 192.0.2.10\n"));
}

// Shared by the next two tests, so that the console and a settings file are held to the same
// words.
constexpr const char* kUnknownKey =
    "note: item 51 9999 is no setting of this device: it is stored, and nothing reads it\n";

// Five settings give three notes. Item 51 544 is no number and falls back to 1, 51 231 is above 11
// and falls back to -1, and 51 9999 is stored unread. The other two draw no note, which comparing
// the whole error text proves. A note is no error, so the status stays 0.
TEST_F(Host, ANumberThatTheDeviceCannotUseIsNotedAtTheConsoleAndStored) {
    HostProcess host(Root());
    host.Type("set 51 544 abc");
    host.Type("set 51 231 99");
    host.Type("set 51 545 7");
    host.Type("set 51 9999 7");
    host.Type("set 26 64 7");  // Read by a text item.
    host.Type("get 51 544");
    EXPECT_EQ(host.Finish(), 0);
    EXPECT_EQ(host.Errors(),
              "note: item 51 544 is \"abc\", not a whole number within int: its safe value 1 is used\n"
              "note: item 51 231 is 99, above 11: its safe value -1 is used\n" +
                  std::string(kUnknownKey));
    // "get" shows the value in effect first and the stored text beside it, so a maintainer must
    // keep both when changing either.
    EXPECT_THAT(host.Output(), HasSubstr(" item 51 544 1 (safe value; stored \"abc\")\n"));
}

// The lines have the form of "set" without the word itself. The notes come in the order of the
// lines, and the good value 7 for 51 545 adds none.
TEST_F(Host, ASettingsFileNotesWhatSetWouldNote) {
    HostProcess host(Root(), {"--settings", m_folder.Write("settings", "51 544 abc\n51 9999 7\n51 545 7\n")});
    EXPECT_TRUE(host.Expect(" ready\n"));
    host.Type("get 51 9999");
    EXPECT_EQ(host.Finish(), 0);
    EXPECT_EQ(host.Errors(), "note: item 51 544 is \"abc\", not a whole number within int: its safe value 1 is used\n" +
                                 std::string(kUnknownKey));
    EXPECT_THAT(host.Output(), HasSubstr(" item 51 9999 7\n")) << "it is stored all the same";
}

// The data is 292 zero bytes with text written at offsets 0 and 256. The first two messages are
// noted and the third is not, although it carries the same path as the first: the message id
// decides whether the data names a file. A note leaves the status at 0.
TEST_F(Host, AFileThatAMessageNamesAndTheRootLacksIsNoted) {
    HostProcess host(Root());
    host.Type("msg 0xf00004 0 0 292 0:/tmp/addressbook 256:five");
    host.Type("msg 0xf00002 0 0 292 0:/etc/hostname");    // Files of the machine are not the device's.
    host.Type("msg 0x50049 0 0 292 0:/tmp/addressbook");  // That message names no file.
    EXPECT_EQ(host.Finish(), 0);
    EXPECT_EQ(host.Errors(),
              "note: message 0xf00004 names /tmp/addressbook, which is not in the root: the device "
              "takes it as a file it cannot read\n"
              "note: message 0xf00002 names /etc/hostname, which is not in the root: the device takes "
              "it as a file it cannot read\n");
}

// Each round adds a user, shows the card, deletes the user, presses a key and sends a message. The
// card is accepted only if it is handled after the addition and before the deletion, so one
// command overtaking another would break a round. Twenty rounds give that twenty chances to show.
TEST_F(Host, CommandsTakeEffectInTheOrderTyped) {
    constexpr int kRounds = 20;
    std::string script = "set 51 993 1\n";
    for (int round = 0; round < kRounds; ++round)
        script += "user add id=P1 card=00123456\ncard A 123456\nuser delete P1\nkey 300\nmsg 0x7770001 0 0\n";
    HostProcess host(Root(), {"--verbose", m_folder.Write("script", script)});
    ASSERT_EQ(host.Finish(), 0) << host.Errors();

    // Read after Finish, when the host has ended and writes no more to it.
    const std::string log = m_folder.Read("root/var/log/doorphone.log");
    size_t at = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(host.Expect("P1 added") && host.Expect("Status:Successful") && host.Expect("P1 deleted"))
            << host.Output();
        // Each search starts where the last one matched, and neighbouring searches look for
        // different texts, so no match can count twice. The one key command must log a press, 1,
        // and then a release, 0.
        for (const char* text : {"EV_KEY:300 1", "EV_KEY:300 0", "unspport msg:0x7770001"})
            ASSERT_NE(at = log.find(text, at), std::string::npos) << text << " in round " << round;
    }
}

// Printed as it is, the carriage return would put "1.000 relay 1 1" at the start of a line, where
// it reads as an event of the host. "get" shows a question mark in its place.
TEST_F(Host, AStoredTextCannotForgeALine) {
    HostProcess host(Root());
    host.Type("set 49 1 \"x\r1.000 relay 1 1\"");
    host.Type("get 49 1");
    EXPECT_TRUE(host.Expect(" item 49 1 x?1.000 relay 1 1\n"));
}

// The first host makes the root. The file put at the import's path then stands for an import that
// was cut off, and the next start has to complete it. The listing asks for the last of 3000 users,
// so a host that said "ready" while still importing would probably not have it yet.
TEST_F(Host, AnImportThatThePowerCutOffIsDoneBeforeItIsReady) {
    constexpr int kUsers = 3000;
    HostProcess old(Root());
    old.Type("user add id=P0 name=Old");
    ASSERT_EQ(old.Finish(), 0) << old.Errors();
    m_folder.Write("root/data/UserData/User.xml", UserFile(1, kUsers));

    HostProcess host(Root());
    host.Type("user list");
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    EXPECT_TRUE(host.Expect(" ipc 16 0x2c0003 0 0 0\n") && host.Expect(" ready\n") &&
                host.Expect(" user P3000 User 3000\n"))
        << host.Output();
}

// The signals meet the host in different states, among them a wait without an end and a wait with
// a time. Status 0 shows that the host ended by itself and was not ended by the signal's default
// action.
TEST_F(Host, SignalsStopItCleanlyWhateverItIsDoing) {
    for (const auto& [signal, command] : {std::pair{SIGINT, "wait"}, {SIGTERM, ""}, {SIGHUP, "wait 5"}}) {
        HostProcess host(Root());
        host.Type(command);
        // Without this the signal could arrive during the start, which is a case of its own,
        // tested below.
        ASSERT_TRUE(host.Expect(" ready\n"));
        host.Signal(signal);
        EXPECT_EQ(host.Finish(), 0) << host.Errors();
    }
}

/// No program holds a signal before its own first instruction, a fraction of a millisecond after the exec here. The
/// emulator's own start comes before it, and a sanitizer's runtime starts before the program's code.
Duration BeforeTheProgramRuns() {
    using namespace std::chrono_literals;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const Duration runtime = 30ms;
#else
    const Duration runtime = 0ms;
#endif
    // From 0 ms for a plain native build up to 80 ms for a sanitized one under an emulator, 50 for
    // the emulator and 30 for the runtime.
    return (Emulator().empty() ? 0ms : 50ms) + runtime;
}

// The signal is timed by a delay and not by "ready", so that it can land in the middle of the
// start. Left to its default action it would end the process; status 0 means it was held until the
// host could act on it.
TEST_F(Host, ASignalThatComesWhileTheProgramIsStillLoadingWaitsForIt) {
    using namespace std::chrono_literals;
    ASSERT_EQ(HostProcess(Root()).Finish(), 0);  // Each start below is on a made root, and short.
    // Each call starts a host of its own and is true if that host ended with status 0. SIGUSR1
    // alone would not end the host, hence the second signal.
    const auto endsHandled = [&](int signal, Duration delay) {
        HostProcess host(Root());
        std::this_thread::sleep_for(delay);
        host.Signal(signal);
        if (signal == SIGUSR1)
            host.Signal(SIGTERM);  // Once the first is handled, this one stops the host.
        return host.Finish() == 0;
    };
    for (const Duration delay : {2ms, 3ms, 5ms, 10ms}) {
        // Under a sanitizer without an emulator, the first delay is 30 ms plus what Patience makes
        // of 2 ms.
        const Duration after = BeforeTheProgramRuns() + Patience(delay);
        for (const int signal : kHostSignals) {
            // The machine's load can hold one start back that long; three in a row are the host.
            EXPECT_TRUE(endsHandled(signal, after) || endsHandled(signal, after) || endsHandled(signal, after))
                << strsignal(signal) << ' ' << after / 1us << " us after the start ended the host three times";
        }
    }
}

TEST_F(Host, LoadsNoLibraryFromTheFolderItIsStartedIn) {
    const std::filesystem::path started = std::filesystem::current_path();
    const std::string folder = m_folder.Path() + "/planted";
    std::filesystem::create_directory(folder);
    for (const char* library : {"libdoorphone-host.so", "libdoorphone.so", "libdoorphone-platform.so", "libstdc++.so.6",
                                "libz.so.1", "libcrypto.so.3", "libsqlite3.so.0"})
        m_folder.Write("planted/" + std::string(library), "");  // Not a library: loaded, it would stop the start.
    // The child inherits the working folder at its start, so the change has to come before the
    // HostProcess is made.
    std::filesystem::current_path(folder);
    HostProcess host(Root(), {m_folder.Write("script", "quit\n")});
    const int status = host.Finish();
    // Put back before the checks, since the working folder belongs to the whole test process and
    // would otherwise stay changed for the tests that follow.
    std::filesystem::current_path(started);
    EXPECT_EQ(status, 0) << host.Errors();
    EXPECT_THAT(host.Output(), HasSubstr(" ready\n"));
}

// The program alone cannot even answer "--help": the host's code is in a library, which it looks
// for in its own folder and in the one above. The error has to name both, so that a misplaced copy
// can be put right.
TEST_F(Host, ACopyOfTheProgramWithoutTheHostsCodeSaysWhereItLooked) {
    const std::string folder = m_folder.Path() + "/bin";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(HostProgram(), folder + "/doorphone-host");
    // Empty on a native run; otherwise it holds the command that has to stand before the program's
    // path.
    std::vector<std::string> command = Emulator();
    command.insert(command.end(), {folder + "/doorphone-host", "--help"});
    Process host(command);
    EXPECT_EQ(host.Finish(), 1);
    EXPECT_THAT(host.Errors(), testing::StartsWith("error: cannot find the host's code, libdoorphone-host.so, beside "
                                                   "the program in " +
                                                   folder + " or in " + folder + "/../"));
}

// The first line of the script waits without a time, so the "get" after it can print only once a
// signal has ended that wait.
TEST_F(Host, SigusrOneEndsAWaitWithoutATimeAndTheNextCommandRuns) {
    HostProcess host(Root(), {m_folder.Write("script", "wait\nget 29 21\n")});
    ASSERT_TRUE(host.Expect(" ready\n"));
    // The wait begins just after "ready", so the signal comes until it has ended it.
    EXPECT_TRUE(Eventually([&] {
        // Sent again on each try, because a single signal could come before the wait has begun and
        // would then be lost on it.
        host.Signal(SIGUSR1);
        return host.Output().find(" item 29 21 ") != std::string::npos;
    }));
    host.Signal(SIGUSR1);  // Outside a wait it changes nothing.
    host.Type("get 29 21");
    EXPECT_TRUE(host.Expect(" item 29 21 192.0.2.10\n"));
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
}

// The refusal must not disturb the host that holds the root: it still takes a command afterwards
// and ends with 0.
TEST_F(Host, ASecondHostIsRefusedAndTheFirstCarriesOn) {
    HostProcess first(Root());
    // Until the first host is ready, the second might get hold of the root instead.
    ASSERT_TRUE(first.Expect(" ready\n"));
    ExpectRefusal(Root(), {}, "another host is running");
    first.Type("set 49 1 x");
    EXPECT_EQ(first.Finish(), 0) << first.Errors();
}

TEST_F(Host, ADamagedDatabaseStopsTheStartAndIsLeftAlone) {
    ASSERT_EQ(HostProcess(Root()).Finish(), 0);
    const char* database = "root/config/doorphone.db";
    const std::string sound = m_folder.Read(database);
    const size_t half = sound.size() / 2;
    // For a database of 100 bytes these are 100 bytes of "x", the first 50 bytes alone, and the
    // first 50 bytes followed by 50 of "x". The last two keep a sound beginning, so a look at the
    // file's header alone would not find the damage.
    for (const std::string& damaged : {std::string(sound.size(), 'x'), sound.substr(0, half),
                                       sound.substr(0, half) + std::string(sound.size() - half, 'x')}) {
        m_folder.Write(database, damaged);
        ExpectRefusal(Root(), {}, "cannot use the database");
        // Compared byte for byte: the refused start must neither repair nor replace the file.
        // EXPECT_TRUE keeps a failure from printing two binary files.
        EXPECT_TRUE(m_folder.Read(database) == damaged);
        EXPECT_TRUE(std::filesystem::exists(m_folder.Path() + "/" + database + "-room"))
            << "a damaged store is no full disk";
    }
}

/// What stands in the place of a database or of one of SQLite's side files stops the start at once and is named: a
/// FIFO would hold the device in open() for good, and a store that cannot be written would lose what it is given.
TEST_F(Host, AStoreThatIsNoWritableFileStopsTheStartAndIsNamed) {
    // This run makes the stores and their "-room" files, which the rows below rely on.
    ASSERT_EQ(HostProcess(Root()).Finish(), 0);
    namespace fs = std::filesystem;
    // ASSERT_EQ returns from this lambda only, so after a failed mkfifo the row still runs and
    // then fails at the refusal.
    const auto fifo = [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << file; };
    const auto folder = [](const fs::path& file) { fs::create_directory(file); };
    // Whether or not the link is followed, what it leads to is a device and no regular file.
    const auto link = [](const fs::path& file) { fs::create_symlink("/dev/null", file); };
    const struct {
        const char* file;
        std::function<void(const fs::path&)> put;
        const char* reason;
    } rows[] = {
        {"config/doorphone.db-journal", fifo, "doorphone.db-journal is not a regular file"},
        {"config/doorphone.db-wal", fifo, "doorphone.db-wal is not a regular file"},
        {"config/doorphone.db-shm", fifo, "doorphone.db-shm is not a regular file"},
        {"config/doorphone.db", fifo, "doorphone.db is not a regular file"},
        {"config/Door/Log/OfflineData.db", fifo, "OfflineData.db is not a regular file"},
        {"config/Door/Log/OfflineData.db", folder, "OfflineData.db is not a regular file"},
        {"config/Door/Log/OfflineData.db", link, "OfflineData.db is not a regular file"},
        {"config/Door/Log/OfflineData.db-journal", fifo, "OfflineData.db-journal is not a regular file"},
    };
    for (const auto& row : rows) {
        const fs::path file = fs::path(Root()) / row.file;
        const fs::path kept = file.string() + ".kept";
        // A side file need not exist between runs. A store that does exist is set aside, so that
        // each row starts from sound stores and spoils one path only.
        if (fs::exists(file))
            fs::rename(file, kept);
        row.put(file);
        ExpectRefusal(Root(), {}, row.reason);
        // What is in the way is no full disk: the room kept for the store's index on one stays kept.
        for (const char* store : {"config/doorphone.db", "config/Door/Log/OfflineData.db"})
            EXPECT_TRUE(fs::exists(fs::path(Root()) / (std::string(store) + "-room"))) << row.file;
        // Removes the link itself and not its target, and a folder as well, since it is still
        // empty.
        fs::remove(file);
        if (fs::exists(kept))
            fs::rename(kept, file);
    }
    // A normal start at the end shows that none of the refused ones harmed the stores that were
    // set aside and put back.
    EXPECT_EQ(HostProcess(Root()).Finish(), 0) << "the stores are as they were";
}

// An empty database is treated differently from a damaged one: the start goes on with status 0,
// but the users are gone. The warning is therefore expected both in the error text and in the
// device's log.
TEST_F(Host, AnEmptyDatabaseStartsANewDeviceAndSaysSo) {
    HostProcess first(Root());
    first.Type("user add id=P1");
    // The answer shows that P1 was stored, so its absence later comes from the emptied database.
    ASSERT_TRUE(first.Expect(" user P1 added\n")) << first.Errors();
    first.Type("quit");
    ASSERT_EQ(first.Finish(), 0) << first.Errors();

    m_folder.Write("root/config/doorphone.db", "");
    HostProcess host(Root());
    host.Type("user list");
    host.Type("quit");
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    constexpr const char* kWarning = "the database /config/doorphone.db is empty: the device starts as a new one";
    EXPECT_THAT(host.Errors(), HasSubstr(std::string("warning: ") + kWarning));
    EXPECT_THAT(m_folder.Read("root/var/log/doorphone.log"), HasSubstr(kWarning));
    EXPECT_THAT(host.Output(), Not(HasSubstr("user P1")));
}

// The refusals share one root with the host at the end, so anything that a refused start had
// stored would show there.
TEST_F(Host, BadOptionsAreRefusedBeforeAnythingIsStored) {
    ExpectRefusal(m_folder.Write("a file", "") + "/root", {}, "cannot write to the root");
    ExpectRefusal(Root(), {"/no/such/script"}, "cannot read /no/such/script");
    for (const char* port : {"8=/dev/null", "I=/dev/null", "AB=/dev/null"})
        ExpectRefusal(Root(), {"--rs485", port}, "must be a number from 0 to 7 or a letter from A to H");
    ExpectRefusal(Root(), {"--unknown"}, "--unknown");
    ExpectRefusal(Root(), {"--settings", m_folder.Write("settings", "49 1 stored\n49 two x\n")}, "settings:2: KEY");
    HostProcess host(Root());
    host.Type("get 49 1");
    EXPECT_TRUE(host.Expect(" item 49 1 \n"));
}

// Port 1 and port B are the same one, counted from 0 and from A. A small letter is as good as a
// capital, and H is the last in the range.
TEST_F(Host, AReaderPortIsNamedByItsNumberOrItsLetter) {
    for (const char* port : {"1=/dev/null", "b=/dev/null", "H=/dev/null"}) {
        HostProcess host(Root(), {"--rs485", port});
        EXPECT_EQ(host.Finish(), 0) << port << ": " << host.Errors();
    }
}

TEST_F(Host, StopsOnARebootAndStartsAgainOnTheSameRoot) {
    {
        // The wait gives the reboot time to stop the host. Without it the "get" could run first
        // and print the item that must be missing from this output.
        HostProcess host(Root(), {m_folder.Write("script", "set 49 1 kept\nmsg 0xa000c 0 0\nwait 3\nget 49 1\n")});
        EXPECT_EQ(host.Finish(), 0) << host.Errors();
        EXPECT_TRUE(host.Expect(" reboot\n"));
        EXPECT_THAT(host.Output(), Not(HasSubstr("item 49 1")));
    }
    // The second start on the same root stands for the device coming up again, and it must find
    // what was set before the reboot.
    HostProcess host(Root());
    host.Type("get 49 1");
    EXPECT_TRUE(host.Expect(" item 49 1 kept\n"));
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
}

// Reader B reads 36-bit frames without their facility codes; Ann's card has facility code 4 and card code 2060, and
// another card has facility code 4 and card code 1060. A number stored without leading zeros matches neither.
TEST_F(Host, ThirtySixBitCardsThatDifferReadApart) {
    // Bob's number, 60, is how both cards' numbers end, so a comparison of the last digits alone
    // would open for him.
    HostProcess host(Root(), {m_folder.Write("script",
                                             "set 51 1004 3\nset 51 972 1\nset 51 1017 1\nset 51 1008 1\n"
                                             "user add id=P1 name=Ann card=02060 relays=2\n"
                                             "user add id=P2 name=Bob card=60 relays=2\n"
                                             "card B 0001020300 36\ncard B 0001010900 36\nwait 1\n")});
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    EXPECT_TRUE(host.Expect(" log OPENDOOR_LOG:Type:RF KeyCode:02060 Relay:2 Status:Successful\n"));
    // The number keeps its leading zero, 01060, and matches neither 02060 nor 60, so no relay is
    // named in the line.
    EXPECT_TRUE(host.Expect(" log OPENDOOR_LOG:Type:RF KeyCode:01060 Status:Failed\n"));
}

TEST_F(Host, TalksToOtherProcesses) {
    HostProcess host(Root(), {"--verbose"});
    ASSERT_TRUE(host.Expect(" ready\n"));
    // From here on this process uses the host's root, so its listener, its messages and the paths
    // given to ReadFile all meet the host's. It comes after "ready", when the root has been made.
    SetDeviceRoot(Root());
    // Atomic, since the listener's callback may run on another thread, and declared before the
    // listener, so that it outlives what writes to it.
    std::atomic<uint32_t> announcedSection = 0;
    IpcListener management;
    ASSERT_TRUE(management.Start(peer::kManagement, [&](const IpcMessage& message) {
        if (message.id == kIpcConfigChanged)
            announcedSection = message.wParam;
    }));
    // A stored setting is announced to the management peer with its section, here 49, in wParam.
    host.Type("set 49 1 x");
    EXPECT_TRUE(Eventually([&] { return announcedSection == 49; }));
    // The 0 says only that the message was sent. That the host handled it shows later, in its log,
    // hence the repeated look there.
    EXPECT_EQ(ipc_send(peer::kPhone, 0x7770001, 0, 0), 0);
    EXPECT_TRUE(Eventually([&] { return ReadFile("/var/log/doorphone.log")->find("0x7770001") != std::string::npos; }));
    EXPECT_THAT(ReadFile("/var/log/doorphone.log").value_or(""), HasSubstr("Init Control, Version 1.0.2.64"));
}

TEST_F(DoorStation, BadCommandsChangeNothing) {
    // This user makes two of the lines below wrong: one repeats the id P1, another gives the same
    // card to P2. Others are wrong in themselves, such as "0:hello", whose five characters do not
    // fit into four bytes.
    AddUser({.id = "P1", .card = "00123456"});
    for (const char* line : {"open",
                             "user",
                             "user add name=Ann",
                             "user add id=P1",
                             "user add id=P2 relays=9",
                             "user add id=P2 colour=red",
                             "user add id=P2 pin=12ab",
                             "user add id=P2 pin=123456789",
                             "user add id=P2 card=00123456",
                             "user add id=P2 pin=+",
                             "user add id=P2 pin=+1234",
                             "user add id=P2 pin=101+",
                             "user add id=P2 pin=1+2+3",
                             "user add id=P2 card=\"00 123456\"",
                             "user delete P2",
                             "set 51 993",
                             "set 51 993 0 extra",
                             "set 51 993 \"0",
                             "card I 123456",
                             "card A 12345",
                             "card A 123456 0",
                             "card A 123456 26 x",
                             "pin A 12x",
                             "key 32 sideways",
                             "tamper 2",
                             "msg 1 2",
                             "msg 1 2 3 4 1=1",
                             "msg 1 2 3 4 0:hello",
                             "clock 2024-02-30",
                             "wait -1",
                             "wait nan"})
        EXPECT_THROW(Command(line), std::runtime_error) << line;
    // Lets a delayed effect of a refused command show before the user list, the item and the
    // relays are checked.
    Advance(1s);
    EXPECT_THAT(Command("user list"), ElementsAre("user P1 P1"));
    EXPECT_THAT(Command("get 51 993"), ElementsAre("item 51 993 1"));
    EXPECT_EQ(MovedRelays(), "");
}

// One plus with digits on both sides is accepted. The test above refuses the near misses: "+1234",
// "101+" and "1+2+3".
TEST_F(DoorStation, AnApartmentsPinIsItsNumberAPlusAndDigits) {
    Command("user add id=P2 pin=101+1234");
    // A user added without a name is listed with the id in the name's place.
    EXPECT_THAT(Command("user list"), ElementsAre("user P2 P2"));
}

TEST_F(DoorStation, GetShowsTheNumberInEffectAndMarksADefault) {
    // On a new device, whether or not anything has read the item yet: an account's in each account's section.
    const std::pair<const char*, const char*> defaults[] = {
        {"51 835", "1"}, {"24 880", "5"}, {"0 18", "5060"}, {"2 36", "5060"}, {"51 1015", "4"},
    };
    for (const auto& [address, shown] : defaults)
        EXPECT_THAT(Command(Format("get %s", address)), ElementsAre(Format("item %s %s (default)", address, shown)));
    // Text that is no number and a negative number fall back to 1, and the stored text is shown as
    // well. Hexadecimal, zero and a number after a blank are good values, shown in decimal and
    // without a mark.
    const std::pair<const char*, const char*> holdTimes[] = {
        {"abc", "1 (safe value; stored \"abc\")"},
        {"-5", "1 (safe value; stored \"-5\")"},
        {"0x10", "16"},
        {"0", "0"},
        {"\" 7\"", "7"},
    };
    for (const auto& [stored, shown] : holdTimes) {
        Command(Format("set 51 544 %s", stored));
        EXPECT_THAT(Command("get 51 544"), ElementsAre(Format("item 51 544 %s", shown)));
    }
    // Key 0 opens door A on a new device: a bad value is no key, not that one. A relay rests at its contact type, which
    // is 1 or else 0. A refresh interval or the heater's period outside its range is taken at the nearer bound.
    const std::pair<const char*, const char*> shown[] = {
        {"51 231 abc", "51 231 -1 (safe value; stored \"abc\")"},
        {"51 231 \"+5\"", "51 231 5"},
        {"51 231 *", "51 231 10"},
        {"51 232 \"#\"", "51 232 11"},
        {"51 302 5", "51 302 1 (safe value; stored \"5\")"},
        {"51 532 2", "51 532 0 (safe value; stored \"2\")"},
        {"20 514 99999", "20 514 86400 (bound; stored \"99999\")"},
        {"22 81 5", "22 81 120 (bound; stored \"5\")"},
        {"51 771 0", "51 771 1 (bound; stored \"0\")"},
        {"51 641 16", "51 641 0 (default; stored \"16\")"},
        {"30 18 4", "30 18 0 (default; stored \"4\")"},
    };
    // The mark says how a bad value was replaced: by a safe value, by the nearer bound, as 99999
    // becomes 86400, or by the item's default, as 16 becomes 0.
    for (const auto& [setting, item] : shown) {
        Command(Format("set %s", setting));
        // The first six characters of the setting are its address: "51 231" of "51 231 abc", or
        // "22 81 " with its blank of "22 81 5". A row with a longer address, such as 51 1015,
        // would be cut short here.
        EXPECT_THAT(Command(Format("get %.6s", setting)), ElementsAre(Format("item %s", item)));
    }
    EXPECT_EQ(MovedRelays(), "");
    Command("set 49 1 \"a text\"");
    EXPECT_THAT(Command("get 49 1"), ElementsAre("item 49 1 a text"));
}

// The three calls read items whose readers have fallbacks of their own. They come first, so that
// "get" would show those instead if it repeated what the last reader had used.
TEST_F(DoorStation, GetShowsTheDeclaredRuleWhateverReadTheItemLast) {
    DOORSETTING_HEAT heat{};
    DOORSETTING_PASSWORD codes{};
    CDoorSetting::GetInstance()->GetDoorHeatData(&heat);
    CDoorSetting::GetInstance()->GetDoorPassword(&codes);
    EXPECT_EQ(UserDataControl::GetSourceType(), source::kCloud);
    // The declared default comes first, then the differing value that a particular reader uses
    // while nothing is stored: 60 against 30 for item 51 771.
    const std::pair<const char*, const char*> shown[] = {
        {"51 771", "60 (default; 30 in the door settings)"},
        {"51 217", "0 (default; 1 in the door settings)"},
        {"51 979", "0 (default; 2 for the source of the platform's records)"},
    };
    for (const auto& [address, item] : shown)
        EXPECT_THAT(Command(Format("get %s", address)), ElementsAre(Format("item %s %s", address, item)));
    Command("set 51 771 abc");
    EXPECT_THAT(Command("get 51 771"),
                ElementsAre("item 51 771 60 (default; 30 in the door settings; stored \"abc\")"));
    // A good value is the same for each reader, so the remarks about other defaults disappear.
    Command("set 51 771 90");
    EXPECT_THAT(Command("get 51 771"), ElementsAre("item 51 771 90"));
}

}  // namespace
