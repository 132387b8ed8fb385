/*
 * Checks how door configuration text becomes a lookup from reader to doors and a stored table of
 * OSDP addresses. ParseDoorConfig takes a door with its entry readers and its exit readers,
 * GetAccessibleDoors asks the lookup, and WriteOSDPAddrTocfg fills the slots that the last test
 * reads back. They all work on the one map from GetInstance, so doors add up from call to call
 * until ClearDoorConfig.
 */
#include "common/items/Readers.h"
#include "readers/VirtualDoorControl.h"
#include "support/Platform.h"

using testing::Pair;

namespace {

class DoorMapping : public Platform {
protected:
    VirtualDoorControl& map = *VirtualDoorControl::GetInstance();
};

TEST_F(DoorMapping, AReaderGetsItsExitDoorsAndThenItsEntryDoors) {
    map.ParseDoorConfig("1", "Wiegand_H; RS485_B_3 ", ";;");
    map.ParseDoorConfig("2", "RS485_A_0", "Internal;Wiegand_H");
    map.ParseDoorConfig("3", "Wiegand_H", "");
    // Door 2 leads although it was parsed second, because exits go before entries.
    EXPECT_THAT(map.GetAccessibleDoors(WiegandReader(7)),
                ElementsAre(Pair("2", kDirectionExit), Pair("1", kDirectionEntry), Pair("3", kDirectionEntry)));
    EXPECT_THAT(map.GetAccessibleDoors(OsdpReader(1, 3)), ElementsAre(Pair("1", kDirectionEntry)));
    EXPECT_THAT(map.GetAccessibleDoors(OsdpReader(0, 0)), ElementsAre(Pair("2", kDirectionEntry)));
    EXPECT_THAT(map.GetAccessibleDoors(kInternalReader), ElementsAre(Pair("2", kDirectionExit)));
    map.ClearDoorConfig();
    EXPECT_THAT(map.GetAccessibleDoors(kInternalReader), IsEmpty());
}

TEST_F(DoorMapping, ANameThatIsNoReadersGivesItsDoorToNobody) {
    map.ParseDoorConfig("1", "RS485_J_1;RS485_A_128;RS485_A_-9;RS485_A;Wiegand_I;internal",
                        "RS485_A_x;RS485_B_5x;RS485_C_1.0");
    // Six entry names and three exit names are malformed, and each adds its door under kNoReader.
    EXPECT_THAT(map.GetAccessibleDoors(kNoReader), SizeIs(9));
    EXPECT_THAT(map.GetAOSDPAddress(), IsEmpty());
}

TEST_F(DoorMapping, TheFirstFourAddressesOfAPortFillItsSlots) {
    item::kOsdpAddress[2].Set(9);
    item::kOsdpSerialNumber[2].Set("04030201");
    map.ParseDoorConfig("1", "RS485_A_5;RS485_C_1;RS485_C_2;RS485_C_1;RS485_C_3", "RS485_A_7;RS485_C_4;RS485_C_5");
    EXPECT_THAT(map.GetAccessibleDoors(OsdpReader(2, 5)), SizeIs(1));
    map.WriteOSDPAddrTocfg();

    std::vector<int> addresses;
    for (int index = 0; index < 12; ++index)
        addresses.push_back(item::kOsdpAddress[index].Get());
    // Port A keeps 5 and 7 in slots 0 and 1. Port C starts at slot 8, counts its repeated 1 once
    // and has no slot left for 5, its fifth address.
    EXPECT_THAT(addresses, ElementsAre(5, 7, -1, -1, -1, -1, -1, -1, 1, 2, 3, 4));
    // Slot 2 lost its address 9, so the serial number that belonged to it goes too.
    EXPECT_EQ(item::kOsdpSerialNumber[2].Get(), "");
    EXPECT_EQ(item::kOsdpStatusCode[2].Get(), 13);
}

}  // namespace
