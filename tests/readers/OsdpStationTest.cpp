#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "common/items/Access.h"
#include "common/items/Readers.h"
#include "common/messages/Door.h"
#include "core/Control.h"
#include "platform/config/Config.h"
#include "platform/config/Store.h"
#include "platform/device/Rs485.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "readers/Osdp485Control.h"
#include "support/DoorStation.h"
#include "support/FakeReader.h"
#include "support/Process.h"
#include "support/StoreWriter.h"

using namespace osdp;

namespace {

constexpr int kPort = 1;
constexpr int kFirstSlot = kPort * kOsdpReadersPerPort;
constexpr int kAddress = 5;
constexpr int kDoor1Only = 0x80;
constexpr std::string_view kNewKey = "00112233445566778899aabbccddeeff";
constexpr std::string_view kOtherKey = "ffeeddccbbaa99887766554433221100";
constexpr const char* kScanMarker = "/tmp/wait_osdp_scan";
constexpr Duration kScanTime = 28s;

/// A door station with Ann's card and PIN, and a reader for door 1 on port B.
class OsdpStation : public DoorStation {
protected:
    explicit OsdpStation(bool secure = true) : reader(kAddress, secure), second(100, secure), third(50, secure) {
        second.connected = false;
        third.connected = false;
    }

    void BeforeBoot() override {
        item::kReaderPortMode[kPort].Set(1);
        item::kOsdpSecureChannel[kPort].Set(reader.secure);
        item::kOsdpAddress[kFirstSlot].Set(kAddress);
        item::kOsdpDoorMask[kFirstSlot].Set(kDoor1Only);
        PlugIn();
    }

    void SetUp() override {
        DoorStation::SetUp();
        AddUser({.id = "P1", .name = "Ann", .card = "123456", .pin = "7391"});
        Advance(8s);
        reader.TakeCommands();
    }

    void PlugIn() {
        board::AttachRs485(kPort, bus.Device());
        bus.Start();
    }

    /// Whether the door opens within the time, and closes again.
    bool DoorOpens(Duration within = 5s) {
        RestartTimeline();
        Advance(within + 6s);
        return MovedRelays() == "1";
    }

    bool CardOpensDoor() { return CardOpensDoor(reader); }

    bool CardOpensDoor(FakeReader& from) {
        from.PresentCard("12345680", 26);
        return DoorOpens(10s);
    }

    static int StatusOf(int slot) { return item::kOsdpStatusCode[kFirstSlot + slot].Get(); }

    /// The second reader, for door 1 in the third slot.
    void ConnectSecond() {
        second.connected = true;
        Set(item::kOsdpDoorMask[kFirstSlot + 2], kDoor1Only);
        Set(item::kOsdpAddress[kFirstSlot + 2], second.address);
    }

    void ChangeKey(std::string_view key = kNewKey) {
        Receive(MSG_CTRL_DOORPHONE_OSDP_SET_SCBK, kPort, 0, key.data(), key.size());
    }

    /// Saves of the port's key fail, as on a full disk, or succeed again.
    static void FailSavesOfTheKey(bool fail) {
        ASSERT_EQ(ConfigStore().Write([&](Database& db) {
            db.RunScript(fail ? Format("CREATE TRIGGER full BEFORE INSERT ON items WHEN NEW.key = %d "
                                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                                       int{item::kOsdpBaseKey[kPort].key})
                                    .c_str()
                              : "DROP TRIGGER full");
        }),
                  0);
    }

    static std::vector<int> Addresses() {
        std::vector<int> addresses;
        for (int slot = 0; slot < kOsdpReadersPerPort; ++slot)
            addresses.push_back(item::kOsdpAddress[kFirstSlot + slot].Get());
        return addresses;
    }

    /// The doors that P2's card opens at the reader.
    std::string DoorsOpenedBy(FakeReader& from) {
        from.PresentCard("65432180", 26);
        RestartTimeline();
        Advance(16s);
        return MovedRelays();
    }

    void Scan() {
        Receive(MSG_CTRL_DOORPHONE_OSDP_DISCOVER, kPort);
        Advance(kScanTime);
    }

