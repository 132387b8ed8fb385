/*
 * Works the C interface to relays, inputs, watchdog and RS-485 on a simulated board and checks the
 * results against what the board recorded. The clock is simulated too: Advance or a waiting call
 * moves it, so the times can be compared exactly.
 */
#include <fcntl.h>

#include "platform/device/Rs485.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Worker.h"
#include "support/Platform.h"

namespace {

using Board = Platform;

TEST_F(Board, RelaysReadBackAndReportOnlyChanges) {
    // The levels are set at 0, 1, 2 and 3 s, so the repeated 1 at 2 s leaves no entry. Index 7 is
    // relay 8 in the timeline; indexes 8 and -1 lie outside the range and move nothing.
    for (const int level : {0, 1, 1, 0}) {
        devctrl_set_relay(7, level);
        EXPECT_EQ(devctrl_get_relay(7), level);
        Advance(1s);
    }
    devctrl_set_relay(8, 1);
    devctrl_set_relay(-1, 1);
    EXPECT_THAT(RelayTimeline(8), ElementsAre(OpensAt(1s), ClosesAt(3s)));
    EXPECT_EQ(MovedRelays(), "8");
}

TEST_F(Board, InputsAgreeWithTheirEvents) {
    const Descriptor events(devctrl_open_keypad());
    EXPECT_EQ(devctrl_get_relay_in(12), 1);
    board::SetInput(12, 0);
    DeviceEvent event{};
    ASSERT_EQ(read(events.Get(), &event, sizeof event), 16);
    EXPECT_EQ(std::tuple(event.type, event.code, event.value), std::tuple(21, 204, 0));
    EXPECT_EQ(devctrl_get_relay_in(12), 0);
}

TEST_F(Board, AStarvedWatchdogRebootsOnce) {
    devctrl_set_watchdog(60);
    for (const Duration wait : {59s, 1s, 100s}) {
        Advance(wait);
        board::CheckWatchdog();
    }
    EXPECT_THAT(PinTimeline(board::Part::Reboot), ElementsAre(LevelChange{60s, 1}));
}

TEST_F(Board, ASerialReadWaitsForItsFullCountUntilTheTimeOut) {
    EXPECT_LT(devctrl_rs485_open(0, 9600, 8, 1, 'n', 'n'), 0);
    Descriptor wire(posix_openpt(O_RDWR | O_NOCTTY));
    ASSERT_EQ(unlockpt(wire.Get()), 0);
    board::AttachRs485(0, ptsname(wire.Get()));
    const int port = devctrl_rs485_open(0, 9600, 8, 1, 'n', 'n');
    ASSERT_GE(port, 0);

    Worker reader;
    reader.Start("reader", [&] {
        for (const char* piece : {"\r\n", "\x03\x11", "e"}) {  // Bytes that a terminal would translate or swallow.
            Worker::Sleep(30ms);
            EXPECT_GT(write(wire.Get(), piece, strlen(piece)), 0);
        }
    });
    uint8_t bytes[4];
    // The pieces of 2, 2 and 1 bytes arrive at 30, 60 and 90 ms. Four bytes are complete at 60 ms;
    // the next read gets one byte and waits out its 200 ms, until 260 ms.
    EXPECT_EQ(devctrl_rs485_read(port, bytes, 4, 200), 4);
    EXPECT_THAT(bytes, ElementsAre('\r', '\n', 0x03, 0x11));
    EXPECT_EQ(Clock::Uptime(), 60ms);
    EXPECT_EQ(devctrl_rs485_read(port, bytes, 4, 200), 1);
    EXPECT_EQ(Clock::Uptime(), 260ms);

    wire = {};
    EXPECT_EQ(devctrl_rs485_read(port, bytes, 4, 200), 0);
    EXPECT_EQ(Clock::Uptime(), 460ms) << "an unplugged adapter must not make the caller spin";
    EXPECT_EQ(devctrl_rs485_close(port), 0);
}

}  // namespace
