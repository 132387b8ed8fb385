/*
 * Tests the file, log, calendar and text helpers against a device root of the test's own. The file
 * tests put folders, FIFOs, devices and links in the way and expect a refusal that neither blocks
 * nor leaves anything behind. The calendar tests set a simulated clock and move it on, so that
 * wall time and uptime can be compared. Files, Log and Calendar are three names for one fixture;
 * tests declared with TEST do without it and have no root set up.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/Root.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/RingFile.h"
#include "platform/util/SharedMemory.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "support/Platform.h"

namespace {

using Files = Platform;
using Log = Platform;
using Calendar = Platform;

TEST_F(Files, PathsThatClimbOutOfTheRootAreRefused) {
    // In the fourth path the depth goes 1, 1, 0, 1, 0 and then below the root, although it enters
    // two folders on the way.
    for (const char* path : {"/..", "../x", "/tmp/../../x", "/tmp/./../a/../../x", "//../x"}) {
        EXPECT_EQ(DevicePath(path), "") << path;
        // As each call has to return false, the next one in the chain is tried too.
        EXPECT_FALSE(WriteFile(path, "x") || RemoveTree(path) || MakeFolders(path) || TouchFile(path)) << path;
    }
    // Going up is fine as long as the path stays inside, and a name that merely begins with two
    // dots is an ordinary one.
    ASSERT_TRUE(WriteFile("/tmp/../data/..x", "inside"));
    EXPECT_EQ(ReadFile("/data/..x"), "inside");
    EXPECT_FALSE(RemoveTree(""));
}

// TEST instead of TEST_F: without the fixture even a plain path leads nowhere, so the machine's
// own /tmp is out of reach.
TEST(NoRoot, NoFileCanBeTouched) {
    EXPECT_EQ(DevicePath("/tmp/x"), "");
    EXPECT_FALSE(FileExists("/tmp"));
}

TEST_F(Files, AFailedWriteLeavesNothingBehind) {
    // Writing the file also makes the folders above it, which puts a folder at /new/taken.
    ASSERT_TRUE(WriteFile("/new/taken/file", "old"));
    EXPECT_FALSE(WriteFile("/new/taken", "a folder is in the way"));
    // ElementsAre would also show a temporary file left beside the folder.
    EXPECT_THAT(ListFolder("/new"), ElementsAre("taken"));
    EXPECT_EQ(ReadFile("/new/taken"), std::nullopt);
}

TEST_F(Files, AFileLargerThanTheDeviceReadsIsRefusedAndTheLargestIsRead) {
    ASSERT_TRUE(WriteFile("/tmp/huge.json", "{}"));
    // Grows the two-byte file to one byte over the limit without having to write 32 MB; the second
    // truncate cuts it back to exactly the limit, which is still read.
    ASSERT_EQ(truncate(DevicePath("/tmp/huge.json").c_str(), kLargestFileRead + 1), 0);
    EXPECT_EQ(ReadFile("/tmp/huge.json"), std::nullopt);
    EXPECT_TRUE(Logged("/tmp/huge.json is larger than the 33554432 bytes that the device reads: it is not read"));
    ASSERT_EQ(truncate(DevicePath("/tmp/huge.json").c_str(), kLargestFileRead), 0);
    EXPECT_THAT(ReadFile("/tmp/huge.json"), testing::Optional(testing::SizeIs(kLargestFileRead)));
}

TEST_F(Files, AnythingButARegularFileIsRefusedWithoutBeingRead) {
    ASSERT_TRUE(MakeFolders("/tmp/folder"));
    ASSERT_EQ(mkfifo(DevicePath("/tmp/fifo").c_str(), 0600), 0) << "a FIFO without a writer would block the reader";
    ASSERT_EQ(symlink("/dev/zero", DevicePath("/tmp/zero").c_str()), 0) << "and a device would feed it without end";
    for (const char* path : {"/tmp/folder", "/tmp/fifo", "/tmp/zero"}) {
        EXPECT_EQ(ReadFile(path), std::nullopt) << path;
        EXPECT_FALSE(OpenRegularFile(path)) << path;
        EXPECT_EQ(kt_check_ringfile(path), -1) << path << " is no ring tone to play";
        EXPECT_TRUE(Logged(Format("%s is not a regular file: it is not read", path)));
    }
}

/// Others can put a FIFO where the device writes a mark: an open for writing would wait for its reader for good.
TEST_F(Files, AnythingButARegularFileIsRefusedWithoutBeingWritten) {
    ASSERT_TRUE(MakeFolders("/tmp/folder") && MakeFolders("/run/shm"));
    ASSERT_EQ(mkfifo(DevicePath("/tmp/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(DevicePath("/tmp/read").c_str(), 0600), 0);
    // Gives this FIFO a reader, so that opening it for writing would succeed at once and the
    // refusal has to come from the file's type. O_NONBLOCK keeps this open itself from waiting for
    // a writer, and the descriptor has to stay open during the loop.
    const Descriptor reader(open(DevicePath("/tmp/read").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_EQ(symlink("/dev/null", DevicePath("/tmp/null").c_str()), 0);
    // Stands where the shared memory with key 7 is kept, so making that memory has to fail too.
    ASSERT_EQ(mkfifo(DevicePath("/run/shm/7").c_str(), 0600), 0);
    for (const char* path : {"/tmp/folder", "/tmp/fifo", "/tmp/read", "/tmp/null"}) {
        EXPECT_FALSE(TouchFile(path)) << path;
        EXPECT_FALSE(OpenFile(path, "wbe")) << path;
        EXPECT_FALSE(OpenFile(path, "ab")) << path;
    }
    EXPECT_TRUE(Logged("/tmp/read is not a regular file in the device root: it is not written"));
    EXPECT_EQ(kt_shm_get(7, 16, true), nullptr);
    EXPECT_EQ(kt_file_size("/tmp/null"), 0) << "nothing was written through the link";
}

/// A link to a folder outside, anywhere on the way, would take the write there.
TEST_F(Files, WritesRefuseAFolderLinkOutOfTheRoot) {
    const TemporaryFolder outside;
    ASSERT_TRUE(MakeFolders("/data/Door"));
    std::filesystem::create_directory_symlink(outside.Path(), DevicePath("/data/Door") + "/Log");
    // The paths cover a file directly behind the link, a way back through the link, and folders
    // that would have to be made behind it.
    for (const char* path : {"/data/Door/Log/OfflineData.db", "/data/Door/Log/../Log/x", "/data/Door/Log/a/b"}) {
        EXPECT_FALSE(WriteFile(path, "x") || TouchFile(path) || OpenFile(path, "wbe") || MakeFolders(path)) << path;
        EXPECT_EQ(ReadFile(path), std::nullopt) << path;
        Store store;
        // Open returns the error as text, and an empty text on success. The database is tried as
        // well because opening it would create a file.
        EXPECT_NE(store.Open(path, "CREATE TABLE IF NOT EXISTS t (x)"), "") << path;
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
    EXPECT_TRUE(IsLink("/data/Door/Log") && RemoveFile("/data/Door/Log")) << "the link itself is in the root";
    // With the link gone, the same path makes a real folder inside the root.
    EXPECT_TRUE(WriteFile("/data/Door/Log/x", "inside"));
}

TEST_F(Files, SharedMemoryOutlivesItsUsers) {
    // Without the last argument set, memory that does not exist yet is not made.
    EXPECT_EQ(kt_shm_get(7, 16, false), nullptr);
    auto* first = static_cast<char*>(kt_shm_get(7, 16, true));
    ASSERT_NE(first, nullptr);
    first[15] = 'x';
    // Ends this use but keeps the contents, as the x in the last of the 16 bytes shows below. A
    // second delete of the same pointer is refused.
    EXPECT_EQ(kt_shm_delete(first), 0);
    EXPECT_EQ(kt_shm_delete(first), -1);
    auto* second = static_cast<char*>(kt_shm_get(7, 16, false));
    EXPECT_EQ(second[15], 'x');
    kt_shm_delete(second);
}

TEST_F(Log, OutsideTextCannotForgeALine) {
    kt_log_err("name %s\n", "Ann\nOPENDOOR_LOG:forged");
    // The line break inside the name is written as \x0a, while the one in the format ends the
    // line, so the file holds a single line.
    EXPECT_EQ(ReadFile(Root::kLogPath), "2024-01-15 12:00:00.000 error  name Ann\\x0aOPENDOOR_LOG:forged\n");
}

TEST_F(Log, StaysBoundedAndKeepsTheNewestLines) {
    const std::string filler(1000, 'x');
    // Over 3.5 million bytes are logged, far more than the two files may hold together, so the
    // oldest lines have to go. The format has no line break, yet each entry ends with one.
    for (int i = 0; i < 3500; ++i)
        kt_log_info("%s %d", filler.c_str(), i);
    EXPECT_THAT(ListFolder("/var/log"), ElementsAre("doorphone.log", "doorphone.log.1"));
    EXPECT_LT(kt_file_size("/var/log/doorphone.log.1"), 1100 * 1000);
    EXPECT_TRUE(ReadFile(Root::kLogPath)->ends_with(" 3499\n"));
}

TEST_F(Calendar, CanBeSetWithoutMovingTheUptime) {
    SetClock("2040-02-28 23:59:58");
    Advance(3s);
    EXPECT_EQ(kt_get_timestring(TimeText::DateAndTime), "2040-02-29 00:00:01");
    // Weekdays count from Sunday as 0, so 3 is a Wednesday.
    EXPECT_EQ(kt_get_parsedtime().wday, 3);
    EXPECT_EQ(kt_time_encode(kt_get_parsedtime()), Clock::WallSeconds());
    // The jump of 16 years leaves the uptime alone; only the 3 seconds of Advance count.
    EXPECT_EQ(kt_get_uptime_seconds(), 3);
}

TEST_F(Calendar, FollowsTheMachinesZoneIntoAndOutOfSummerTimeWhileWaitsGoOn) {
    // Forward, 20 seconds from 01:59:50 end at 03:00:10, as the hour from 2 to 3 is left out.
    // Back, the hour from 2 to 3 runs twice: an hour and 20 seconds end at 02:00:10 of the second
    // run. Lord Howe moves by half an hour only, and Chatham changes at 02:45.
    const struct {
        ZoneChange change;
        const char* start;
        Duration wait;
        const char* end;
    } changes[] = {
        {zone::kBerlinForward, "2026-03-29 01:59:50", 20s, "2026-03-29 03:00:10"},
        {zone::kBerlinBack, "2026-10-25 01:59:50", 1h + 20s, "2026-10-25 02:00:10"},
        {zone::kNewYorkForward, "2026-03-08 01:59:50", 20s, "2026-03-08 03:00:10"},
        {zone::kNewYorkBack, "2026-11-01 00:59:50", 1h + 20s, "2026-11-01 01:00:10"},
        {zone::kLordHoweForward, "2026-10-04 01:59:50", 20s, "2026-10-04 02:30:10"},
        {zone::kChathamForward, "2026-09-27 02:44:50", 20s, "2026-09-27 03:45:10"},
    };
    for (const auto& [change, start, wait, end] : changes) {
        SetZone(change);
        SetClock(start);
        EXPECT_EQ(kt_get_timestring(TimeText::DateAndTime), start) << change.place;
        // Taken after the clock is set, so that the difference holds nothing but the wait.
        const Duration uptime = Clock::Uptime();
        Advance(wait);
        EXPECT_EQ(kt_get_timestring(TimeText::DateAndTime), end) << change.place;
        EXPECT_EQ(Clock::Uptime() - uptime, wait) << change.place;
    }
}

TEST_F(Calendar, CountsLeapDaysAnd2038To9999AsOn64BitMachines) {
    // 2'147'483'648 is one more than a signed 32-bit number holds. 2100 is no leap year, so March
    // 1 comes 59 days after New Year; 2000 and 2400 are leap years.
    const struct {
        const char* text;
        int64_t seconds;
        int weekDay;
    } instants[] = {
        {"1970-01-01 00:00:00", 0, 4},
        {"2000-02-29 12:00:00", 951'825'600, 2},
        {"2038-01-19 03:14:08", 2'147'483'648, 2},
        {"2040-02-29 00:00:00", 2'214'086'400, 3},
        {"2099-12-31 23:59:59", 4'102'444'799, 4},
        {"2100-03-01 00:00:00", 4'107'542'400, 1},
        {"2400-02-29 00:00:00", 13'574'563'200, 2},
        {"9999-12-31 23:59:59", 253'402'300'799, 5},
    };
    for (const auto& [text, seconds, weekDay] : instants) {
        EXPECT_EQ(ParseDateTime(text), seconds) << text;
        EXPECT_EQ(kt_get_timestring2(seconds, TimeText::DateAndTime), text);
        EXPECT_EQ(kt_time_decode(seconds).wday, weekDay) << text;
    }
    // Months count from 0, and values out of range carry over: month 12 of 2099 is January 2100,
    // and its day 0 is December 31, 2099.
    EXPECT_EQ(kt_time_encode({.day = 0, .mon = 12, .year = 2099, .sec = 86'399}), 4'102'444'799);
    // Ten months before January 2101 is March 2100.
    EXPECT_EQ(kt_time_encode({.day = 1, .mon = -10, .year = 2101}), 4'107'542'400);
}

TEST_F(Calendar, TellsAYearItCannotCountFromTheSecondBefore1970) {
    // -1 is a real time here, the last second of 1969, so it cannot stand for a failure; that is
    // nullopt.
    EXPECT_EQ(kt_time_encode({.day = 31, .mon = 11, .year = 1969, .sec = 59, .min = 59, .hour = 23}), -1);
    // Month 12 of 32767 carries over into January 32768, which is refused like the year 40000.
    for (const kt_parsed_time& beyond :
         {kt_parsed_time{.day = 1, .year = 40'000}, {.day = 1, .mon = 12, .year = 32'767}})
        EXPECT_EQ(kt_time_encode(beyond), std::nullopt) << beyond.year;
}

TEST_F(Calendar, RefusesTimesThatDoNotExist) {
    // Besides days and hours that do not exist, missing leading zeros, trailing text and empty
    // text are refused.
    for (const char* text : {"2023-02-29 00:00:00", "2100-02-29 00:00:00", "2024-01-01 24:00:00", "2024-1-1 0:0:0",
                             "2024-01-01 00:00:00x", ""})
        EXPECT_EQ(ParseDateTime(text), std::nullopt) << text;
}

TEST(ElapsedTime, CountsWholeSecondsOnly) {
    // 1.2 seconds pass, which count as 1, although the seconds fields differ by 2. The earlier
    // time comes first; swapped, the result is negative.
    EXPECT_EQ(kt_get_subtimeint({10, 900'000}, {12, 100'000}), 1);
    EXPECT_EQ(kt_get_subtimeint({12, 0}, {10, 0}), -2);
    EXPECT_EQ(kt_get_subtimestring({0, 0}, {3725, 0}), "01:02:05");
}

TEST(Text, FieldsAreNeverOverrun) {
    // Full to the last byte with no terminator, so the reader has to stop at the size of the
    // array.
    char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(TextOf(field), "abcd");
    // False says that the text was cut: three characters fit beside the terminator. The shorter
    // copy below also clears what was left of the old text.
    EXPECT_FALSE(CopyText(field, "wxyz"));
    EXPECT_STREQ(field, "wxy");
    EXPECT_TRUE(CopyText(field, "q"));
    EXPECT_THAT(field, ElementsAre('q', 0, 0, 0));
}

TEST(Text, NumbersAreReadLooselyOrStrictly) {
    // ToInt skips leading blanks, stops at the first character that is no digit and clamps at the
    // limits. ParseInteger takes the whole text or nothing.
    EXPECT_EQ(ToInt(" -12abc"), -12);
    EXPECT_EQ(ToInt("99999999999999999999"), INT32_MAX);
    EXPECT_EQ(ParseInteger("0xF10085"), 0xf10085);
    for (const char* text : {"", "12a", "0x", "0x-1", " 1", "99999999999999999999"})
        EXPECT_EQ(ParseInteger(text), std::nullopt) << text;
    // ParseHex refuses even 123, which has nothing but hex digits.
    for (const char* text : {"123", "-1", "0g"})
        EXPECT_EQ(ParseHex(text), std::nullopt) << text;
}

}  // namespace
