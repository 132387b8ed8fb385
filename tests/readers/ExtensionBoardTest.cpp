/*
 * Tests the RS485 link to the extension board against a simulated board. Commands enter through
 * OnAddRS485Data, the worker that runs OnExtendRS485Run carries them over the line, and the
 * results are read from the board's state, the link's status getters and the messages to the door
 * monitor. The tests change the board through WithExtension and then advance the clock, since the
 * link has to run before it can notice anything.
 */
#include "common/items/Readers.h"
#include "common/messages/Peers.h"
#include "platform/device/Rs485.h"
#include "platform/device/SimulatedExtensionBoard.h"
#include "platform/util/Files.h"
#include "readers/RS485Control.h"
#include "support/DoorStation.h"
#include "support/FakeReader.h"

using testing::AllOf;
using testing::Field;

namespace {

class ExtensionBoard : public DoorStation {
protected:
    // The board, the line and the worker are ready before the marker file appears: with the file
    // but no open line, every tick logs an error, as the first test shows.
    void StartLink() {
        board::WithExtension([](board::Extension& extension) { extension = {.pluggedIn = true}; });
        board::AttachRs485(2, line.Device());
        Worker::Spawn("RS485ExtendRun", [] { GetRS485Control()->OnExtendRS485Run(); });
        TouchFile("/tmp/extend_board");
        Settle();
    }

    static board::Extension Board() {
        board::Extension copy;
        board::WithExtension([&](const board::Extension& extension) { copy = extension; });
        return copy;
    }

    static auto Change(uint32_t index, uint32_t level) {
        return AllOf(Field(&SentMessage::wParam, index), Field(&SentMessage::lParam, level));
    }

    FakeBus line{{}};
};

TEST_F(ExtensionBoard, WithoutTheLinkEveryCommandIsRefused) {
    Advance(1s);
    EXPECT_FALSE(Logged("RS485 is not opened!"));
    TouchFile("/tmp/extend_board");
    Advance(1s);
    EXPECT_THAT(LogLines("RS485 is not opened!"), SizeIs(kTicksPerSecond));
    EXPECT_EQ(GetRS485Control()->OnAddRS485Data(BoardCommand::SetRelay, 1, 1), -1);
    // Without a link an input reads 1 and a relay reads 0.
    EXPECT_EQ(GetRS485Control()->GetExInputStatus(3), 1);
    EXPECT_EQ(GetRS485Control()->GetExRelayStatus(0), 0);
}

TEST_F(ExtensionBoard, TheLinkCarriesCommandsAndReportsEachChangeOnce) {
    StartLink();
    CRS485Control& link = *GetRS485Control();
    link.OnAddRS485Data(BoardCommand::SetRelay, 2, 1);
    link.OnAddRS485Data(BoardCommand::Set12VOutput, 1, 0);
    link.OnAddRS485Data(BoardCommand::WritePort, 2, 0, FromHex("5301"));
    link.OnAddRS485Data(BoardCommand::Reboot);
    board::WithExtension([](board::Extension& extension) { extension.status.inputs[3] = 0; });
    Advance(1s);

    // Commands count relays and ports from 1, while the status getter and the board's ports count
    // from 0: relay 2 is status 1.
    EXPECT_EQ(link.GetExRelayStatus(1), 1);
    EXPECT_EQ(link.GetExInputStatus(3), 0);
    EXPECT_THAT(Board().supplyLevels, ElementsAre(1, 0));
    EXPECT_EQ(HexOf(Board().ports[1].sent), "5301");
    EXPECT_EQ(Board().reboots, 1);
    // One message for a whole second of running: a level is reported when it changes, not each
    // time it is read.
    EXPECT_THAT(Sent(peer::kDoorMonitor, MSG_P2MONITOR_EXTENSION_OUTPUT), ElementsAre(Change(1, 1)));
    EXPECT_THAT(Sent(peer::kDoorMonitor, MSG_P2MONITOR_EXTENSION_INPUT), ElementsAre(Change(3, 0)));
    EXPECT_THAT(Command("events"), testing::Contains(testing::EndsWith("status=2 info=4")));
}

TEST_F(ExtensionBoard, AnUnpluggedBoardTakesNoCommandsUntilItAnswersAgain) {
    StartLink();
    for (const bool pluggedIn : {false, true}) {
        board::WithExtension([&](board::Extension& extension) { extension.pluggedIn = pluggedIn; });
        // The link learns of the plug by running, so the command waits until a second has passed.
        Advance(1s);
        EXPECT_EQ(GetRS485Control()->OnAddRS485Data(BoardCommand::Reboot), pluggedIn ? 0 : -1);
    }
}

TEST_F(ExtensionBoard, FramesFromItsReaderPortsReachTheControlPanel) {
    item::kOsdpAddress[3 * kOsdpReadersPerPort].Set(1);
    Set(item::kReaderPortMode[3], 1);
    StartLink();
    board::WithExtension(
        [](board::Extension& extension) { extension.ports[1].received = FromHex("FF 53 81 08 00 04 40 08 07"); });
    Advance(1s);
    // The last bytes, 08 07, are read low byte first as 0x0708, while the CRC that fits the frame
    // is 0x0608. The log line also shows that the board's port index 1 serves the readers of port
    // 3.
    EXPECT_THAT(LogLines("Invalid crc 0x0608/0x0708"), SizeIs(1));
}

}  // namespace
