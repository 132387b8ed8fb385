#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <optional>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/config/Config.h"
#include "platform/config/Database.h"
#include "platform/config/DoorHistory.h"
#include "platform/config/Users.h"
#include "platform/offline/LogStorage.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "support/Eventually.h"
#include "support/Platform.h"
#include "support/Process.h"

namespace {

constexpr int kRuns = 10;
constexpr int kKillsInARun = 20;
constexpr int kPlatformUsers = 40;
constexpr int kChangesInALife = 30;
constexpr const char* kSynchronised = " ipc 11 0xf10036 ";

/// Every platform user in one version, which shows in its meta text and its card.
std::string PlatformFile(int version) {
    std::string users;
    for (int i = 0; i < kPlatformUsers; ++i)
        users += Format(R"(%s{"PerID":"C%d","Meta":"%d","Card":"%dA%d","PriKey":"7%d"})", i ? "," : "", i, version,
                        version, i, i);
    return R"({"UserType":0,"User":[)" + users + "]}";
}

/// The host is killed again and again on one root, while users change, the platform synchronises and reports that
/// nobody takes go to the offline store.
class Crash : public testing::TestWithParam<int> {
protected:
    ~Crash() override { SetDeviceRoot(""); }

    void Work(HostProcess& host, int life) {
        m_root.Write(Format("tmp/users-%d", life), PlatformFile(life));
        const unsigned synchroniseAt = m_random() % kChangesInALife;
        for (unsigned change = 0; change < kChangesInALife; ++change) {
            if (change == synchroniseAt) {
                for (const char* id : {"0xf0004c", "0xf0004b"})
                    host.Type(Format("msg %s 0 0 292 0:/tmp/users-%d 256:md5", id, life));
            }
            // A PIN of more digits than any card: a code is held under one kind.
            host.Type(Format("user add id=L%d-%u card=%d0%03u pin=99%d%04u", life, change, life, change, life, change));
            host.Type("card A 654321");
            if (m_random() % 3 == 0 && !m_added.empty())
                host.Type("user delete " + m_added.extract(m_added.begin()).value());
        }
    }

    void NoteAcknowledgements(const std::string& output, int life) {
        for (const std::string_view line : Split(output, "\n")) {
            const auto words = Split(line, " ");
            if (words.size() == 4 && words[1] == "user")
                (words[3] == "added" ? m_added : m_deleted).emplace(words[2]);
        }
        if (Contains(output, kSynchronised))
            m_synchronised = life;
    }

    void ExpectNothingLostOrHalfWritten() {
        SetDeviceRoot(m_root.Path());
        ASSERT_EQ(cfg_open(), "");
        const UserList users(cfg_get_user_list(source::kAny));
        cfg_close();
        std::set<std::string> stored;
        std::map<int, int> usersByVersion;
        for (const USER_DATA_T& user : Linked(users)) {
            ASSERT_TRUE(user.pICKey && user.pPrivateKey) << user.PerID;
            stored.emplace(user.PerID);
            if (user.SourceType != source::kLocal) {
                EXPECT_EQ(ToInt(user.pICKey->Code), ToInt(user.Meta)) << user.PerID;
                ++usersByVersion[ToInt(user.Meta)];
            }
        }
        EXPECT_TRUE(std::ranges::includes(stored, m_added));
        EXPECT_TRUE(std::ranges::none_of(m_deleted, [&](const auto& id) { return stored.contains(id); }));
        if (m_synchronised > 0 || !usersByVersion.empty()) {
            EXPECT_THAT(usersByVersion, ElementsAre(testing::Pair(testing::Ge(m_synchronised), kPlatformUsers)));
        }
    }