    FakeReader reader;
    FakeReader second;
    FakeReader third;
    FakeBus bus{{&reader, &second, &third}};
};

class OsdpStationEitherMode : public testing::WithParamInterface<bool>, public OsdpStation {
protected:
    OsdpStationEitherMode() : OsdpStation(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(, OsdpStationEitherMode, testing::Bool(),
                         [](auto mode) { return mode.param ? "Secure" : "Plain"; });

TEST_P(OsdpStationEitherMode, CardsAndPinsOpenTheDoorAndTheReaderShowsTheVerdict) {
    EXPECT_EQ(board::Snapshot().rs485Mask, 1 << kPort);
    reader.PresentCard("12345680", 26);
    EXPECT_TRUE(DoorOpens());
    EXPECT_THAT(reader.TakeCommands(), testing::StartsWith("POLL LED BUZ POLL POLL"));
    EXPECT_EQ(HexOf(reader.lastLed), "0000023200020232000000000000");
    EXPECT_EQ(HexOf(reader.lastBuzzer), "00020A0A01");
    // The log counts ports from 1 in every line.
    EXPECT_TRUE(Logged(Format("New Card from(rs485=%d ", kPort + 1)));

    reader.PresentCard("65432180", 26);
    EXPECT_FALSE(DoorOpens());
    EXPECT_EQ(HexOf(reader.lastLed), "0000023200010132000000000000");
    EXPECT_EQ(HexOf(reader.lastBuzzer), "0002030303");

    reader.Type("73");
    reader.Type("91\r");
    EXPECT_TRUE(DoorOpens());
    EXPECT_EQ(HexOf(reader.lastBuzzer), "00020A0A01");
}

TEST_P(OsdpStationEitherMode, AScanFindsTheReadersAndNothingElse) {
    second.connected = true;
    bus.echoes = true;
    bus.eavesdropper = [&](const Frame& command) {
        if (command.address == 9)
            bus.Inject(FromHex("53 89 08 00 05 40 00 00"));
    };
    TouchFile(kScanMarker);
    Receive(MSG_CTRL_DOORPHONE_OSDP_DISCOVER, kPort);
    EXPECT_EQ(GetOsdp485Control()->OsdpDeviceDescover(kPort), -1);
    Advance(kScanTime - 4s);
    EXPECT_TRUE(FileExists(kScanMarker));
    Advance(4s);
    EXPECT_FALSE(FileExists(kScanMarker));
    EXPECT_THAT(Addresses(), ElementsAre(kAddress, 100, -1, -1));
    EXPECT_TRUE(Logged(Format("Rs485(%d)Find Addr=%d ", kPort + 1, kAddress)));

    EXPECT_TRUE(CardOpensDoor());
    EXPECT_EQ(item::kOsdpFirmwareVersion[kFirstSlot + 1].Get(), "1.2.3");
    EXPECT_EQ(item::kOsdpStatusCode[kFirstSlot + 1].Get(), 0);
    EXPECT_EQ(item::kOsdpStatusCode[kFirstSlot + 2].Get(), 13);
}

TEST_P(OsdpStationEitherMode, TheReaderComesBackAfterEitherEndRestarts) {
    reader.PowerCycle();
    EXPECT_TRUE(CardOpensDoor());
    Restart([&] { PlugIn(); });
    EXPECT_TRUE(CardOpensDoor());
}

TEST_P(OsdpStationEitherMode, NoiseOpensNothingAndThenTheReaderIsHeardAgain) {
    std::mt19937 random(2);
    for (int burst = 0; burst < 60; ++burst) {
        ByteVector noise(200);
        const uint8_t common[] = {0x53, kAddress | kReplyBit, 0, 0, 12};
        std::ranges::generate(noise, [&] { return random() % 2 ? random() : common[random() % std::size(common)]; });
        bus.Inject(noise);
        Advance(500ms);
    }
    EXPECT_EQ(MovedRelays(), "");
    Advance(20s);
    EXPECT_TRUE(CardOpensDoor());
}

TEST_F(OsdpStation, TheKeypadKeepsAnApartmentPinsFirstPartWhileItsKeysFollowWithinFiveSeconds) {
    AddUser({.id = "P2", .name = "Bob", .pin = "101+2468"});
    reader.Type("101\r");
    Advance(4s);
    reader.Type("24");
    Advance(4s);
    reader.Type("68\r");
    EXPECT_TRUE(DoorOpens());

    reader.Type("101\r");
    Advance(6s);
    reader.Type("2468\r");
    EXPECT_FALSE(DoorOpens());
}

TEST_F(OsdpStation, PollsEachSecondAndAReloadWithoutChangesDisturbsNothing) {
    Advance(2s);
    Announce();
    Advance(2s);
    EXPECT_EQ(reader.TakeCommands(), "POLL POLL POLL POLL");
}

TEST_F(OsdpStation, SwitchingThePortOffInterruptsAScanAndKeepsItsReaders) {
    TouchFile(kScanMarker);
    Receive(MSG_CTRL_DOORPHONE_OSDP_DISCOVER, kPort);
    Advance(1100ms);
    Set(item::kReaderPortMode[kPort], 0);
    EXPECT_EQ(board::Snapshot().rs485Mask, 0);
    EXPECT_FALSE(FileExists(kScanMarker));
    EXPECT_EQ(GetOsdp485Control()->OsdpDeviceDescover(kPort), -1);

    Restart([&] { PlugIn(); });
    EXPECT_THAT(Addresses(), ElementsAre(kAddress, -1, -1, -1));
    Set(item::kReaderPortMode[kPort], 1);
    EXPECT_TRUE(CardOpensDoor());
}

/// A scan fills the slots in the order of the addresses it finds. Each reader keeps its own doors, whichever slot it
/// lands in, and a card meets them as soon as the scan is over, also when the settings were reloaded while it ran.
TEST_F(OsdpStation, AScanLeavesEachReaderItsOwnDoorsWhicheverSlotItFillsAndWhateverIsReloadedMeanwhile) {
    constexpr int kDoor2Only = 0x40;
    AddUser({.id = "P2", .card = "654321", .relays = "12"});
    second.connected = true;
    for (const bool reloadedMeanwhile : {false, true}) {
        Set(item::kOsdpAddress[kFirstSlot], second.address);
        Set(item::kOsdpDoorMask[kFirstSlot], kDoor2Only);
        Set(item::kOsdpAddress[kFirstSlot + 1], kAddress);
        Set(item::kOsdpDoorMask[kFirstSlot + 1], kDoor1Only);
        Advance(10s);
        ASSERT_EQ(DoorsOpenedBy(reader), "1") << reloadedMeanwhile;
        ASSERT_EQ(DoorsOpenedBy(second), "2") << reloadedMeanwhile;

        Receive(MSG_CTRL_DOORPHONE_OSDP_DISCOVER, kPort);
        Advance(10s);
        if (reloadedMeanwhile)
            Announce();
        Advance(kScanTime);
        EXPECT_THAT(Addresses(), ElementsAre(kAddress, second.address, -1, -1)) << reloadedMeanwhile;
        Advance(10s);
        EXPECT_EQ(DoorsOpenedBy(reader), "1") << reloadedMeanwhile;
        EXPECT_EQ(DoorsOpenedBy(second), "2") << reloadedMeanwhile;
        Announce();
        EXPECT_EQ(DoorsOpenedBy(reader), "1") << reloadedMeanwhile << " after a reload";
        EXPECT_EQ(DoorsOpenedBy(second), "2") << reloadedMeanwhile << " after a reload";
    }
}

/// A reader that one scan did not find leaves its doors in the slot it emptied. When a later scan finds it again, it
/// takes them back, wherever it lands, and a reader new to the port that lands in that slot opens nothing.
TEST_F(OsdpStation, AReaderThatAScanLostTakesBackItsDoorsFromANewcomerWhenTheNextScanFindsIt) {
    constexpr int kDoor2Only = 0x40;
    AddUser({.id = "P2", .card = "654321", .relays = "12"});
    second.connected = true;
    Set(item::kOsdpAddress[kFirstSlot + 1], second.address);
    Set(item::kOsdpDoorMask[kFirstSlot + 1], kDoor2Only);
    Advance(10s);
    ASSERT_EQ(DoorsOpenedBy(second), "2");

    second.connected = false;
    Advance(2s);
    Scan();
    ASSERT_THAT(Addresses(), ElementsAre(kAddress, -1, -1, -1));
    second.connected = true;
    third.connected = true;
    Scan();
    ASSERT_THAT(Addresses(), ElementsAre(kAddress, third.address, second.address, -1));
    Advance(10s);
    for (const bool reloaded : {false, true}) {
        EXPECT_EQ(DoorsOpenedBy(reader), "1") << reloaded;
        EXPECT_EQ(DoorsOpenedBy(third), "") << reloaded;
        EXPECT_EQ(DoorsOpenedBy(second), "2") << reloaded;
        Announce();
    }
}

/// A change saved while a scan runs is saved with the slots empty; the readers that the scan finds are there after a
/// restart all the same, each with its own doors.
TEST_F(OsdpStation, TheReadersThatAScanFoundAreThereAfterARestartAlsoWhenAChangeWasSavedWhileItRan) {
    constexpr int kDoor2Only = 0x40;
    AddUser({.id = "P2", .card = "654321", .relays = "12"});
    second.connected = true;
    Set(item::kOsdpAddress[kFirstSlot], second.address);
    Set(item::kOsdpDoorMask[kFirstSlot], kDoor2Only);
    Set(item::kOsdpAddress[kFirstSlot + 1], kAddress);
    Set(item::kOsdpDoorMask[kFirstSlot + 1], kDoor1Only);
    Receive(MSG_CTRL_DOORPHONE_OSDP_DISCOVER, kPort);
    Advance(10s);
    Announce();
    Advance(kScanTime);

    Restart([&] { PlugIn(); });
    EXPECT_THAT(Addresses(), ElementsAre(kAddress, second.address, -1, -1));
    Advance(10s);
    EXPECT_EQ(DoorsOpenedBy(reader), "1");
    EXPECT_EQ(DoorsOpenedBy(second), "2");
}

/// A scan whose slots the store refuses leaves nothing waiting in memory to be saved, and says so: the doors that
/// another process saves and announces later for a slot, here none, are what its reader opens.
TEST_F(OsdpStation, DoorsThatAnotherProcessSavesAfterAScanTheStoreRefusedAreThoseOfTheReader) {
    const IntItem mask = item::kOsdpDoorMask[kFirstSlot];
    ASSERT_TRUE(CardOpensDoor());
    StoreWriter other(DevicePath(kConfigDatabasePath));
    other.RefuseWrites(mask.section, mask.key);
    Scan();
    other.AcceptWrites();
    EXPECT_TRUE(Logged("cannot be saved"));
    other.Save(mask.section, mask.key, "0");
    ipc_broadcast(Broadcast::ConfigChanged, section::kDoor);
    Settle();
    Advance(10s);
    EXPECT_EQ(mask.Get(), 0);
    EXPECT_FALSE(CardOpensDoor());
}

TEST_F(OsdpStation, RequestsForPortsAndReadersThatAreNotThereAreRefused) {
    Osdp485Control& panel = *GetOsdp485Control();
    Set(item::kReaderPortMode[2], 1);
    EXPECT_TRUE(Logged("OSDP OPEN RS485 3 Failed!"));
    for (const int port : {-1, 2, 8, INT32_MAX}) {
        EXPECT_EQ(panel.OsdpDeviceDescover(port), -1);
        EXPECT_EQ(panel.OsdpSetSCBKValue(port, 0, kNewKey), -1);
    }
    EXPECT_EQ(panel.OsdpSetSCBKValue(kPort, 4, kNewKey), -1);
    EXPECT_EQ(panel.OsdpSetSCBKValue(kPort, 0, ""), -1);
    EXPECT_EQ(panel.OsdpSetSCBKValue(kPort, 0, "303132333435363738393A3B3C3D3E3F"), -1);
    EXPECT_TRUE(Logged(Format("OSDP RS485 %d new key is the public default key", kPort + 1)));
    EXPECT_EQ(panel.GetOSDPReaderAddress(kFirstSlot), kAddress);
    EXPECT_EQ(panel.GetOSDPReaderAddress(kReaderChannelCount), -1);
    panel.OsdpOpenFailStatus(kNoChannel);
    Advance(2s);
    EXPECT_EQ(reader.TakeCommands(), "POLL POLL");
}

/// The loop that moves the relays leaves the forced write of a key change to a worker, and the change is stored
/// before any reader is sent the key.
TEST_F(OsdpStation, AKeyChangeIsStoredOffTheLoop) {
    std::atomic<int> onTheLoop = 0;
    ConfigStore().committed.Set([&onTheLoop] { onTheLoop += CControl::IsLoopThread(); });
    ChangeKey();
    ConfigStore().committed.Set({});
    EXPECT_EQ(onTheLoop, 0);
    EXPECT_TRUE(item::kOsdpKeyChange[kPort].Get().starts_with(kNewKey));
    Advance(25s);
    EXPECT_EQ(reader.key, ParseKey(kNewKey));
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
}

/// A change that the store refuses as it is begun on the worker is sent to no reader and leaves nothing in memory; the
/// next one, asked right after, is stored off the loop in its turn and goes through.
TEST_F(OsdpStation, AKeyChangeThatTheStoreRefusesIsSentToNoReaderAndTheNextOneGoesThrough) {
    const auto failSavesOfTheChange = [](bool fail) {
        const int key = item::kOsdpKeyChange[kPort].key;
        ASSERT_EQ(ConfigStore().Write([&](Database& db) {
            db.RunScript(fail ? Format("CREATE TRIGGER full BEFORE INSERT ON items WHEN NEW.key = %d BEGIN SELECT "
                                       "RAISE(ABORT, 'disk full'); END; CREATE TRIGGER fuller BEFORE UPDATE ON items "
                                       "WHEN NEW.key = %d BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                                       key, key)
                                    .c_str()
                              : "DROP TRIGGER full; DROP TRIGGER fuller");
        }),
                  0);
    };
    Advance(10s);
    failSavesOfTheChange(true);
    ChangeKey();
    Advance(25s);
    failSavesOfTheChange(false);
    EXPECT_TRUE(Logged(Format("OSDP RS485 %d keys cannot be saved", kPort + 1)));
    EXPECT_EQ(item::kOsdpKeyChange[kPort].Get(), "");
    EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "");
    EXPECT_EQ(reader.key, kDefaultKey);
    EXPECT_THAT(reader.TakeCommands(), Not(HasSubstr("KEYSET")));

    std::atomic<int> onTheLoop = 0;
    ConfigStore().committed.Set([&onTheLoop] { onTheLoop += CControl::IsLoopThread(); });
    ChangeKey();
    ConfigStore().committed.Set({});
    EXPECT_EQ(onTheLoop, 0);
    Advance(25s);
    EXPECT_EQ(reader.key, ParseKey(kNewKey));
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_TRUE(CardOpensDoor());
}

TEST_F(OsdpStation, BothReadersTakeANewKeyAndKeepWorkingAfterARestart) {
    second.connected = true;
    Set(item::kOsdpAddress[kFirstSlot + 2], second.address);
    Advance(10s);
    Receive(MSG_CTRL_DOORPHONE_OSDP_SET_SCBK, kPort, 0, kNewKey.data(), kNewKey.size());
    EXPECT_TRUE(CardOpensDoor());
    EXPECT_EQ(reader.key, ParseKey(kNewKey));
    EXPECT_EQ(second.key, ParseKey(kNewKey));
    EXPECT_THAT(LogLines("0011223344"), IsEmpty());

    Restart([&] { PlugIn(); });
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_TRUE(CardOpensDoor());
    EXPECT_THAT(second.TakeCommands(), testing::EndsWith("POLL POLL"));
}

TEST_F(OsdpStation, AReaderThatHasFallenSilentDoesNotHoldTheOthersKeyChangeBackAndMissesIt) {
    second.connected = true;
    Set(item::kOsdpAddress[kFirstSlot + 2], second.address);
    Advance(10s);
    second.connected = false;
    Advance(14s);
    ASSERT_EQ(item::kOsdpStatusCode[kFirstSlot + 2].Get(), 11);

    // The first reader has to prove by a handshake that it took the key.
    reader.unanswered = Code::KeySet;
    Receive(MSG_CTRL_DOORPHONE_OSDP_SET_SCBK, kPort, 0, kNewKey.data(), kNewKey.size());
    Advance(25s);
    EXPECT_EQ(reader.key, ParseKey(kNewKey));
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_TRUE(FileExists("/tmp/osdp_set_succ"));
    EXPECT_TRUE(CardOpensDoor());

    // It was not on the change's list, though its session had not ended yet, so it is not let in with the old key.
    second.connected = true;
    Advance(60s);
    EXPECT_EQ(second.key, kDefaultKey);
    EXPECT_EQ(item::kOsdpStatusCode[kFirstSlot + 2].Get(), 12);
}

TEST_F(OsdpStation, AFactoryResetLeavesNoKeyToBeWrittenBack) {
    reader.unanswered = Code::KeySet;
    Receive(MSG_CTRL_DOORPHONE_OSDP_SET_SCBK, kPort, 0, kNewKey.data(), kNewKey.size());
    Advance(1s);
    ASSERT_THAT(item::kOsdpReaderKeys[kPort].Get(), HasSubstr(ToUpper(kNewKey)));

    Receive(MSG_CTRL_DOORPHONE_RESET_FACTORY);
    ASSERT_EQ(item::kOsdpReaderKeys[kPort].Get(), "");
    reader.TakeCommands();
    Advance(25s);  // The reader shows by a handshake which key it holds.
    EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "");
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), "");
    EXPECT_EQ(item::kOsdpKeyChange[kPort].Get(), "");
    // It took the new key, which the station has forgotten with everything else.
    EXPECT_THAT(reader.TakeCommands(), Not(HasSubstr("POLL")));
}

