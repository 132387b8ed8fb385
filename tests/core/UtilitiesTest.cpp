#include "core/Utilities.h"

#include <zlib.h>

#include "common/items/Phone.h"
#include "platform/util/Files.h"
#include "support/Platform.h"

namespace {

using Utilities = Platform;

TEST_F(Utilities, Base64PadsAndStopsAtTheFirstStranger) {
    for (const auto& [plain, coded] : {std::pair<std::string, std::string>{"", ""},
                                       {"a", "YQ=="},
                                       {"ab", "YWI="},
                                       {"abc", "YWJj"},
                                       {std::string("\0\xfb\xff\0", 4), "APv/AA=="}}) {
        EXPECT_EQ(base64_encode(plain.data(), plain.size()), coded);
        EXPECT_EQ(base64_decode(coded), plain);
    }
    EXPECT_EQ(base64_decode("YW!j"), "a");
    EXPECT_EQ(base64_decode("YWJjY\nWJj"), "abc");
}

TEST_F(Utilities, DigestsRespectTheirBuffers) {
    char out[40] = "untouched";
    MD5Encrypt("", out, sizeof out);
    EXPECT_EQ(ControlUtility_GetFileMD5("/tmp/none", out, sizeof out), -1);
    MD5Encrypt("abc", out, 2);
    EXPECT_STREQ(out, "90touched");

    WriteFile("/tmp/a", std::string(1'000'000, 'a'));
    EXPECT_EQ(ControlUtility_GetFileMD5("/tmp/a", out, 6), 0);
    EXPECT_STREQ(out, "7707");
    ControlUtility_GetFileMD5("/tmp/a", out, sizeof out);
    EXPECT_STREQ(out, "7707d6ae4e027c70eea2a935c2296f21");
}

TEST_F(Utilities, CompressedFilesUnpackToTheirSource) {
    for (const std::string& content : {std::string(), std::string(100'000, 'z')}) {
        WriteFile("/tmp/log", content);
        ASSERT_EQ(CompressedFile("/tmp/log", "/tmp/log.gz"), 0);
        EXPECT_TRUE(ReadFile("/tmp/log.gz")->starts_with("\x1f\x8b"));
        std::string unpacked(content.size() + 1, '\0');
        gzFile packed = gzopen(DevicePath("/tmp/log.gz").c_str(), "rb");
        unpacked.resize(gzread(packed, unpacked.data(), static_cast<unsigned>(unpacked.size())));
        gzclose(packed);
        EXPECT_EQ(unpacked, content);
    }
    EXPECT_EQ(CompressedFile("/tmp/none", "/tmp/none.gz"), -1);
    EXPECT_FALSE(FileExists("/tmp/none.gz"));
}

TEST_F(Utilities, TimesLoseTheirZone) {
    const struct {
        const char* name;
        const char* text;
        int daylightSaving;
        int utcShift;
        int stampShift;
    } cases[] = {{"Shanghai", "GMT+8:00", 0, -28800, -28800},
                 {"St_Johns", "GMT-3:30", 1, 12600 - 3600, 12600 - 1},
                 {"Nowhere", "+8:00", 1, 0, 0},
                 {"", "GMT", 0, 0, 0}};
    for (const auto& zone : cases) {
        item::kTimeZoneName.Set(zone.name);
        item::kTimeZoneOffset.Set(zone.text);
        item::kDaylightSaving.Set(zone.daylightSaving);
        int64_t time = 0;
        uint32_t stamp = 0;
        ConvertToUTC(&time);
        GetTimeStamp(&stamp);
        EXPECT_EQ(time, zone.utcShift) << zone.name;
        EXPECT_EQ(stamp - Clock::WallSeconds(), zone.stampShift) << zone.text;
    }
}

TEST_F(Utilities, HexadecimalOfAnyLengthBecomesDecimal) {
    EXPECT_EQ(hexToDecimal(""), "0");
    EXPECT_EQ(hexToDecimal("00ff"), "255");
    EXPECT_EQ(hexToDecimal(std::string(32, 'F')), "340282366920938463463374607431768211455");
    EXPECT_THROW(hexToDecimal("12g"), std::invalid_argument);
}

}  // namespace
