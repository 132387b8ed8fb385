// The machine's clock is faked from the start of the host on, and runs on from there in real time. Under an emulator
// the emulator's own clock is faked, and the program that it runs reads that.

#include <chrono>
#include <cstdlib>

#include "platform/util/Text.h"
#include "support/Paths.h"
#include "support/Platform.h"
#include "support/Process.h"

namespace {

constexpr std::string_view kDelivery = R"(set 51 993 1
msg 0xf00051 0 0 292 0:/tmp/schedules 256:s1
msg 0xf0004c 0 0 292 0:/tmp/metas 256:m1
msg 0xf0004b 0 0 292 0:/tmp/users 256:u1)";
/// Once it is stored, relay 1 follows the platform's schedule "6".
constexpr std::string_view kScheduledRelay = "set 51 1173 1\nset 51 1174 6/";

/// Schedule "5" always holds. Ann may pass on it until `validUntil`, Bob always.
void LayFiles(const TemporaryFolder& folder, std::string_view window, std::string_view validUntil) {
    folder.Write("root/tmp/schedules",
                 Format(R"({"UserType": 0, "Schedule": [{"ID": 5, "Type": 2, "Daily": "00:00-23:59"},
                                                             {"ID": 6, "Type": 2, "Daily": "%s"}]})",
                        window.data()));
    folder.Write("root/tmp/metas", R"({"User": [{"PerID": "A1", "Meta": "1"}, {"PerID": "B1", "Meta": "1"}]})");
    const char* user = R"({"PerID": "%s", "Name": "%s", "Card": "%s", "ValidTimeStart": "2026-01-01 00:00:00",
                           "ValidTimeEnd": "%s", "ScheduleRelay": [{"ScheduleID": "5", "Relay": "1"}]})";
    folder.Write("root/tmp/users", R"({"UserType": 0, "User": [)" +
                                       Format(user, "A1", "Ann", "00123456", validUntil.data()) + ", " +
                                       Format(user, "B1", "Bob", "00654321", "2099-12-31 23:59:59") + "]}");
}

std::string LineWith(std::string_view output, std::string_view text) {
    for (const std::string_view line : Split(output, "\n")) {
        if (line.find(text) != std::string_view::npos)
            return std::string(line);
    }
    return "";
}

/// faketime's offset from the machine's clock to `utc` ("YYYY-MM-DD HH:MM:SS" in UTC). A local time cannot name a
/// moment in the hour that the end of summer time repeats.
std::string OffsetTo(const char* utc) {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return std::to_string(ParseDateTime(utc).value() - now.time_since_epoch().count()) + "s";
}

TEST(LocalTime, AValidityThatEndedInTheRepeatedHourStaysEndedInItsSecondPass) {
    const struct {
        const char* zone;
        const char* start;  // UTC, eight seconds before the end of summer time.
        const char* validUntil;
    } changes[] = {
        {"Europe/Berlin", "2026-10-25 00:59:52", "2026-10-25 02:05:00"},
        {"America/New_York", "2026-11-01 05:59:52", "2026-11-01 01:05:00"},
        {"Australia/Lord_Howe", "2026-04-04 14:59:52", "2026-04-05 01:35:00"},
    };
    for (const auto& [zone, start, validUntil] : changes) {
        const TemporaryFolder folder;
        LayFiles(folder, "00:00-23:59", validUntil);
        HostProcess host(folder.Path() + "/root", {},
                         {"env", std::string("TZ=") + zone, AsanBesideAPreload(), "faketime", "-f", OffsetTo(start)});
        ASSERT_TRUE(host.Expect(" ready\n")) << zone << ": " << host.Errors();
        for (const std::string_view line : Split(kDelivery, "\n"))
            host.Type(line);
        ASSERT_TRUE(host.Expect(" ipc 11 0xf10036 ")) << zone << ": the users are stored\n" << host.Output();
        for (const char* pass : {"in summer time", "an hour back"}) {
            host.Type("card A 123456");
            EXPECT_TRUE(host.Expect("Reason: Not in user valid time")) << zone << ' ' << pass << '\n' << host.Output();
            host.Type("card A 654321");
            EXPECT_TRUE(host.Expect("KeyCode:00654321 Relay:1 Status:Successful")) << zone << ' ' << pass;
            host.Type("wait 8");
        }
        EXPECT_THAT(host.Output(), Not(HasSubstr("KeyCode:00123456 Relay:1 Status:Successful"))) << zone;
        EXPECT_EQ(host.Finish(), 0) << host.Errors();
    }
}

TEST(LocalTime, TheHostFollowsTheMachineIntoAndOutOfSummerTime) {
    const struct {
        const char* zone;
        const char* start;  // Two seconds before the change.
        const char* window;
        const char* validUntil;
        const char* ann;
        const char* dated;
    } changes[] = {
        {"Europe/Berlin", "2026-03-29 01:59:58", "03:00-03:30", "2026-03-29 03:00:01", "KeyCode:00123456 Status:Failed",
         "history 2026-03-29 03:00:"},
        // The window opens at the second 01:00, and Ann's end names two moments of which the first has passed.
        {"America/New_York", "2026-11-01 01:59:58", "01:00-02:30", "2026-11-01 01:05:00",
         "KeyCode:00123456 Status:Failed", "history 2026-11-01 01:00:"},
    };
    for (const auto& [zone, start, window, validUntil, ann, dated] : changes) {
        const TemporaryFolder folder;
        LayFiles(folder, window, validUntil);
        HostProcess host(folder.Path() + "/root", {},
                         {"env", std::string("TZ=") + zone, AsanBesideAPreload(), "faketime", start});
        ASSERT_TRUE(host.Expect(" ready\n")) << zone << ": " << host.Errors();
        for (const std::string_view line : Split(kDelivery, "\n"))
            host.Type(line);
        ASSERT_TRUE(host.Expect(" ipc 11 0xf10036 ")) << zone << ": the users are stored\n" << host.Output();
        for (const std::string_view line : Split(kScheduledRelay, "\n"))
            host.Type(line);
        EXPECT_TRUE(host.Expect(" relay 1 1\n")) << zone << ": the window opens\n" << host.Output();
        host.Type("wait 3");
        host.Type("card A 123456");
        EXPECT_TRUE(host.Expect(ann)) << zone << '\n' << host.Output();
        host.Type("card A 654321");
        host.Type("history");
        ASSERT_TRUE(host.Expect(" opened type=1 name=Bob")) << zone << '\n' << host.Output();
        EXPECT_THAT(LineWith(host.Output(), "name=Bob"), HasSubstr(dated));
        EXPECT_EQ(host.Finish(), 0) << host.Errors();
    }
}

}  // namespace