/// Neither a change asked of a plain port, nor one that was running when the port was made plain, is carried out once
/// the port is secure again: nobody expects it then.
TEST_F(OsdpStation, AKeyChangeRunsOnlyWhileThePortIsSecure) {
    const auto makePlainForAWhile = [&] {
        Set(item::kOsdpSecureChannel[kPort], 0);
        Advance(5s);
    };
    makePlainForAWhile();
    EXPECT_EQ(GetOsdp485Control()->OsdpSetSCBKValue(kPort, 0, kNewKey), -1);
    EXPECT_TRUE(Logged(Format("OSDP RS485 %d has no secure channel to send a key on", kPort + 1)));
    Set(item::kOsdpSecureChannel[kPort], 1);
    Advance(10s);

    reader.connected = false;
    ChangeKey();
    makePlainForAWhile();
    Set(item::kOsdpSecureChannel[kPort], 1);
    reader.connected = true;
    Advance(25s);
    EXPECT_EQ(reader.key, kDefaultKey);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), "");
    EXPECT_TRUE(CardOpensDoor());
}

TEST_F(OsdpStation, AReaderTakenOffItsSlotDuringAKeyChangeDoesNotHoldItBack) {
    ConnectSecond();
    Advance(10s);
    second.ignored = Code::KeySet;
    ChangeKey();
    Advance(3s);
    Set(item::kOsdpAddress[kFirstSlot + 2], second.address + 1);
    Advance(25s);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_TRUE(CardOpensDoor());
}

TEST_F(OsdpStation, AReaderThatIsStillBeingSetUpTakesPartInAKeyChange) {
    ConnectSecond();
    Advance(1s);
    ASSERT_EQ(second.TakeCommands(), "CHLNG");
    ChangeKey();
    Advance(25s);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_EQ(reader.key, ParseKey(kNewKey));
    EXPECT_EQ(second.key, ParseKey(kNewKey));
    EXPECT_TRUE(CardOpensDoor(second));
}

TEST_F(OsdpStation, ASlotHoldingNoBusAddressIsEmptyAndAKeyChangeKeepsNothingForIt) {
    Set(item::kOsdpAddress[kFirstSlot + 2], kHighestOsdpAddress + 1);  // The broadcast address.
    Set(item::kOsdpAddress[kFirstSlot + 3], 200);
    ChangeKey();
    Advance(25s);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "");
    EXPECT_THAT(Addresses(), ElementsAre(kAddress, -1, -1, -1));
}

/// The second reader's line is cut as soon as it is sent the new key, which may or may not have reached it.
class OsdpCutLine : public OsdpStation, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(, OsdpCutLine, testing::Bool(),
                         [](auto arrives) { return arrives.param ? "KeyArrives" : "KeyLost"; });

TEST_P(OsdpCutLine, AfterTheChangeOnlyTheNewKeyOpensAtTheReadersAddress) {
    const bool keyArrives = GetParam();
    ConnectSecond();
    Advance(10s);
    (keyArrives ? second.unanswered : second.ignored) = Code::KeySet;
    bus.eavesdropper = [&](const Frame& command) {
        if (command.address == second.address && command.code == Code::KeySet)
            second.connected = false;
    };
    ChangeKey();
    Advance(25s);
    ASSERT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_TRUE(CardOpensDoor());

    second.connected = true;
    Advance(15s);
    EXPECT_EQ(Logged(Format("OSDP RS485 %d reader %d missed the key change", kPort + 1, second.address)), !keyArrives);
    for (int restart = 0; restart < 2; ++restart) {
        EXPECT_EQ(StatusOf(2), keyArrives ? 0 : 12);
        EXPECT_EQ(CardOpensDoor(second), keyArrives);
        EXPECT_TRUE(CardOpensDoor());
        Restart([&] { PlugIn(); });
        Advance(15s);
    }

    // Whoever holds the old key at its address now.
    second.key = kDefaultKey;
    second.PowerCycle();
    EXPECT_FALSE(CardOpensDoor(second));
}

