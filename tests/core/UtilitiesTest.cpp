/*
 * Checks the helpers for Base64, digests, compression, time conversion and hexadecimal numbers
 * against known results. Much of it concerns edges: empty input, buffers that are too small,
 * missing files and the hours around a change to or from summer time. The time tests first set the
 * machine's zone and then its clock, as the clock is given in local time.
 */
#include "core/Utilities.h"

#include <zlib.h>

#include "common/items/Phone.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "support/Platform.h"
#include "support/Zones.h"

namespace {

using Utilities = Platform;

TEST_F(Utilities, Base64PadsAndStopsAtTheFirstStranger) {
    // The first pair spells out its type, from which the type of the whole list is deduced. The
    // last text needs its explicit length because it holds zero bytes; its first three bytes
    // become "APv/" and the fourth "AA==".
    for (const auto& [plain, coded] : {std::pair<std::string, std::string>{"", ""},
                                       {"a", "YQ=="},
                                       {"ab", "YWI="},
                                       {"abc", "YWJj"},
                                       {std::string("\0\xfb\xff\0", 4), "APv/AA=="}}) {
        EXPECT_EQ(base64_encode(plain.data(), plain.size()), coded);
        EXPECT_EQ(base64_decode(coded), plain);
    }
    // The two characters before the stranger carry 12 bits: one whole byte, "a", and four bits
    // that are dropped.
    EXPECT_EQ(base64_decode("YW!j"), "a");
    // A line break counts as a stranger too. The single "Y" before it has only 6 bits and yields
    // no byte.
    EXPECT_EQ(base64_decode("YWJjY\nWJj"), "abc");
}

TEST_F(Utilities, DigestsRespectTheirBuffers) {
    char out[40] = "untouched";
    // Neither an empty text nor a missing file writes to the buffer, which is why "touched" is
    // still there after the next digest.
    MD5Encrypt("", out, sizeof out);
    EXPECT_EQ(ControlUtility_GetFileMD5("/tmp/none", out, sizeof out), -1);
    // A size of 2 has room for one byte of the digest, 0x90, as two digits; no terminator follows
    // them.
    MD5Encrypt("abc", out, 2);
    EXPECT_STREQ(out, "90touched");

    WriteFile("/tmp/a", std::string(1'000'000, 'a'));
    // Digits are written in whole pairs and then terminated: a size of 6 gives two pairs and the
    // terminator, and the sixth place is not used for half a pair.
    EXPECT_EQ(ControlUtility_GetFileMD5("/tmp/a", out, 6), 0);
    EXPECT_STREQ(out, "7707");
    ControlUtility_GetFileMD5("/tmp/a", out, sizeof out);
    EXPECT_STREQ(out, "7707d6ae4e027c70eea2a935c2296f21");
}

TEST_F(Utilities, CompressedFilesUnpackToTheirSource) {
    for (const std::string& content : {std::string(), std::string(100'000, 'z')}) {
        WriteFile("/tmp/log", content);
        ASSERT_EQ(CompressedFile("/tmp/log", "/tmp/log.gz"), 0);
        // Even an empty source gives a file with the gzip signature.
        EXPECT_TRUE(ReadFile("/tmp/log.gz")->starts_with("\x1f\x8b"));
        // One byte more than the source, so that surplus output would show up as a difference.
        std::string unpacked(content.size() + 1, '\0');
        gzFile packed = gzopen(DevicePath("/tmp/log.gz").c_str(), "rb");
        unpacked.resize(gzread(packed, unpacked.data(), static_cast<unsigned>(unpacked.size())));
        gzclose(packed);
        EXPECT_EQ(unpacked, content);
    }
    EXPECT_EQ(CompressedFile("/tmp/none", "/tmp/none.gz"), -1);
    EXPECT_FALSE(FileExists("/tmp/none.gz"));
}

TEST_F(Utilities, TimesTurnIntoUtcByTheMachinesZoneAcrossSummerTime) {
    // Both halves are alike, so the offset stays the same throughout.
    constexpr ZoneChange kShanghai{"Shanghai", {"1991-09-14 17:00:00", 8h}, {"1991-09-14 17:00:00", 8h}};
    constexpr ZoneChange kUtc{"UTC", {"1970-01-01 00:00:00", 0h}, {"1970-01-01 00:00:00", 0h}};
    // In the second row 01:30 in Berlin is 00:30 UTC; an hour later the local clock reads 03:30,
    // since it skipped an hour, and UTC is 01:30. In the rows with kUtc the settings name another
    // zone, yet the time stays as it is: the machine's zone decides.
    const struct {
        ZoneChange machine;
        const char* zoneName;  // The time settings, as a platform would send them.
        const char* zoneText;
        int daylightSaving;
        const char* local;  // Set, then `later` passes.
        Duration later;
        const char* utc;
    } cases[] = {
        {zone::kBerlinForward, "Berlin", "GMT+1:00", 1, "2026-03-29 01:30:00", 0s, "2026-03-29 00:30:00"},
        {zone::kBerlinForward, "Berlin", "GMT+1:00", 1, "2026-03-29 01:30:00", 1h, "2026-03-29 01:30:00"},
        {zone::kBerlinBack, "Berlin", "GMT+1:00", 1, "2026-10-25 01:30:00", 3h, "2026-10-25 02:30:00"},
        {zone::kNewYorkBack, "New_York", "GMT-5:00", 1, "2026-11-01 00:30:00", 0s, "2026-11-01 04:30:00"},
        {zone::kNewYorkBack, "New_York", "GMT-5:00", 1, "2026-11-01 00:30:00", 3h, "2026-11-01 07:30:00"},
        {zone::kLordHoweForward, "Lord_Howe", "GMT+10:30", 1, "2026-10-04 01:45:00", 30min, "2026-10-03 15:45:00"},
        {kShanghai, "Shanghai", "GMT+8:00", 0, "2026-06-01 12:00:00", 0s, "2026-06-01 04:00:00"},
        {kUtc, "Shanghai", "GMT+8:00", 0, "2026-06-01 12:00:00", 0s, "2026-06-01 12:00:00"},
        {kUtc, "St_Johns", "GMT-3:30", 1, "2026-06-01 12:00:00", 0s, "2026-06-01 12:00:00"},
        {kUtc, "", "+8:00", 1, "2026-06-01 12:00:00", 0s, "2026-06-01 12:00:00"},
    };
    for (const auto& row : cases) {
        SetZone(row.machine);
        item::kTimeZoneName.Set(row.zoneName);
        item::kTimeZoneOffset.Set(row.zoneText);
        item::kDaylightSaving.Set(row.daylightSaving);
        SetClock(row.local);
        Skip(row.later);
        const int64_t utc = ParseDateTime(row.utc).value();
        const std::string trace =
            Format("%s %s +%llds", row.machine.place, row.local, static_cast<long long>(row.later / 1s));
        // Two ways must agree: the stamp of the present moment, and the conversion of the wall
        // clock, whose seconds count local time as if it were UTC.
        uint32_t stamp = 0;
        GetTimeStamp(&stamp);
        EXPECT_EQ(stamp, utc) << trace;
        int64_t time = Clock::WallSeconds();
        ConvertToUTC(&time);
        EXPECT_EQ(time, utc) << trace;
    }
}

// An event's stamp was taken a moment ago, and a hold's end is soon to come: of the two moments at which the hour
// that summer time repeats reads a local time, the one nearer the present is meant.
TEST_F(Utilities, TimesInTheRepeatedHourTurnIntoUtcAtTheirMomentNearestNow) {
    // In the first row it is 02:10 for the first time, 00:10 UTC. 02:05 could be 00:05 or 01:05
    // UTC, 5 or 55 minutes away, so 00:05 is meant. An hour later, at 01:10 UTC, the same text
    // means 01:05.
    const struct {
        ZoneChange machine;
        const char* first;  // Set an hour before the repeated hour, then `later` passes.
        Duration later;
        const char* local;
        const char* utc;
    } cases[] = {
        {zone::kBerlinBack, "2026-10-25 01:10:00", 1h, "2026-10-25 02:05:00", "2026-10-25 00:05:00"},
        {zone::kBerlinBack, "2026-10-25 01:10:00", 1h, "2026-10-25 02:30:00", "2026-10-25 00:30:00"},
        {zone::kBerlinBack, "2026-10-25 01:10:00", 2h, "2026-10-25 02:05:00", "2026-10-25 01:05:00"},
        {zone::kBerlinBack, "2026-10-25 01:10:00", 2h, "2026-10-25 02:30:00", "2026-10-25 01:30:00"},
        {zone::kNewYorkBack, "2026-11-01 00:10:00", 1h, "2026-11-01 01:05:00", "2026-11-01 05:05:00"},
        {zone::kNewYorkBack, "2026-11-01 00:10:00", 2h, "2026-11-01 01:30:00", "2026-11-01 06:30:00"},
    };
    for (const auto& row : cases) {
        SetZone(row.machine);
        SetClock(row.first);
        Skip(row.later);
        int64_t time = ParseDateTime(row.local).value();
        ConvertToUTC(&time);
        EXPECT_EQ(time, ParseDateTime(row.utc)) << row.first << " +" << row.later / 1min << "min: " << row.local;
    }
}

TEST_F(Utilities, HexadecimalOfAnyLengthBecomesDecimal) {
    EXPECT_EQ(hexToDecimal(""), "0");
    EXPECT_EQ(hexToDecimal("00ff"), "255");
    // This is 2 to the power of 128, less 1, which no 64-bit integer holds.
    EXPECT_EQ(hexToDecimal(std::string(32, 'F')), "340282366920938463463374607431768211455");
    EXPECT_THROW(hexToDecimal("12g"), std::invalid_argument);
}

}  // namespace