    const TemporaryFolder m_root;
    std::mt19937 m_random = std::mt19937(GetParam());
    std::set<std::string> m_added;  ///< Acknowledged, and never asked to be deleted.
    std::set<std::string> m_deleted;
    int m_synchronised = 0;
};

TEST_P(Crash, LosesNothingThatWasAcknowledged) {
    const std::string settings = m_root.Write("settings", "51 993 1\n51 979 2\n");
    for (int life = 1; life <= kKillsInARun + 1; ++life) {
        HostProcess host(m_root.Path(), {"--settings", settings});
        ASSERT_TRUE(host.Expect(" ready\n")) << host.Errors();
        ASSERT_NO_FATAL_FAILURE(ExpectNothingLostOrHalfWritten());
        Work(host, life);

        // Most kills fall among the changes; some wait until the reports are being stored.
        for (unsigned progress = m_random() % kChangesInALife; progress > 0; --progress)
            ASSERT_TRUE(host.Expect(" added\n")) << host.Errors();
        if (life % 5 == 0) {
            ASSERT_TRUE(host.Expect(" ipc 11 0xf1000d "));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(m_random() % 5000));
        host.Signal(SIGKILL);
        ASSERT_EQ(host.Finish(), 128 + SIGKILL) << host.Errors();
        NoteAcknowledgements(host.Output(), life);
    }
    EXPECT_GT(m_synchronised, 0);
    EXPECT_THAT(m_root.Read("var/log/doorphone.log"), Not(HasSubstr("the database")));
}

INSTANTIATE_TEST_SUITE_P(Seed, Crash, testing::Range(0, kRuns));

constexpr int kImportedUsers = 10000;
constexpr int kImportBatches = kImportedUsers / 1000;
constexpr int kImportKills = 20;
constexpr const char* kUserImportFile = "data/UserData/User.xml";
constexpr const char* kImportProgress = " ipc 16 0x2c0007 ";

/// Users of one version, which shows in their meta texts and their cards.
std::string UserImportFile(int version, int users = kImportedUsers) {
    std::string file = "<UserData>\n";
    for (int n = 0; n < users; ++n)
        file += Format("<Data PerID=\"U%d\" Meta=\"%d\" ScheduleRelay=\"1001-1;\">\n<Card Code=\"%dA%d\"/>\n</Data>\n",
                       n, version, version, n);
    return file + "</UserData>\n";
}

/// Leaves a user file where the web server does, whole or not at all, as the web server must.
void DropUserFile(const TemporaryFolder& root, const std::string& content) {
    std::filesystem::rename(root.Write("data/UserData/User.xml.draft", content), root.Path() + '/' + kUserImportFile);
}

/// The users' version, 0 for none, after a test failure when a set is not whole. Reads the store of a stopped host.
int StoredUserVersion(const std::string& root, int users = kImportedUsers) {
    SetDeviceRoot(root);
    EXPECT_EQ(cfg_open(), "");
    const UserList stored(cfg_get_user_list(source::kAny));
    cfg_close();
    SetDeviceRoot("");
    std::map<std::string, int> usersByVersion;
    for (const USER_DATA_T& user : Linked(stored)) {
        EXPECT_TRUE(user.pICKey && TextOf(user.pICKey->Code).starts_with(std::string(user.Meta) + "A")) << user.PerID;
        ++usersByVersion[user.Meta];
    }
    if (usersByVersion.empty())
        return 0;
    EXPECT_THAT(usersByVersion, ElementsAre(testing::Pair(testing::_, users)));
    return ToInt(usersByVersion.begin()->first);
}

unsigned ImportCrashSeed() {
    const char* given = std::getenv("DOORPHONE_CRASH_SEED");
    return given ? static_cast<unsigned>(std::stoul(given)) : std::random_device()();
}

constexpr const char* kImportGivenUp = " ipc 16 0x2c0003 -1 0 0\n";

/// Returns once the host is ready. A file that is left is given up, or its take-up begun, by then; the progress of a
/// take-up that comes before is still to be found.
bool StartsAndGivesUpAFile(const HostProcess& host) {
    EXPECT_TRUE(Eventually([&] { return Contains(host.Output(), " ready\n"); })) << host.Errors();
    return Contains(host.Output(), kImportGivenUp);
}

/// A large user import is cut off by a kill again and again on one root: at random among its batches, while the last
/// one is put in force, and after its end. A start takes up the file that was left, but gives it up when its take-up
/// was cut off too; the next life brings a newer one when there is none.
TEST(ImportCrash, EveryStartFindsTheOldUsersOrTheNewOnesWhole) {
    const unsigned seed = ImportCrashSeed();
    SCOPED_TRACE(Format("DOORPHONE_CRASH_SEED=%u repeats this run", seed));
    std::mt19937 random(seed);
    const TemporaryFolder root;
    int stored = 0;
    int written = 0;
    int takeUps = 0;  // of the file that is left, by starts in a row
    for (int life = 1; life <= kImportKills; ++life) {
        const bool left = !root.Read(kUserImportFile).empty();
        HostProcess host(root.Path());
        if (StartsAndGivesUpAFile(host)) {
            EXPECT_TRUE(left && takeUps > 0) << "life " << life << " gave up a file that was not taken up";
            EXPECT_EQ(root.Read(kUserImportFile), "");
            written = stored;
        }
        takeUps = left && !Contains(host.Output(), kImportGivenUp) ? takeUps + 1 : 0;
        EXPECT_LE(takeUps, 2) << "life " << life << " takes up a file whose take-up was cut off";
        if (takeUps == 0) {
            DropUserFile(root, UserImportFile(written = life));
            host.Type("msg 0xa00a1 0 0");
        }
        for (unsigned progress = random() % (kImportBatches + 2); progress > 0; --progress)
            ASSERT_TRUE(host.Expect(kImportProgress)) << host.Errors();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        host.Signal(SIGKILL);
        ASSERT_EQ(host.Finish(), 128 + SIGKILL) << host.Errors();

        const int found = StoredUserVersion(root.Path());
        EXPECT_TRUE(found == stored || (found > stored && found <= written))
            << "life " << life << " found version " << found << " after " << stored;
        stored = found;
    }

    const bool left = !root.Read(kUserImportFile).empty();
    HostProcess host(root.Path());
    if (StartsAndGivesUpAFile(host)) {
        written = stored;
    } else if (left) {
        EXPECT_TRUE(host.Expect(" ipc 16 0x2c0003 0 0 0\n")) << host.Errors();
    }
    host.Type("quit");
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    EXPECT_EQ(StoredUserVersion(root.Path()), written);
    EXPECT_EQ(root.Read(kUserImportFile), "");
}

constexpr const char* kHistoryImportFile = "tmp/tmpDoorLog.xml";
constexpr const char* kHistoryImported = " ipc 4 0xb0004 0 0 0\n";
constexpr const char* kOldEntry = "00000001";
constexpr const char* kLastImported = "Last";
/// Enough refusals to be written at once, without the wait for a quiet door.
constexpr int kRefusalsDuringImport = 100;

/// Entries that a history import takes a while for, even on a fast machine, and far fewer than the largest file holds.
constexpr int kImportedEntries = 1500000;
/// What the import of those entries takes at most, with room to spare on a busy machine under a sanitizer.
constexpr Duration kLongestImport = 60s;

bool AnswersTheImport(const HostProcess& host) {
    return Eventually([&] { return Contains(host.Output(), kHistoryImported); }, kLongestImport);
}

/// A history file of empty entries, then one named `kLastImported`.
std::string LongHistoryFile() {
    std::string file = "<Record>\n";
    for (int entry = 1; entry < kImportedEntries; ++entry)
        file += "<Door/>\n";
    return file + Format("<Door Name=\"%s\"/>\n</Record>\n", kLastImported);
}

/// The door history on the disk, each entry by its code or else its name, read beside a host that runs or after it.
std::vector<std::string> StoredHistory(const std::string& root) {
    Database db(root + '/' + std::string(kConfigDatabasePath).substr(1));
    db.RunScript("PRAGMA query_only = ON");
    std::vector<std::string> entries;
    for (Rows rows = db.Query("SELECT IIF(code = '', name, code) FROM door_history ORDER BY id"); rows.Next();)
        entries.emplace_back(rows.Text(0));
    return entries;
}

/// The history holds the old entry or the newest imported ones whole, then the refusals in the order made.
void ExpectOldOrImportedThenRefusals(const std::vector<std::string>& history,
                                     const std::vector<std::string>& refusals) {
    const auto found = std::ranges::search(history, refusals);
    ASSERT_FALSE(found.empty()) << "the refusals are not all there";
    const std::vector<std::string> before(history.begin(), found.begin());
    if (before == std::vector<std::string>{kOldEntry})
        return;
    ASSERT_THAT(before, Not(IsEmpty()));
    EXPECT_EQ(before.back(), kLastImported);
    EXPECT_TRUE(std::all_of(before.begin(), before.end() - 1, [](const std::string& entry) { return entry.empty(); }));
    EXPECT_EQ(history.size(), static_cast<size_t>(kMaxDoorHistoryRows)) << "the newest imported entries are kept";
}

/// A long door-history import is cut off by a kill at several moments, while doors are refused. The
/// refusals are on the disk before the import is answered, and after every kill and restart they follow the old
/// history or the imported one, whole.
TEST(ImportCrash, DoorsRefusedDuringAHistoryImportAreOnTheDiskAndOutliveAKill) {
    const std::string file = LongHistoryFile();
    constexpr auto kAnswered = std::chrono::milliseconds::max();
    for (const auto killAfter : {0ms, 300ms, 1000ms, kAnswered}) {
        SCOPED_TRACE(killAfter == kAnswered ? "after the answer" : Format("%lld ms", (long long)killAfter.count()));
        // A loaded machine may finish the import before the refusals are even typed, which shows nothing: such a
        // try is made again. Refusals that wait for the import are never seen before its answer.
        std::optional<TemporaryFolder> root;
        std::optional<HostProcess> host;
        std::vector<std::string> refusals;
        bool shown = false;
        for (int attempt = 1; attempt <= 3 && !shown; ++attempt) {
            host.reset();
            root.emplace();
            host.emplace(root->Path());
            host->Type("card A 000001");
            host->Type("history");
            ASSERT_TRUE(host->Expect(kOldEntry)) << host->Errors();

            std::filesystem::rename(root->Write("tmp/door-history.draft", file),
                                    root->Path() + '/' + kHistoryImportFile);
            host->Type("msg 0xa009b 0 0");
            refusals.clear();
            for (int card = 0; card < kRefusalsDuringImport; ++card) {
                refusals.push_back(Format("00%06d", 500000 + card));
                host->Type(Format("card A %d", 500000 + card));
            }
            ASSERT_TRUE(Eventually([&] {
                const bool answered = Contains(host->Output(), kHistoryImported);
                const std::vector<std::string> history = StoredHistory(root->Path());
                shown = !answered;
                return !std::ranges::search(history, refusals).empty();
            })) << "the refusals are not written";
        }
        ASSERT_TRUE(shown) << "the refusals waited for the import";
        if (killAfter == kAnswered)
            ASSERT_TRUE(AnswersTheImport(*host)) << host->Errors();
        else
            std::this_thread::sleep_for(killAfter);
        host->Signal(SIGKILL);
        ASSERT_EQ(host->Finish(), 128 + SIGKILL) << host->Errors();
        ExpectOldOrImportedThenRefusals(StoredHistory(root->Path()), refusals);

        const bool left = !root->Read(kHistoryImportFile).empty();
        HostProcess restarted(root->Path());
        restarted.Type("card A 333333");
        if (left) {
            EXPECT_TRUE(AnswersTheImport(restarted)) << "the file that was left is taken up";
        }
        restarted.Type("quit");
        ASSERT_EQ(restarted.Finish(), 0) << restarted.Errors();
        refusals.emplace_back("00333333");
        const std::vector<std::string> history = StoredHistory(root->Path());
        ExpectOldOrImportedThenRefusals(history, refusals);
        if (left || Contains(host->Output(), kHistoryImported)) {
            EXPECT_EQ(history.size(), static_cast<size_t>(kMaxDoorHistoryRows)) << "the import is in force";
        }
        EXPECT_EQ(root->Read(kHistoryImportFile), "");
    }
}

/// A root on a small file system of its own, which only the test's thread and the hosts that it starts see.
class FullDisk : public testing::Test {
protected:
    void SetUp() override {
        m_unshared = unshare(CLONE_NEWNS) == 0;
        if (!m_unshared || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", m_root.Path().c_str(), "tmpfs", 0, "size=8m") != 0)
            GTEST_SKIP() << "needs the right to mount a file system";
    }
    void TearDown() override {
        umount2(m_root.Path().c_str(), MNT_DETACH);
        if (m_unshared) {
            EXPECT_EQ(setns(m_processMounts.Get(), CLONE_NEWNS), 0) << "the next test would have other mounts";
            // Entering a mount namespace moves the thread to its root.
            EXPECT_EQ(fchdir(m_workingFolder.Get()), 0);
            EXPECT_EQ(std::filesystem::current_path(), m_workingPath) << "the next test would have another folder";
        }
    }

    void Fill() const { m_root.Write("filler", std::string(8 << 20, 'x')); }
    void FillAllBut(size_t bytes) const {
        struct statvfs disk {};
        ASSERT_EQ(statvfs(m_root.Path().c_str(), &disk), 0);
        m_root.Write("filler", std::string(disk.f_bavail * disk.f_frsize - bytes, 'x'));
    }

    const TemporaryFolder m_root;
    const Descriptor m_processMounts{open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC)};
    const Descriptor m_workingFolder{open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    const std::filesystem::path m_workingPath = std::filesystem::current_path();
    bool m_unshared = false;
};

/// Its blocks are smaller than a page of memory, as on a small disk: a page that SQLite maps can lie over a hole.
class FullDiskOfSmallBlocks : public FullDisk {
protected:
    void SetUp() override {
        FullDisk::SetUp();
        // The guard faults the index's pages in through madvise, which the user-mode emulator takes and ignores.
        if (!Emulator().empty())
            GTEST_SKIP() << "the emulator faults no page in";
        const std::string disk = m_image.Path() + "/disk";
        if (!IsSkipped() && std::system(("truncate -s 16M " + disk + " && mkfs.ext4 -q -b 1024 -m 0 " + disk +
                                         " && mount -o loop " + disk + ' ' + m_root.Path())
                                            .c_str()) != 0)
            GTEST_SKIP() << "needs mkfs.ext4 and a loop device";
    }
    void TearDown() override {
        umount2(m_root.Path().c_str(), MNT_DETACH);
        FullDisk::TearDown();
    }