TEST_F(OsdpStation, AKeyChangeAskedAgainDoesNotSendTheKeyTwiceUnderTheOldOne) {
    ConnectSecond();
    Advance(10s);
    second.unanswered = Code::KeySet;
    bus.eavesdropper = [&](const Frame& command) {
        if (command.address == second.address && command.code == Code::KeySet)
            second.connected = false;
    };
    ChangeKey();
    Advance(4s);

    // Somebody with the old key takes the place of the reader, which has the new key and is cut off.
    bus.eavesdropper = nullptr;
    second.unanswered.reset();
    second.key = kDefaultKey;
    second.PowerCycle();
    second.connected = true;
    Advance(10s);
    ChangeKey();
    Advance(25s);
    EXPECT_EQ(second.key, kDefaultKey);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_EQ(StatusOf(2), 12);
    EXPECT_FALSE(CardOpensDoor(second));
    EXPECT_TRUE(CardOpensDoor());
}

/// A relay on the second reader's line keeps its first KEYSET from it, and answers in its place as the row says; or
/// the reader signs that it is busy, and carries it out only when it is sent again.
TEST_F(OsdpStation, AKeySetKeptBackAnsweredUnsignedOrPutOffIsSentAgainAndTheChangeGoesOn) {
    struct Row {
        const char* name;
        std::optional<Code> forged;
        ByteVector data;
        std::string_view key;
        bool busy = false;
    };
    const Row rows[] = {
        {"kept back", std::nullopt, {}, "0102030405060708090a0b0c0d0e0f10"},
        {"a forged ACK", Code::Ack, {}, "1112131415161718191a1b1c1d1e1f20"},
        {"a forged NAK", Code::Nak, {6}, "2122232425262728292a2b2c2d2e2f30"},
        {"busy, signed", std::nullopt, {}, "3132333435363738393a3b3c3d3e3f40", true},
    };
    ConnectSecond();
    Advance(10s);
    for (const Row& row : rows) {
        bool kept = false;
        bus.interloper = [&](const Frame& command) {
            if (command.address != second.address || command.code != Code::KeySet || std::exchange(kept, true))
                return Buffer();
            if (row.busy)
                second.busy = true;
            else
                second.ignored = Code::KeySet;
            return row.forged ? PlainReply(second.address, command.control, *row.forged, row.data) : Buffer();
        };
        bus.eavesdropper = [&](const Frame&) {
            second.ignored.reset();
            second.busy = false;
        };
        ChangeKey(row.key);
        Advance(25s);
        EXPECT_TRUE(kept) << row.name;
        EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), row.key) << row.name;
        EXPECT_EQ(second.key, ParseKey(row.key)) << row.name;
        EXPECT_THAT((std::array{StatusOf(0), StatusOf(2)}), ElementsAre(0, 0)) << row.name;
        EXPECT_THAT(LogLines("Set SCBK ERROR"), IsEmpty()) << row.name;
        EXPECT_TRUE(CardOpensDoor()) << row.name;
        EXPECT_TRUE(CardOpensDoor(second)) << row.name;
    }

    bus.interloper = nullptr;
    bus.eavesdropper = nullptr;
    ChangeKey(kOtherKey);
    Advance(25s);
    EXPECT_EQ(reader.key, ParseKey(kOtherKey));
    EXPECT_EQ(second.key, ParseKey(kOtherKey));
    EXPECT_TRUE(CardOpensDoor());
    EXPECT_TRUE(CardOpensDoor(second));
}

TEST_F(OsdpStation, AKeyChangeAskedWhileOneRunsIsRefusedAndTheFirstEndsWithOneKeyForAll) {
    ConnectSecond();
    Advance(10s);
    reader.unanswered = Code::KeySet;
    ChangeKey();
    Advance(2s);
    ASSERT_EQ(reader.key, ParseKey(kNewKey));
    EXPECT_EQ(GetOsdp485Control()->OsdpSetSCBKValue(kPort, 0, kOtherKey), -1);
    EXPECT_TRUE(Logged(Format("OSDP RS485 %d is still changing its key", kPort + 1)));
    reader.unanswered.reset();
    Advance(25s);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_EQ(second.key, ParseKey(kNewKey));
    EXPECT_THAT(LogLines("Set SCBK ERROR"), IsEmpty());
    EXPECT_THAT(LogLines("Key Succ"), ElementsAre(HasSubstr(Format("Set RS485%d Reader", kPort + 1))));
    EXPECT_TRUE(CardOpensDoor());
    EXPECT_TRUE(CardOpensDoor(second));
}

/// Whether the station has stored that the reader took the new key.
bool StoredAsTaken(int address) {
    const std::string keys = item::kOsdpReaderKeys[kPort].Get();
    const std::string entry = Format(";%d=%s", address, ToUpper(kNewKey).c_str());
    return keys.find(entry + ";") != std::string::npos || keys.ends_with(entry);
}

/// A step of a key change to both readers, at which the station stops. The first reader is sent the key first.
struct StopStep {
    const char* name;
    /// Once this reader's KEYSET is on the wire, where it is lost or taken with its answer lost ...
    int keySetTo = 0;
    bool arrives = false;
    /// ... or once the station has stored this.
    bool (*stored)() = nullptr;
    bool failCommitSave = false;
    /// The first reader's answers to KEYSET are lost, and the second signs that it refuses the key.
    bool secondRefuses = false;
    /// After the restart both sign that they refuse the key, and the change is dropped.
    bool bothRefuseAfterRestart = false;
    /// Who is left on the old key in the end: locked out, or kept there after its refusal.
    int missed = 0;
    int declined = 0;
};

const StopStep kStopSteps[] = {
    {.name = "BeforeAnyKeySet", .stored = [] { return true; }},
    {.name = "FirstKeySetLost", .keySetTo = kAddress, .missed = kAddress},
    {.name = "FirstKeySetLostThenBothRefuse", .keySetTo = kAddress, .bothRefuseAfterRestart = true},
    {.name = "FirstKeySetTakenAnswerLost", .keySetTo = kAddress, .arrives = true},
    {.name = "AfterFirstAck", .stored = [] { return StoredAsTaken(kAddress); }},
    {.name = "SecondKeySetLost", .keySetTo = 100, .missed = 100},
    {.name = "SecondKeySetTakenAnswerLost", .keySetTo = 100, .arrives = true},
    {.name = "AfterSecondAckBeforeCommitSave", .stored = [] { return StoredAsTaken(100); }, .failCommitSave = true},
    {.name = "AfterCommitSave", .stored = [] { return item::kOsdpBaseKey[kPort].Get() == kNewKey; }},
    {.name = "AfterSecondRefusal",
     .stored = [] { return item::kOsdpKeyChange[kPort].Get().ends_with(";100"); },
     .secondRefuses = true,
     .declined = 100},
};

class OsdpStopDuringKeyChange : public OsdpStation, public testing::WithParamInterface<StopStep> {
protected:
    FakeReader& At(int address) { return address == kAddress ? reader : second; }
};
INSTANTIATE_TEST_SUITE_P(, OsdpStopDuringKeyChange, testing::ValuesIn(kStopSteps),
                         [](auto step) { return step.param.name; });

