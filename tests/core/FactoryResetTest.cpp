#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "common/messages/Management.h"
#include "common/messages/Peers.h"
#include "core/OldConfigCompat.h"
#include "host/Root.h"
#include "platform/config/Schedules.h"
#include "platform/config/Store.h"
#include "platform/config/Users.h"
#include "platform/util/DeviceFiles.h"
#include "platform/util/Files.h"
#include "platform/util/Linked.h"
#include "support/DoorStation.h"
#include "support/Paths.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCard = "00123456";
/// Longer than a report waits for its acknowledgement, and than the history and the event log wait for the disk.
constexpr Duration kReportsLapse = 15s;

/// A way to reset the device that someone at it, or a platform, has.
struct ResetPath {
    const char* name;
    std::vector<std::pair<const char*, Duration>> steps;  ///< Console commands, each followed by a pause.
    bool takesMessagesAfterwards = true;                  ///< Until the reboot has restarted the device.
};

void PrintTo(const ResetPath& path, std::ostream* out) {
    *out << path.name;
}

class FactoryReset : public DoorStation, public testing::WithParamInterface<ResetPath> {
protected:
    /// The card reaches every store that an access touches, and some that the platform and the installer fill.
    void UseTheDevice() {
        LoadTriggerRules();
        AddUser({.id = "P1", .card = std::string(kCard), .pin = "1234"});
        Swipe('A', "123456");
        Swipe('A', "654321");
        EnterPin('A', "911911");
        Advance(1s);
        for (const DeviceFile& file : kDeviceFiles) {
            if (file.kept == Kept::File || file.kept == Kept::FromPeer || file.kept == Kept::Files)
                WriteFile(std::string(file.path) + (file.path.ends_with('/') ? "held" : ""), kCard);
        }
        WriteFile("/backup/keys", kCard);
    }

    /// Among them a duress rule for the PIN 911911.
    void LoadTriggerRules() {
        WriteFile("/tmp/rules.json", ReadProjectFile("examples/trigger-rules.json"));
        Command("msg 0xf00097 0 0 292 0:/tmp/rules.json 256:abc");
    }

    void ResetTheDevice() {
        for (const auto& [command, pause] : GetParam().steps) {
            Command(command);
            Advance(pause);
        }
    }

    bool DuressRuleFires() {
        RestartTimeline();
        EnterPin('A', "911911");
        Advance(1s);
        return !Sent(peer::kManagement, MSG_P2D_EVENT_TRIGGER_REPORT).empty();
    }

    /// Device paths of the files, other than the log, that hold the text.
    static std::vector<std::string> FilesHolding(std::string_view text) {
        std::vector<std::string> holders;
        const fs::path root = DevicePath("/");
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            const std::string path = "/" + entry.path().lexically_relative(root).string();
            if (entry.is_regular_file() && path != Root::kLogPath && ReadFile(path).value_or("").find(text) != npos)
                holders.push_back(path);
        }
        return holders;
    }

    size_t Reboots() const { return PinTimeline(board::Part::Reboot).size(); }

    static constexpr size_t npos = std::string::npos;
};

TEST_P(FactoryReset, LeavesNoTraceOfWhatTheDeviceSawButItsLog) {
    UseTheDevice();
    ASSERT_TRUE(DuressRuleFires());
    ASSERT_THAT(FilesHolding(kCard), Not(IsEmpty()));

    ResetTheDevice();
    EXPECT_EQ(Reboots(), 1);
    Advance(kReportsLapse);  // What waited in memory would now reach the disk.
    Restart();

    EXPECT_FALSE(DuressRuleFires());
    EXPECT_THAT(FilesHolding(kCard), IsEmpty());
    EXPECT_NE(ReadFile(Root::kLogPath).value_or("").find(kCard), npos) << "the log is kept";
    EXPECT_THAT(Command("user list"), IsEmpty());
}