    const TemporaryFolder m_image;
};

/// An ext4 disk whose power can be cut: what was not synced is lost, as the journal was not flushed.
class DiskWithAPowerCut : public FullDisk {
protected:
    void SetUp() override {
        FullDisk::SetUp();
        if (!IsSkipped() && std::system(("truncate -s 32M " + m_disk + " && mkfs.ext4 -q " + m_disk).c_str()) != 0)
            GTEST_SKIP() << "needs mkfs.ext4";
        if (!IsSkipped() && !Mount())
            GTEST_SKIP() << "needs a loop device";
        SetDeviceRoot(m_root.Path());
    }
    void TearDown() override {
        SetDeviceRoot("");
        umount2(m_root.Path().c_str(), MNT_DETACH);
        FullDisk::TearDown();
    }

    bool Mount() const { return std::system(("mount -o loop " + m_disk + ' ' + m_root.Path()).c_str()) == 0; }

    /// Cuts the power and starts again with what reached the disk. `stop` ends what still holds the disk's files.
    void CutThePower(const std::function<void()>& stop = [] {}) const {
        constexpr unsigned long kShutdown = _IOR('X', 125, uint32_t);
        constexpr uint32_t kWithoutFlushingTheJournal = 2;
        uint32_t flags = kWithoutFlushingTheJournal;
        const bool shutDown =
            ioctl(Descriptor(open(m_root.Path().c_str(), O_RDONLY | O_DIRECTORY)).Get(), kShutdown, &flags) == 0;
        stop();
        if (!shutDown)
            GTEST_SKIP() << "the file system cannot be shut down here";
        ASSERT_EQ(umount2(m_root.Path().c_str(), 0), 0);
        ASSERT_TRUE(Mount());
    }