/// After the restart the change completes, or names at once the reader that it left out, and the next change leaves
/// both readers reading.
TEST_P(OsdpStopDuringKeyChange, TheChangeEndsAfterTheRestartWithEachReaderOnAKeyThatTheStationKnows) {
    const StopStep& step = GetParam();
    ConnectSecond();
    Advance(10s);
    bool reached = false;
    bus.interloper = [&](const Frame& command) {
        if (command.address == step.keySetTo && command.code == Code::KeySet && !std::exchange(reached, true))
            (step.arrives ? At(step.keySetTo).unanswered : At(step.keySetTo).ignored) = Code::KeySet;
        return Buffer();
    };
    if (step.secondRefuses) {
        reader.unanswered = Code::KeySet;
        second.refused = Code::KeySet;
    }
    if (step.failCommitSave)
        FailSavesOfTheKey(true);
    // Right after the second reader's turn, so that the first is sent the key first.
    second.TakeCommands();
    while (second.TakeCommands().empty())
        Advance(20ms);
    ChangeKey();
    for (int wait = 0; wait < 200 && !(step.stored ? step.stored() : reached); ++wait)
        Advance(20ms);
    ASSERT_TRUE(step.stored ? step.stored() : reached);
    Restart([&] {
        bus.interloper = nullptr;
        for (FakeReader* each : {&reader, &second})
            each->unanswered = each->ignored = each->refused = std::nullopt;
        if (step.failCommitSave)
            FailSavesOfTheKey(false);
        if (step.bothRefuseAfterRestart)
            reader.refused = second.refused = Code::KeySet;
        PlugIn();
    });
    Advance(25s);
    const bool dropped = step.bothRefuseAfterRestart;
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), dropped ? "" : kNewKey);
    EXPECT_EQ(item::kOsdpKeyChange[kPort].Get(), "");
    EXPECT_EQ(Logged("Set SCBK ERROR"), dropped);
    // The key under which the dropped change was sent is the port's still, and every reader holds it.
    if (dropped) {
        EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "");
    }
    for (const int slot : {0, 2}) {
        FakeReader& each = At(Addresses()[slot]);
        const bool leftOut = each.address == step.missed || each.address == step.declined;
        EXPECT_EQ(each.key, leftOut || dropped ? kDefaultKey : ParseKey(kNewKey)) << each.address;
        EXPECT_EQ(StatusOf(slot), leftOut ? 12 : 0) << each.address;
        EXPECT_EQ(Logged(Format("OSDP RS485 %d reader %d missed the key change", kPort + 1, each.address)),
                  each.address == step.missed)
            << each.address;
        EXPECT_EQ(Logged(Format("OSDP RS485 %d reader %d refused the new key", kPort + 1, each.address)),
                  each.address == step.declined)
            << each.address;
    }
    for (FakeReader* each : {&reader, &second})
        EXPECT_EQ(CardOpensDoor(*each), each->address != step.missed) << each->address;

    // The one that missed it is given the key by hand; both take the next change.
    reader.refused = second.refused = std::nullopt;
    if (step.missed != 0) {
        At(step.missed).key = *ParseKey(kNewKey);
        At(step.missed).PowerCycle();
        Advance(15s);
    }
    ChangeKey(kOtherKey);
    Advance(25s);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kOtherKey);
    EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "");
    EXPECT_EQ(reader.key, ParseKey(kOtherKey));
    EXPECT_EQ(second.key, ParseKey(kOtherKey));
    EXPECT_THAT((std::array{StatusOf(0), StatusOf(2)}), ElementsAre(0, 0));
    EXPECT_TRUE(CardOpensDoor());
    EXPECT_TRUE(CardOpensDoor(second));
}

TEST_F(OsdpStation, AKeyChangeWhoseEndCannotBeSavedGoesOnUntilItIs) {
    FailSavesOfTheKey(true);
    ChangeKey();
    Advance(25s);
    EXPECT_EQ(reader.key, ParseKey(kNewKey));
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), "");
    EXPECT_FALSE(FileExists("/tmp/osdp_set_succ"));
    EXPECT_TRUE(CardOpensDoor());

    Restart([&] { PlugIn(); });
    EXPECT_TRUE(CardOpensDoor());
    FailSavesOfTheKey(false);
    Advance(5s);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kNewKey);
    EXPECT_EQ(item::kOsdpKeyChange[kPort].Get(), "");
    EXPECT_TRUE(FileExists("/tmp/osdp_set_succ"));
    Restart([&] { PlugIn(); });
    EXPECT_TRUE(CardOpensDoor());
}

// Attacks by somebody who has taken the reader's place on the wire and knows Ann's card, but not the key.
class OsdpAttack : public OsdpStation {
protected:
    /// Answers every command for a minute.
    bool OpensDoor(const std::function<Buffer(const Frame& command)>& answer) {
        reader.connected = false;
        bus.eavesdropper = [&](const Frame& command) { bus.Inject(answer(command)); };
        const bool opened = DoorOpens(60s);
        bus.eavesdropper = nullptr;
        return opened;
    }

    static Buffer PlainCard(const Frame& command) {
        return PlainReply(kAddress, command.control, Code::Card, CardData("123456", 24));
    }
};

TEST_F(OsdpAttack, ClaimingToHaveNoSecureChannel) {
    EXPECT_FALSE(OpensDoor([turn = 0](const Frame& command) mutable {
        return turn++ % 3 == 0 ? PlainReply(kAddress, command.control, Code::Nak, {5}) : PlainCard(command);
    }));
}

TEST_F(OsdpAttack, WaitingForAProbe) {
    EXPECT_FALSE(OpensDoor([](const Frame& command) {
        EXPECT_NE(command.security, Security::None);
        return command.security == Security::None ? PlainCard(command) : Buffer();
    }));
}

TEST_F(OsdpAttack, SayingThatTheReaderIsBusy) {
    const auto busy = [](const Frame& command) { return PlainReply(kAddress, command.control, Code::Busy); };
    bus.interloper = busy;
    EXPECT_TRUE(CardOpensDoor());
    EXPECT_EQ(item::kOsdpStatusCode[kFirstSlot].Get(), 0);
    bus.interloper = nullptr;

    EXPECT_FALSE(OpensDoor(busy));
    EXPECT_EQ(item::kOsdpStatusCode[kFirstSlot].Get(), 11);
}

TEST_F(OsdpAttack, RefusingOrBeingBusyInTheReadersPlaceShowsItSilentAndNothingElse) {
    using Answer = std::function<Buffer(const Frame&)>;
    const auto answer = [](Code code, ByteVector data = {}) -> Answer {
        return [=](const Frame& command) { return PlainReply(kAddress, command.control, code, data); };
    };
    const std::pair<const char*, std::function<void(bool)>> rows[] = {
        {"refusals ahead of it", [&](bool on) { bus.interloper = on ? answer(Code::Nak, {3}) : nullptr; }},
        {"busy in its place",
         [&](bool on) {
             reader.connected = !on;
             bus.interloper = on ? answer(Code::Busy) : nullptr;
         }},
        {"busy itself, signed", [&](bool on) { reader.busy = on; }},
    };
    for (const auto& [name, attack] : rows) {
        attack(true);
        std::set<int> shown;
        for (int step = 0; step < 40; ++step) {
            Advance(500ms);
            shown.insert(StatusOf(0));
        }
        EXPECT_THAT(shown, ElementsAre(0, 11)) << name;
        attack(false);
        Advance(10s);
        EXPECT_TRUE(CardOpensDoor()) << name;
        EXPECT_EQ(StatusOf(0), 0) << name;
    }
}

TEST_F(OsdpAttack, SigningWithTheKeysOfNoSession) {
    reader.connected = false;
    Restart([&] { PlugIn(); });
    EXPECT_FALSE(OpensDoor([](const Frame& command) {
        Buffer frame = BeginFrame({kAddress | kReplyBit, command.control, Security::EncryptedReply, 0, Code::Card},
                                  osdp_encrypt_data({}, {}, CardData("123456", 24)));
        frame.Append(Bytes(ComputeMac({}, {}, frame)).first(kMacSize));
        return EndFrame(frame);
    }));
}

TEST_F(OsdpAttack, ReplayingACard) {
    Buffer recorded;
    reader.PresentCard("123456", 24);
    bus.eavesdropper = [&](const Frame&) {
        if (recorded.size() == 0)
            bus.Inject(recorded = reader.LastReply());
    };
    ASSERT_TRUE(DoorOpens());
    EXPECT_THAT(LogLines("RFID szBuf"), SizeIs(1));

    // While the reader keeps the session going, until the recording's sequence number has come round again.
    bus.eavesdropper = [&](const Frame&) { bus.Inject(recorded); };
    EXPECT_FALSE(DoorOpens());
    EXPECT_FALSE(OpensDoor([&](const Frame&) { return recorded; }));
}

/// Asks the host for the reader's status until it shows `status`.
bool ShowsStatus(HostProcess& host, int readerIndex, int status) {
    const std::string line = Format("item 51 %d %d", int{item::kOsdpStatusCode[readerIndex].key}, status);
    return Eventually([&] {
        host.Type(Format("get 51 %d", int{item::kOsdpStatusCode[readerIndex].key}));
        std::this_thread::sleep_for(200ms);
        return host.Output().find(line) != std::string::npos;
    });
}

TEST(OsdpHost, ASecureReaderOnASerialDeviceOpensTheDoor) {
    FakeReader reader(kAddress, true);
    FakeBus bus({&reader});
    bus.Start();
    const TemporaryFolder folder;
    const std::string settings = folder.Write("settings", "51 25 1\n51 41 1\n51 57 5\n51 1107 128\n");
    HostProcess host(folder.Path() + "/root", {"--settings", settings, "--rs485", "0=" + bus.Device()});

    const auto receives = [&](const ByteVector& record) {
        return Eventually([&] {
            const std::lock_guard lock(bus.mutex);
            return !record.empty();
        });
    };

    host.Type("user add id=P1 card=123456");
    ASSERT_TRUE(host.Expect("user P1 added")) << host.Errors();
    ASSERT_TRUE(receives(reader.lastLed));
    {
        const std::lock_guard lock(bus.mutex);
        reader.PresentCard("12345680", 26);
    }
    EXPECT_TRUE(host.Expect("relay 1 1"));
    EXPECT_TRUE(receives(reader.lastBuzzer));
    EXPECT_EQ(host.Finish(), 0);
}