TEST_P(FactoryReset, KeepsWhatTheDeviceIsGivenAndSeesAfterwards) {
    constexpr std::string_view kNewCard = "00777777";
    UseTheDevice();
    ResetTheDevice();
    if (GetParam().takesMessagesAfterwards)
        LoadTriggerRules();
    Swipe('A', "777777");
    Advance(kReportsLapse);
    Restart();

    EXPECT_EQ(DuressRuleFires(), GetParam().takesMessagesAfterwards);
    EXPECT_THAT(FilesHolding(kNewCard), testing::Contains("/config/Door/Log/OfflineData.db"));
}

TEST_P(FactoryReset, LeavesADeviceAsItCameFromTheFactory) {
    UseTheDevice();
    ResetTheDevice();
    Restart();

    EXPECT_TRUE(FileExists(kConfigMigratedMarker));
    for (const char* folder : {"/config/Door/Key", "/config/Door/Log", "/data/UserData", "/tmp", "/var/log"})
        EXPECT_TRUE(fs::is_directory(DevicePath(folder))) << folder;
    const ScheduleList schedules{cfg_get_schedule_list_by_source(source::kLocal)};
    std::vector<int> ids;
    for (const NEW_DOOR_SCHEDULE_T& schedule : Linked(schedules))
        ids.push_back(schedule.ID);
    EXPECT_THAT(ids, ElementsAre(kScheduleAlways, kScheduleNever));
}