    const TemporaryFolder m_image;
    const std::string m_disk = m_image.Path() + "/disk";
};

/// A mark is on the disk once it is said to be made: a start that does not find it does the work that it marks again.
TEST_F(DiskWithAPowerCut, KeepsAMarkOnceItIsMade) {
    ASSERT_TRUE(MakeFolders("/config/Door/Key"));
    ASSERT_TRUE(SyncFolder("/config/Door") && SyncFolder("/config") && SyncFolder("/"));
    ASSERT_TRUE(TouchFile("/config/Door/Key/OldDataTransSuccess"));
    ASSERT_NO_FATAL_FAILURE(CutThePower());
    if (!IsSkipped()) {
        EXPECT_TRUE(FileExists("/config/Door/Key/OldDataTransSuccess"));
    }
}

/// The door history keeps an access within its 3 s, and the report of it, which the platform did not answer, too.
TEST_F(DiskWithAPowerCut, KeepsTheReportOfAnAccessThatNobodyAnswered) {
    HostProcess host(m_root.Path());
    for (const char* line : {"set 51 993 1", "user add id=P1 card=00123456", "clock \"2024-03-04 08:00:00\""})
        host.Type(line);
    ASSERT_TRUE(host.Expect(" user P1 added\n")) << host.Errors();
    host.Type("card A 123456");
    ASSERT_TRUE(host.Expect(" relay 1 1\n")) << host.Errors();
    std::this_thread::sleep_for(4s);
    ASSERT_NO_FATAL_FAILURE(CutThePower([&] {
        host.Signal(SIGKILL);
        host.Finish();
    }));
    if (!IsSkipped()) {
        const std::vector<StoredLog> kept = SqliteLogStorage("/config/Door/Log/OfflineData.db").Read("", 10);
        EXPECT_THAT(kept, ElementsAre(Field(&StoredLog::fieldsJson, HasSubstr("00123456"))));
    }
}

TEST_F(FullDiskOfSmallBlocks, AStartThatFinishesAResetFailsWithItsReasonOrWorks) {
    HostProcess first(m_root.Path());
    first.Type("user add id=P1");
    ASSERT_TRUE(first.Expect(" user P1 added\n")) << first.Errors();
    first.Type("quit");
    ASSERT_EQ(first.Finish(), 0) << first.Errors();

    m_root.Write("config/doorphone.db.reset", "");  // As a reset leaves it that a power cut broke off.
    FillAllBut(0);
    HostProcess host(m_root.Path());
    host.Type("user list");
    host.Type("quit");
    const int status = host.Finish();
    EXPECT_TRUE(status == 0 || status == 1) << "ended by signal " << status - 128;
    EXPECT_TRUE(status == 0 || Contains(host.Errors(), "cannot use the database")) << host.Errors();
}

/// The index that the store's connections share is made anew at each start: the room kept for it lets a device whose
/// disk filled up start, open its doors and say why it stores nothing.
TEST_F(FullDiskOfSmallBlocks, StartsAndOpensDoorsAndSaysTheDiskIsFull) {
    HostProcess first(m_root.Path());
    for (const char* line : {"set 51 993 1", "user add id=P1 card=00123456"})
        first.Type(line);
    ASSERT_TRUE(first.Expect(" user P1 added\n")) << first.Errors();
    first.Type("quit");
    ASSERT_EQ(first.Finish(), 0) << first.Errors();

    FillAllBut(0);
    HostProcess host(m_root.Path());
    for (const char* line : {"clock \"2024-03-04 08:00:00\"", "card A 123456"})
        host.Type(line);
    EXPECT_TRUE(host.Expect(" ready\n")) << host.Errors();
    EXPECT_TRUE(host.Expect(" relay 1 1\n")) << host.Errors();
    host.Type("user add id=P2");
    host.Type("quit");
    const int status = host.Finish();
    EXPECT_THAT(host.Errors(), HasSubstr("warning: the disk of the device's stores is full"));
    // What the index leaves of the room may still take a small change, as the other stores' writes allow: one that
    // is acknowledged is then kept.
    const bool added = Contains(host.Output(), " user P2 added\n");
    EXPECT_EQ(status, added ? 0 : 1) << host.Errors();
    if (added) {
        HostProcess restarted(m_root.Path());
        restarted.Type("user list");
        EXPECT_TRUE(restarted.Expect(" user P2")) << restarted.Errors();
        restarted.Type("quit");
        restarted.Finish();
    }
}

TEST_F(FullDisk, RefusesChangesAndStillOpensDoors) {
    m_root.Write("tmp/users", PlatformFile(1));
    HostProcess host(m_root.Path());
    for (const char* line : {"set 51 993 1", "set 51 979 2", "user add id=P1 card=00123456"})
        host.Type(line);
    ASSERT_TRUE(host.Expect(" user P1 added\n")) << host.Errors();

    Fill();
    for (const char* line : {"user add id=P2", "user delete P1", "set 51 993 0", "msg 0xf0004c 0 0 292 0:/tmp/users",
                             "msg 0xf0004b 0 0 292 0:/tmp/users", "card A 123456"})
        host.Type(line);
    EXPECT_TRUE(host.Expect(" relay 1 1\n"));
    host.Type("get 51 993");
    EXPECT_TRUE(host.Expect(" item 51 993 1\n")) << "a command that fails changes nothing";
    host.Signal(SIGKILL);
    host.Finish();
    EXPECT_THAT(Split(host.Errors(), "\n"), SizeIs(3));
    EXPECT_THAT(host.Output(), Not(testing::AnyOf(HasSubstr("P2"), HasSubstr("deleted"), HasSubstr(kSynchronised))));

    HostProcess restarted(m_root.Path());
    restarted.Type("card A 123456");
    EXPECT_TRUE(restarted.Expect(" relay 1 1\n")) << restarted.Errors();
    m_root.Write("filler", "");
    restarted.Type("user add id=P2");
    EXPECT_TRUE(restarted.Expect(" user P2 added\n")) << restarted.Errors();
}

TEST_F(FullDisk, AUserImportThatDoesNotFitKeepsTheOldUsersAndReportsOnlyWhatWasHeld) {
    constexpr int kOldUsers = 100;
    HostProcess host(m_root.Path());
    DropUserFile(m_root, UserImportFile(1, kOldUsers));
    host.Type("msg 0xa00a1 0 0");
    ASSERT_TRUE(host.Expect(" ipc 16 0x2c0003 0 0 0\n")) << host.Errors();

    DropUserFile(m_root, UserImportFile(2));
    FillAllBut(512 << 10);
    host.Type("msg 0xa00a1 0 0");
    EXPECT_TRUE(host.Expect(" ipc 16 0x2c0003 -1 0 0\n")) << host.Errors();
    host.Type("quit");
    EXPECT_EQ(host.Finish(), 0) << host.Errors();

    std::vector<int> progress;
    const std::string output = host.Output();
    for (const std::string_view line : Split(output, "\n")) {
        if (Contains(line, Format("%s%d ", kImportProgress, kImportedUsers)))
            progress.push_back(ToInt(Split(line, " ").at(5)));
    }
    ASSERT_THAT(progress, Not(IsEmpty()));
    EXPECT_LT(progress.back(), kImportedUsers) << "the batch that did not fit was not reported";
    for (size_t batch = 0; batch < progress.size(); ++batch)
        EXPECT_EQ(progress[batch], static_cast<int>(batch) * 1000);
    EXPECT_THAT(m_root.Read("var/log/doorphone.log"), HasSubstr("nothing was stored: database or disk is full"));
    EXPECT_EQ(StoredUserVersion(m_root.Path(), kOldUsers), 1);
}

}  // namespace