/// How long a key change waits, on the real clock, for a reader that has fallen silent: seventeen of its visits, 1.2 s
/// apart on a port of two readers, some 20 s. A wait for the change's end takes that and the usual room on top.
constexpr Duration kSilentReaderLeftOut = 20s + 20s;

/// The host with two secure readers for door 1 on port A, at addresses 5 and 6, and Ann's card.
class OsdpHostPair : public testing::Test {
protected:
    OsdpHostPair() { bus.Start(); }

    /// Touches the readers and the relay, which the bus's thread uses.
    bool Touch(const std::function<bool()>& change) {
        const std::lock_guard lock(bus.mutex);
        return change();
    }

    /// Starts the host on the root of before, with Ann's card the first time.
    std::unique_ptr<HostProcess> StartHost() {
        auto host = std::make_unique<HostProcess>(root, options);
        if (std::exchange(m_first, false)) {
            host->Type("user add id=P1 card=123456");
            EXPECT_TRUE(host->Expect("user P1 added")) << host->Errors();
        }
        return host;
    }

    static void ChangeKey(HostProcess& host, std::string_view key = "00112233445566778899AABBCCDDEEFF") {
        host.Type(Format("msg 0x5402a 0 0 33 0:%s", std::string(key).c_str()));
    }

    /// Both readers come to hold the key, and then open the door with Ann's card.
    void ExpectBothReadOn(HostProcess& host, std::string_view key) {
        EXPECT_TRUE(Eventually([&] { return Touch([&] { return reader.key == ParseKey(key); }); })) << key;
        EXPECT_TRUE(Eventually([&] { return Touch([&] { return cut.key == ParseKey(key); }); })) << key;
        for (FakeReader* each : {&reader, &cut}) {
            Touch([&] {
                each->PresentCard("12345680", 26);
                return true;
            });
            EXPECT_TRUE(host.Expect("Relay:1 Status:Successful")) << key << " " << int(each->address);
        }
    }

    std::string Log() const { return folder.Read("root/var/log/doorphone.log"); }

    FakeReader reader{kAddress, true};
    FakeReader cut{kAddress + 1, true};
    FakeBus bus{{&reader, &cut}};
    const TemporaryFolder folder;
    const std::string root = folder.Path() + "/root";
    const std::vector<std::string> options{
        "--settings", folder.Write("settings", "51 25 1\n51 41 1\n51 57 5\n51 58 6\n51 1107 128\n51 1108 128\n"),
        "--rs485", "0=" + bus.Device()};

private:
    bool m_first = true;
};

TEST_F(OsdpHostPair, AReaderCutOffFromAKeyChangeIsLockedOutAcrossARestart) {
    Touch([&] {
        cut.ignored = Code::KeySet;
        bus.eavesdropper = [&](const Frame& command) {
            if (command.address == cut.address && command.code == Code::KeySet)
                cut.connected = false;
        };
        return true;
    });
    const auto showsLockedOut = [&](HostProcess& host) { return ShowsStatus(host, 1, 12); };
    const auto onlyTheFirstReaderOpens = [&](HostProcess& host) {
        Touch([&] {
            cut.TakeCommands();
            cut.PresentCard("12345680", 26);
            return true;
        });
        EXPECT_TRUE(
            Eventually([&] { return Touch([&] { return cut.TakeCommands().find("CHLNG") != std::string::npos; }); }));
        Touch([&] {
            reader.PresentCard("12345680", 26);
            return true;
        });
        EXPECT_TRUE(host.Expect("OPENDOOR_LOG"));
        EXPECT_FALSE(Touch([&] { return cut.news.empty(); })) << "its card was taken";
    };

    {
        const auto host = StartHost();
        ChangeKey(*host);
        ASSERT_TRUE(Eventually([&] { return Touch([&] { return reader.key == ParseKey(kNewKey); }); }));
        ASSERT_TRUE(
            Eventually([&] { return std::filesystem::exists(root + "/tmp/osdp_set_succ"); }, kSilentReaderLeftOut));
        Touch([&] { return cut.connected = true; });
        EXPECT_TRUE(showsLockedOut(*host));
        onlyTheFirstReaderOpens(*host);
        EXPECT_EQ(host->Finish(), 0);
    }
    const auto host = StartHost();
    EXPECT_TRUE(showsLockedOut(*host));
    onlyTheFirstReaderOpens(*host);
    EXPECT_EQ(host->Finish(), 0);
    EXPECT_THAT(Log(), HasSubstr("OSDP RS485 1 reader 6 missed the key change"));
}

/// Reader 6 signs that it refuses the first change. The next is sent to it under its old key, whether it is asked as
/// soon as the host is back up after a restart, or just after a forged unsigned NAK has ended its session.
TEST_F(OsdpHostPair, AReaderThatRefusedTakesTheNextChangeAfterARestartOrAForgedNak) {
    constexpr std::string_view kSecond = "FFEEDDCCBBAA99887766554433221100";
    constexpr std::string_view kThird = "0102030405060708090A0B0C0D0E0F10";
    Touch([&] {
        cut.refused = Code::KeySet;
        return true;
    });
    {
        const auto host = StartHost();
        ASSERT_TRUE(ShowsStatus(*host, 0, 0) && ShowsStatus(*host, 1, 0)) << host->Errors();
        ChangeKey(*host);
        ASSERT_TRUE(ShowsStatus(*host, 1, 12));
        EXPECT_EQ(host->Finish(), 0);
    }
    Touch([&] {
        cut.refused.reset();
        return true;
    });
    EXPECT_THAT(Log(), HasSubstr("OSDP RS485 1 reader 6 refused the new key"));

    const auto host = StartHost();
    ASSERT_TRUE(host->Expect("ready"));
    ChangeKey(*host, kSecond);
    ExpectBothReadOn(*host, kSecond);

    // The bus's thread may call the interloper until the fixture stops it, after this body's locals are gone.
    const auto forged = std::make_shared<bool>(false);
    Touch([&] {
        bus.interloper = [this, forged](const Frame& command) {
            if (command.address != cut.address || std::exchange(*forged, true))
                return Buffer();
            return PlainReply(cut.address, command.control, Code::Nak, {6});
        };
        return true;
    });
    ASSERT_TRUE(Eventually([&] { return Touch([&] { return *forged; }); }));
    std::this_thread::sleep_for(300ms);
    ChangeKey(*host, kThird);
    ExpectBothReadOn(*host, kThird);
    EXPECT_EQ(host->Finish(), 0);
    EXPECT_THAT(Log(), Not(HasSubstr("missed the key change")));
}

/// The station is killed as soon as it has sent the second reader a KEYSET, which never reaches it.
TEST_F(OsdpHostPair, AKeyChangeCutShortByAKillGoesOnAfterTheRestartAndNamesTheReaderThatMissedIt) {
    const auto sent = std::make_shared<bool>(false);
    Touch([&] {
        bus.interloper = [this, sent](const Frame& command) {
            if (command.address == cut.address && command.code == Code::KeySet) {
                *sent = true;
                cut.ignored = Code::KeySet;
            }
            return Buffer();
        };
        return true;
    });
    {
        const auto host = StartHost();
        ASSERT_TRUE(ShowsStatus(*host, 0, 0) && ShowsStatus(*host, 1, 0)) << host->Errors();
        ChangeKey(*host);
        ASSERT_TRUE(Eventually([&] { return Touch([&] { return *sent; }); }));
        host->Signal(SIGKILL);
        host->Finish();
    }
    const auto host = StartHost();
    EXPECT_TRUE(ShowsStatus(*host, 1, 12));
    EXPECT_TRUE(std::filesystem::exists(root + "/tmp/osdp_set_succ"));
    EXPECT_TRUE(Touch([&] { return reader.key == ParseKey(kNewKey) && cut.key == kDefaultKey; }));
    EXPECT_EQ(host->Finish(), 0);
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("OSDP RS485 1 key change goes on"));
    EXPECT_THAT(log, HasSubstr("Set RS4851 Reader5 Key Succ 0"));
    EXPECT_THAT(log, HasSubstr("OSDP RS485 1 reader 6 missed the key change: it must be given the new key by hand"));
}

}  // namespace