TEST_P(FactoryReset, ThatCannotEraseTheStoreInPlaceKeepsTheDeviceWorkingUntilTheRestartFinishesIt) {
    UseTheDevice();
    Swipe('A', "123456");  // Its entry waits for the disk.
    ASSERT_EQ(ConfigStore().Write([](Database& db) {
        db.RunScript("CREATE TRIGGER full BEFORE DELETE ON users BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    }),
              0);
    ResetTheDevice();
    EXPECT_TRUE(Logged("the settings and records were not erased: they are erased at the restart"));
    EXPECT_EQ(Reboots(), 1) << "its files are gone";
    Advance(kReportsLapse);

    EXPECT_THAT(Command("user list"), ElementsAre(HasSubstr("P1")));
    EXPECT_THAT(Command("history"), Contains(HasSubstr("00123456")).Times(2)) << "nothing that waited is lost";
    EXPECT_TRUE(DuressRuleFires());

    Restart();
    EXPECT_THAT(Command("user list"), IsEmpty()) << "the restart finishes the reset";
    EXPECT_THAT(Command("history"), Not(Contains(HasSubstr("00123456"))));
    EXPECT_FALSE(DuressRuleFires());
    EXPECT_THAT(FilesHolding(kCard), IsEmpty()) << "nor does a report waiting for its upload stay";
    EXPECT_TRUE(FileExists(kConfigMigratedMarker));
    AddUser({.id = "P2"});
    Restart();
    EXPECT_THAT(Command("user list"), ElementsAre(HasSubstr("P2"))) << "the reset is finished once";
}

using FactoryResetAtStart = DoorStation;

/// A folder that the device erases, or a file in one, may be a link to what is not the device's.
TEST_F(FactoryResetAtStart, RemovesLinksInTheRootAndNothingThatTheyLeadTo) {
    const TemporaryFolder outside;
    const std::string kept = outside.Write("kept", "not the device's");
    for (const char* link : {"/sdcard", "/tmp", "/config/Door/Media/kept"}) {
        RemoveTree(link);
        fs::create_symlink(link == std::string_view("/config/Door/Media/kept") ? kept : outside.Path(),
                           DevicePath(link));
    }
    ASSERT_TRUE(WriteFile("/config/doorphone.db.reset", ""));
    Restart();

    EXPECT_EQ(outside.Read("kept"), "not the device's");
    EXPECT_FALSE(IsLink("/tmp")) << "the start lays a folder of its own in its place";
    EXPECT_FALSE(FileExists("/sdcard"));
    EXPECT_FALSE(FileExists("/config/doorphone.db.reset"));
}

/// The texts of the sources that begin as a path and are none of the device's: the process's own, and parts of URLs.
constexpr std::array<std::string_view, 5> kNotDevicePaths = {"/proc/self/", "/pic/", "/offlinelog", "/offline_zip",
                                                             "/ASPNET2/"};

/// Every device path that the sources name, as its text stands there: any text that begins with a folder's name.
std::set<std::string> DevicePathsInTheSources() {
    const std::regex devicePath(R"re("(/[A-Za-z_][^"]*)")re");
    std::set<std::string> paths;
    for (const char* folder : {"src", "platform", "host"}) {
        for (const auto& entry : fs::recursive_directory_iterator(ProjectPath(folder))) {
            if (entry.path().extension() != ".h" && entry.path().extension() != ".cpp")
                continue;
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            for (std::sregex_iterator match(text.begin(), text.end(), devicePath), end; match != end; ++match) {
                const std::string path = (*match)[1];
                if (std::ranges::none_of(kNotDevicePaths,
                                         [&](std::string_view other) { return path.starts_with(other); }))
                    paths.insert(path);
            }
        }
    }
    return paths;
}

/// A path that the list names, a file in a folder that it names, or a folder that holds what it names.
bool IsListed(std::string_view path) {
    const std::string folder = std::string(path.ends_with('/') ? path.substr(0, path.size() - 1) : path) + '/';
    return std::ranges::any_of(kDeviceFiles, [&](const DeviceFile& file) {
        return file.path == path || (file.path.ends_with('/') && path.starts_with(file.path)) ||
               file.path.starts_with(folder);
    });
}

/// What a reset leaves lies only in the folders of its kind: a store listed as the firmware's or this run's fails.
bool LiesWhereItsKindMay(const DeviceFile& file) {
    const auto under = [&](std::initializer_list<std::string_view> folders) {
        return std::ranges::any_of(folders, [&](std::string_view folder) { return file.path.starts_with(folder); });
    };
    switch (file.kept) {
    case Kept::Firmware:
        return under({"/app/", "/etc/"});
    case Kept::ThisRun:
        return under({"/run/", "/var/log/"});
    default:
        return ErasedByReset(file.path);
    }
}

TEST(DeviceFiles, EveryPathThatTheCodeNamesIsListedAndEveryStoreIsOneThatAResetErases) {
    const std::set<std::string> paths = DevicePathsInTheSources();
    ASSERT_THAT(paths, testing::Contains("/config/Door/Key/EventTriggerRule.db"));
    for (const std::string& path : paths)
        EXPECT_TRUE(IsListed(path)) << path << " is missing from the device's files";
    for (const DeviceFile& file : kDeviceFiles)
        EXPECT_TRUE(LiesWhereItsKindMay(file)) << file.path;
}

/// SQLite's own files beside a database, which come and go with it.
bool IsDatabaseCompanion(std::string_view path) {
    return path.ends_with("-wal") || path.ends_with("-shm") || path.ends_with("-journal");
}

/// The form in which the list names a file whose name ends in a number.
std::string ListedForm(const std::string& path) {
    return std::regex_replace(path, std::regex("[0-9]+$"), "%d");
}

using DeviceRoot = DoorStation;

TEST_F(DeviceRoot, EveryFileThatAWorkingDeviceMakesIsListed) {
    AddUser({.id = "P1", .card = std::string(kCard)});
    Swipe('A', "123456");
    Advance(kReportsLapse);
    const fs::path root = DevicePath("/");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = "/" + entry.path().lexically_relative(root).string();
        if (entry.is_regular_file() && !IsDatabaseCompanion(path)) {
            EXPECT_TRUE(IsListed(ListedForm(path))) << path << " is missing from the device's files";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, FactoryReset,
                         testing::Values(ResetPath{"PlatformRequest", {{"msg 0x5401a 0 0", 1s}}},
                                         ResetPath{"SettingsScreen", {{"msg 0x50047 0 37", 5s}}, false},
                                         ResetPath{"ResetButtonHeld17Seconds", {{"key 161 down", 17s}}},
                                         ResetPath{"ResetKeyHeld5Seconds",
                                                   {{"key 162 down", 5500ms}, {"key 162 up", 2s}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