/// Readers sign that they refuse the new key. The change ends with every other reader on the new key, and each refuser
/// named, on the key that it proved, at its own address alone; with nobody on the new key, it ends with none. The next
/// change, after a restart, finds each reader on the key that it holds, and both take it.
TEST_F(OsdpStation, AKeyChangeThatReadersSignThatTheyRefuseEndsWithEachNamedOnTheKeyThatItHolds) {
    ConnectSecond();
    Advance(10s);
    struct Row {
        std::vector<FakeReader*> refusers;
        std::string_view refusedKey;
        std::string_view next;
    };
    // The first reader is sent the key first: it takes it before the second refuses, or refuses before the second
    // takes it.
    const Row rows[] = {
        {{&second}, kNewKey, "4142434445464748494a4b4c4d4e4f50"},
        {{&reader}, kOtherKey, "5152535455565758595a5b5c5d5e5f60"},
        {{&reader, &second}, kNewKey, "6162636465666768696a6b6c6d6e6f70"},
    };
    for (const auto& [refusers, refusedKey, next] : rows) {
        const std::string before = item::kOsdpBaseKey[kPort].Get();
        const std::string oldKey = before.empty() ? HexOf(kDefaultKey) : ToUpper(before);
        for (FakeReader* refuser : refusers)
            refuser->refused = Code::KeySet;
        ChangeKey(refusedKey);
        Advance(25s);
        for (FakeReader* refuser : refusers)
            refuser->refused.reset();
        const bool oneTookIt = refusers.size() == 1;
        const std::string name = Format("%d refusing %s", refusers.front()->address, std::string(refusedKey).c_str());
        EXPECT_EQ(item::kOsdpKeyChange[kPort].Get(), "") << name;
        EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), oneTookIt ? refusedKey : before) << name;
        EXPECT_EQ(
            item::kOsdpReaderKeys[kPort].Get(),
            oneTookIt ? Format("%s;%d=%s", ToUpper(refusedKey).c_str(), refusers.front()->address, oldKey.c_str()) : "")
            << name;
        for (FakeReader* refuser : refusers) {
            EXPECT_TRUE(Logged(Format("OSDP RS485 %d reader %d refuses the new key", kPort + 1, refuser->address)))
                << name;
            EXPECT_EQ(HexOf(refuser->key), oldKey) << name;
        }
        EXPECT_EQ(Logged(Format("OSDP RS485 %d reader %d refused the new key: it keeps its old one", kPort + 1,
                                refusers.front()->address)),
                  oneTookIt)
            << name;
        const int refuserSlot = refusers.front() == &reader ? 0 : 2;
        EXPECT_THAT((std::array{StatusOf(refuserSlot), StatusOf(2 - refuserSlot)}), ElementsAre(oneTookIt ? 12 : 0, 0))
            << name;
        for (int restart = 0; restart < 2; ++restart) {
            EXPECT_TRUE(CardOpensDoor()) << name;
            EXPECT_TRUE(CardOpensDoor(second)) << name;
            EXPECT_EQ(StatusOf(refuserSlot), oneTookIt ? 12 : 0) << name;
            Restart([&] { PlugIn(); });
            Advance(15s);
        }

        ChangeKey(next);
        Advance(60s);
        EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), next) << name;
        EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "") << name;
        EXPECT_EQ(reader.key, ParseKey(next)) << name;
        EXPECT_EQ(second.key, ParseKey(next)) << name;
        EXPECT_THAT((std::array{StatusOf(0), StatusOf(2)}), ElementsAre(0, 0)) << name;
        EXPECT_TRUE(CardOpensDoor()) << name;
        EXPECT_TRUE(CardOpensDoor(second)) << name;
    }
}

/// With no reader in touch, a change would wait for whoever comes next, and keep every other change out meanwhile.
TEST_F(OsdpStation, AKeyChangeOnAPortWithNoReaderInTouchIsRefused) {
    reader.connected = false;
    Advance(20s);
    Set(item::kOsdpAddress[kFirstSlot + 1], 7);
    Advance(20s);
    EXPECT_EQ(GetOsdp485Control()->OsdpSetSCBKValue(kPort, 0, kNewKey), -1);
    EXPECT_TRUE(Logged(Format("OSDP RS485 %d has no reader in touch to take a new key", kPort + 1)));
    EXPECT_EQ(item::kOsdpKeyChange[kPort].Get(), "");

    reader.connected = true;
    Advance(20s);
    ChangeKey(kOtherKey);
    Advance(25s);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kOtherKey);
    EXPECT_EQ(reader.key, ParseKey(kOtherKey));
    EXPECT_TRUE(CardOpensDoor());
}

namespace {

/// What befalls the session of a reader that refused the last key change, at a step of the next change.
enum class Upset { None, StationRestarts, ForgedNak, ReaderRestarts, CutOffUntilTheChangeEnds, KeySetsLost };
/// Just before the change is asked for, just after, or once its KEYSET is on the wire and lost.
enum class Step { BeforeTheAsk, AfterTheAsk, AtItsLostKeySet };

struct ExceptedCase {
    bool refuserFirst;
    Step step;
    Upset upset;
};

std::string NameOf(const testing::TestParamInfo<ExceptedCase>& info) {
    static constexpr const char* kUpsets[] = {"SessionUp",      "StationRestarts",          "ForgedNak",
                                              "ReaderRestarts", "CutOffUntilTheChangeEnds", "KeySetsLost"};
    static constexpr const char* kSteps[] = {"BeforeTheAsk", "AfterTheAsk", "AtItsLostKeySet"};
    const ExceptedCase& each = info.param;
    return Format("%sRefuses%s%s", each.refuserFirst ? "First" : "Second", kUpsets[static_cast<int>(each.upset)],
                  kSteps[static_cast<int>(each.step)]);
}

class OsdpExceptedReader : public OsdpStation, public testing::WithParamInterface<ExceptedCase> {
protected:
    /// Answers the reader's next command with a NAK that anybody on the wire can make, ahead of the reader.
    void ForgeNak(FakeReader& to) {
        m_forged = false;
        bus.interloper = [&](const Frame& command) {
            if (command.address != to.address || std::exchange(m_forged, true))
                return Buffer();
            return PlainReply(to.address, command.control, Code::Nak, {6});
        };
    }

    void Upset(FakeReader& refuser) {
        switch (GetParam().upset) {
        case Upset::None:
            return;
        case Upset::StationRestarts:
            return Restart([&] { PlugIn(); });
        case Upset::ForgedNak:
            ForgeNak(refuser);
            for (int wait = 0; wait < 100 && !m_forged; ++wait)
                Advance(20ms);
            ASSERT_TRUE(m_forged);
            return Advance(300ms);
        case Upset::ReaderRestarts:
            return refuser.PowerCycle();
        case Upset::CutOffUntilTheChangeEnds:
            refuser.connected = false;
            // Before the ask it has fallen silent, and is never sent the key.
            if (GetParam().step == Step::BeforeTheAsk)
                Advance(20s);
            return;
        case Upset::KeySetsLost:
            refuser.ignored = Code::KeySet;
            return;
        }
    }

    /// Loses the reader's first KEYSET, and waits until it is on the wire.
    void LoseFirstKeySet(FakeReader& to) {
        bool reached = false;
        bus.interloper = [&](const Frame& command) {
            if (command.address == to.address && command.code == Code::KeySet && !std::exchange(reached, true))
                to.ignored = Code::KeySet;
            return Buffer();
        };
        bus.eavesdropper = [&](const Frame&) { to.ignored.reset(); };
        for (int wait = 0; wait < 500 && !reached; ++wait)
            Advance(20ms);
        bus.interloper = nullptr;
        bus.eavesdropper = nullptr;
        ASSERT_TRUE(reached);
    }

    /// Both readers are on the key, and read.
    void ExpectBothReadOn(std::string_view key) {
        EXPECT_EQ(item::kOsdpKeyChange[kPort].Get(), "");
        EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), key);
        EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "");
        EXPECT_EQ(reader.key, ParseKey(key));
        EXPECT_EQ(second.key, ParseKey(key));
        EXPECT_THAT((std::array{StatusOf(0), StatusOf(2)}), ElementsAre(0, 0));
        EXPECT_TRUE(CardOpensDoor());
        EXPECT_TRUE(CardOpensDoor(second));
    }

private:
    bool m_forged = false;
};

constexpr Upset kUpsets[] = {Upset::None,           Upset::StationRestarts,          Upset::ForgedNak,
                             Upset::ReaderRestarts, Upset::CutOffUntilTheChangeEnds, Upset::KeySetsLost};

std::vector<ExceptedCase> ExceptedCases() {
    std::vector<ExceptedCase> cases;
    for (const bool refuserFirst : {true, false}) {
        for (const Step step : {Step::BeforeTheAsk, Step::AfterTheAsk, Step::AtItsLostKeySet}) {
            for (const Upset upset : kUpsets)
                cases.push_back({refuserFirst, step, upset});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, OsdpExceptedReader, testing::ValuesIn(ExceptedCases()), NameOf);

/// One reader signs that it refuses the new key and keeps the old one; the next change is sent to it under that key as
/// soon as its session is up, however it went down, and again when it proves that key after a KEYSET that was lost. One
/// that is still silent when the change has waited for it as long
/// as for any reader, such as one that restarted just as it was sent the key and answers nothing signed, keeps its old
/// key at its own address, reads with it, and takes the change after.
TEST_P(OsdpExceptedReader, TakesPartInTheNextChangeWhateverItsSession) {
    constexpr std::string_view kLastKey = "7172737475767778797a7b7c7d7e7f80";
    const ExceptedCase& params = GetParam();
    const bool outlastsTheChange = params.upset == Upset::CutOffUntilTheChangeEnds ||
                                   params.upset == Upset::ReaderRestarts || params.upset == Upset::KeySetsLost;
    FakeReader& refuser = params.refuserFirst ? reader : second;
    ConnectSecond();
    Advance(10s);
    refuser.refused = Code::KeySet;
    ChangeKey(kNewKey);
    Advance(25s);
    refuser.refused.reset();
    ASSERT_EQ(item::kOsdpReaderKeys[kPort].Get(),
              Format("%s;%d=%s", ToUpper(kNewKey).c_str(), refuser.address, HexOf(kDefaultKey).c_str()));

    if (params.step == Step::BeforeTheAsk)
        Upset(refuser);
    ChangeKey(kOtherKey);
    if (params.step == Step::AtItsLostKeySet)
        LoseFirstKeySet(refuser);
    if (params.step != Step::BeforeTheAsk)
        Upset(refuser);
    Advance(40s);
    bus.interloper = nullptr;
    if (!outlastsTheChange)
        return ExpectBothReadOn(kOtherKey);

    refuser.connected = true;
    refuser.ignored.reset();
    Advance(15s);
    EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), kOtherKey);
    EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(),
              Format("%s;%d=%s", ToUpper(kOtherKey).c_str(), refuser.address, HexOf(kDefaultKey).c_str()));
    const bool sent = params.step != Step::BeforeTheAsk || params.upset != Upset::CutOffUntilTheChangeEnds;
    EXPECT_TRUE(Logged(
        Format("OSDP RS485 %d reader %d %s: it keeps its old one", kPort + 1, refuser.address,
               sent ? "was sent the new key, but has not been heard with it since" : "was not sent the new key")));
    EXPECT_EQ(refuser.key, kDefaultKey);
    EXPECT_EQ(StatusOf(&refuser == &reader ? 0 : 2), 12);
    EXPECT_TRUE(CardOpensDoor(refuser));
    ChangeKey(kLastKey);
    Advance(25s);
    ExpectBothReadOn(kLastKey);
}

/// A scan empties the slots only to fill them again: a refuser that it finds at its address again keeps its exception,
/// and its session on its own key, also when the settings are reloaded while the scan runs.
TEST_F(OsdpStation, AScanKeepsTheExceptionOfARefuserThatItFindsAgain) {
    ConnectSecond();
    Advance(10s);
    reader.refused = Code::KeySet;
    ChangeKey();
    Advance(25s);
    reader.refused.reset();
    const std::string stored = item::kOsdpReaderKeys[kPort].Get();
    ASSERT_EQ(stored, Format("%s;%d=%s", ToUpper(kNewKey).c_str(), kAddress, HexOf(kDefaultKey).c_str()));

    Receive(MSG_CTRL_DOORPHONE_OSDP_DISCOVER, kPort);
    Advance(10s);
    Announce();
    Advance(kScanTime);
    EXPECT_THAT(Addresses(), ElementsAre(kAddress, 100, -1, -1));
    EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), stored);
    Advance(10s);
    reader.TakeCommands();
    Advance(5s);
    EXPECT_THAT(reader.TakeCommands(), AllOf(HasSubstr("POLL"), Not(HasSubstr("CHLNG"))));
}

/// A refuser is sent the next change's key under its own and falls silent, and the change is dropped as the other
/// reader refuses it. The refuser may hold either key, and takes part in the change after, whatever its session.
TEST_F(OsdpStation, ARefuserSentAKeyByADroppedChangeTakesPartInTheNext) {
    constexpr std::string_view kLastKey = "a1a2a3a4a5a6a7a8a9aaabacadaeafb0";
    constexpr std::string_view kFinalKey = "b1b2b3b4b5b6b7b8b9babbbcbdbebfc0";
    ConnectSecond();
    Advance(10s);
    second.refused = Code::KeySet;
    ChangeKey(kNewKey);
    Advance(25s);
    second.refused.reset();

    reader.refused = Code::KeySet;
    ChangeKey(kOtherKey);
    second.connected = false;
    Advance(40s);
    reader.refused.reset();
    ASSERT_TRUE(Logged("Set SCBK ERROR"));
    ASSERT_EQ(item::kOsdpReaderKeys[kPort].Get(), Format("%s;%d=%s,%s", ToUpper(kNewKey).c_str(), second.address,
                                                         ToUpper(kOtherKey).c_str(), HexOf(kDefaultKey).c_str()));

    ChangeKey(kLastKey);
    Advance(25s);
    ASSERT_EQ(item::kOsdpBaseKey[kPort].Get(), kLastKey);
    second.connected = true;
    Advance(15s);
    EXPECT_EQ(second.key, kDefaultKey);
    EXPECT_TRUE(CardOpensDoor(second));
    EXPECT_EQ(StatusOf(2), 12);
    EXPECT_FALSE(Logged(Format("OSDP RS485 %d reader %d missed the key change", kPort + 1, second.address)));

    ChangeKey(kFinalKey);
    Advance(25s);
    EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "");
    EXPECT_EQ(second.key, ParseKey(kFinalKey));
    EXPECT_TRUE(CardOpensDoor(second));
}

/// The exception that a refusal leaves belongs to the slot's reader: it goes when the slot is emptied, so that the old
/// key opens nothing once the slot is filled again, or when the reader is given the port's key by hand. Either way the
/// next change takes both readers.
TEST_F(OsdpStation, ARefusersExceptionGoesWithItsSlotOrOnceItProvesThePortsKey) {
    struct Row {
        const char* name;
        bool slotEmptied;
        std::string_view refusedKey;
        std::string_view next;
    };
    const Row rows[] = {
        {"slot emptied", true, kNewKey, "8182838485868788898a8b8c8d8e8f90"},
        {"given the port's key", false, kOtherKey, "9192939495969798999a9b9c9d9e9fa0"},
    };
    ConnectSecond();
    Advance(10s);
    for (const auto& [name, slotEmptied, refusedKey, next] : rows) {
        const Key oldKey = second.key;
        second.refused = Code::KeySet;
        ChangeKey(refusedKey);
        Advance(25s);
        second.refused.reset();
        ASSERT_EQ(item::kOsdpReaderKeys[kPort].Get(),
                  Format("%s;%d=%s", ToUpper(refusedKey).c_str(), second.address, HexOf(oldKey).c_str()))
            << name;
        if (slotEmptied) {
            Set(item::kOsdpAddress[kFirstSlot + 2], kNoOsdpAddress);
            EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "") << name;
            Restart([&] { PlugIn(); });
            Set(item::kOsdpAddress[kFirstSlot + 2], second.address);
            Advance(15s);
            EXPECT_FALSE(CardOpensDoor(second)) << name << ": the old key";
        }
        second.key = *ParseKey(refusedKey);
        second.PowerCycle();
        Advance(15s);
        EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "") << name;
        EXPECT_EQ(StatusOf(2), 0) << name;
        EXPECT_TRUE(CardOpensDoor(second)) << name;

        ChangeKey(next);
        Advance(25s);
        EXPECT_EQ(item::kOsdpBaseKey[kPort].Get(), next) << name;
        EXPECT_EQ(item::kOsdpReaderKeys[kPort].Get(), "") << name;
        EXPECT_EQ(reader.key, ParseKey(next)) << name;
        EXPECT_EQ(second.key, ParseKey(next)) << name;
        EXPECT_THAT((std::array{StatusOf(0), StatusOf(2)}), ElementsAre(0, 0)) << name;
        EXPECT_TRUE(CardOpensDoor()) << name;
        EXPECT_TRUE(CardOpensDoor(second)) << name;
    }
}

}  // namespace
