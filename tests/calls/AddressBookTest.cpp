#include "calls/NodeAddress.h"
#include "calls/ZolpCallControl.h"
#include "common/items/Controller.h"
#include "common/items/DoorSettings.h"
#include "common/items/Management.h"
#include "common/items/PushButton.h"
#include "common/items/Status.h"
#include "common/records/Call.h"
#include "common/records/Dial.h"
#include "platform/config/Config.h"
#include "platform/config/Items.h"
#include "platform/util/Files.h"
#include "support/Platform.h"
#include "support/StoreWriter.h"

namespace {

constexpr const char* kSite = R"(
    <Group Name="Flat" Number="700" DisplayName="The Okafors" DisplayText="1205" NameByUserID="1">
      <Device Type="2" Name="Hall" Node="1.2.3.12.5" IP="192.0.2.51" SIP="5101" UserID="U1" SecondNumber="5102"
              RingExtraNumber="1" ExtraNumber="5103"/>
      <Device Type="100" Node="1.2.3.12.5" SIP="5104" Key2="88" UserID="U2" RingExtraNumber="1" PhoneIsFallback="1"
              Phone="555"/>
    </Group>
    <Group Name="Monitors" Number="701" CallType="1">
      <Device Type="2" Name="Attic" Node="1.2.3.13.1" Room="1205" IP="192.0.2.52" SIP="5201" RingExtraNumber="1"/>
      <Device Type="2" Name="Next block" Node="1.2.30.12.5" Room="1205" IP="192.0.2.53" PhoneIsFallback="1" Phone="556"/>
    </Group>
    <Group Name="All Residents" CallType="2">
      <Device Type="1" Name="Front door" Node="1.2.3" IP="192.0.2.10"/>
      <Device Type="3" Name="Desk" Node="1.2.3" IP="192.0.2.20" SIP="900"/>
      <Device Type="5" Name="Site office" Node="1" IP="192.0.2.21"/>
    </Group>)";

class AddressBook : public Platform {
protected:
    AddressBook() {
        item::kZolpAddress.Set("1.2.3");
        Load(kSite);
    }

    static void Store(const char* path, const std::string& groups) {
        TouchFile(path);
        WriteFile(path, "<DeviceList>" + groups + "</DeviceList>");
    }

    static void Load(const std::string& groups) {
        Store(kDeviceInfoFile, groups);
        ASSERT_EQ(Book().UpdateZolpList(), 0);
    }

    static CZolpCallControl& Book() { return *CZolpCallControl::GetInstance(); }

    static std::string Expanded(std::string_view numbers) {
        char list[256];
        CopyText(list, numbers);
        Book().GetZolpSameDeviceNodeAddr(list);
        return list;
    }
};

TEST(NodeAddress, ALongerRoomNumberReplacesMoreOfTheOwnNode) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "1.2.3.0.0"},
        {"5", "1.2.3.0.5"},
        {"905", "1.2.3.9.5"},
        {"1205", "1.2.3.12.5"},
        {"301205", "1.2.30.12.5"},
        {"7301205", "1.7.30.12.5"},
        {"107301205", "1.107.30.12.5"},
        {"4107301205", "4.107.30.12.5"},
        {"654107301205", "654.107.30.12.5"},
        {"9654107301205", "1.2.3.0.0"},
        {"12x5", "1.2.3.12.0"},
    };
    for (const auto& [room, node] : cases)
        EXPECT_EQ(NodeOfRoom("1.2.3", room), node) << room;
}

TEST(NodeAddress, UserNamesHaveAnOptionalTypeAndExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"2_1.2.3-4", "2 1.2.3 4"}, {"1.2", "ALL 1.2 ALL"}, {"ALL_1-ALL", "ALL 1 ALL"}, {"", "invalid"},
        {"2_", "invalid"},          {"1.2-", "invalid"},    {"x_1.2", "invalid"},       {"1.2-x", "invalid"},
        {"2_-4", "invalid"},
    };
    for (const auto& [name, expected] : cases) {
        const auto node = GetDeviceNodeStr(name);
        EXPECT_EQ(node ? node->type + ' ' + node->address + ' ' + node->extension : "invalid", expected) << name;
    }
}

TEST_F(AddressBook, TheServerModeChoosesTheFile) {
    Store(kZolpAddressFile, R"(<Group Name="Book"><Device Name="Gate" IP="192.0.2.10"/></Group>)");
    item::kCurrentIpAddress.Set("192.0.2.10");
    const std::tuple<int, int, const char*, const char*> cases[] = {
        {kServerNone, 0, "Flat", ""},
        {kServerNone, 1, "Book", ""},
        {kServerCloud, 1, "Flat", ""},
        {kServerZolp, 0, "Book", "Gate"},
    };
    for (const auto& [mode, discovery, firstGroup, location] : cases) {
        item::kServerConnectMode.Set(mode);
        item::kDiscoveryMode.Set(discovery);
        ASSERT_EQ(Book().UpdateZolpList(), 0);
        EXPECT_EQ(Book().GetZOLPDevInfoList()->name, firstGroup);
        EXPECT_EQ(item::kDeviceLocation.Get(), location);
    }

    RemoveFile(kZolpAddressFile);
    EXPECT_EQ(Book().UpdateZolpList(), -1);
    EXPECT_FALSE(Book().GetZolpAddr("1.2.3.12.5"));
    EXPECT_EQ(Expanded("1.2.3"), "1.2.3");
}

/// The location that the device takes from the list is saved at once, so that one that another process saves and
/// announces later is the device's location.
TEST_F(AddressBook, ALocationThatAnotherProcessSavesAfterTheListGaveOneIsRead) {
    Store(kZolpAddressFile, R"(<Group Name="Book"><Device Name="Gate" IP="192.0.2.10"/></Group>)");
    item::kCurrentIpAddress.Set("192.0.2.10");
    item::kServerConnectMode.Set(kServerZolp);
    ASSERT_EQ(Book().UpdateZolpList(), 0);
    ASSERT_EQ(item::kDeviceLocation.Get(), "Gate");
    Settle();
    StoreWriter other(DevicePath(kConfigDatabasePath));
    EXPECT_EQ(other.Stored(item::kDeviceLocation.section, item::kDeviceLocation.key), "Gate");
    other.Save(item::kDeviceLocation.section, item::kDeviceLocation.key, "Lobby");
    ASSERT_EQ(cfg_reload(item::kDeviceLocation.section), 0);
    EXPECT_EQ(item::kDeviceLocation.Get(), "Lobby");
}

TEST_F(AddressBook, ARoomRingsItsDevicesBelowTheOwnNode) {
    DIAL_DATA room{};
    EXPECT_EQ(Book().GetDialDataFromRoomNum("1205", &room), 0);
    EXPECT_STREQ(room.szDialNum, "192.0.2.51;5104;192.0.2.52");
    EXPECT_STREQ(room.DisplayName, "Attic");

    DIAL_DATA all{};
    EXPECT_EQ(Book().GetDialDataFromRoomNum("", &all), 0);
    EXPECT_STREQ(all.szDialNum, "192.0.2.51;5104;192.0.2.52;192.0.2.20");

    DIAL_DATA elsewhere{};
    EXPECT_EQ(Book().GetDialDataFromRoomNum("301205", &elsewhere), -1);
}

TEST_F(AddressBook, NodeAddressesBecomeTheNumbersOfTheirDevices) {
    EXPECT_EQ(Expanded("1.2.3.12;101;1.2.30"), "192.0.2.51;5104;101;1.2.30;");
    EXPECT_EQ(Expanded(std::string(125, '7') + ";1.2.3.13"), std::string(125, '7') + ";192.0.2.52;");
    EXPECT_EQ(Book().GetManagementNum(), "900");
    EXPECT_EQ(Book().GetZolpAddrByAreaCode("001002031205", Book().GetZOLPDevInfoList()->devices)->sipNumber, "5101");
}

TEST_F(AddressBook, ACloudGroupRingsItsNumberAndItsMembers) {
    DIAL_DATA request{};
    ASSERT_EQ(Book().GetDialDataFromRoomNumForCloud(kAllResidents, &request), CZolpCallControl::kGroupFilled);
    EXPECT_STREQ(request.szDialNum, "700;192.0.2.51;5103;;5104;");
    EXPECT_STREQ(request.szFallbackNum, "555");
    EXPECT_STREQ(request.DisplayName, "The Okafors");
    EXPECT_EQ(request.nNameLookup, 1);

    ASSERT_EQ(Book().GetDialDataFromRoomNumForCloud("Monitors", &request), CZolpCallControl::kGroupFilled);
    EXPECT_STREQ(request.szDialNum, "701;192.0.2.52;5201;192.0.2.53;");
    EXPECT_STREQ(request.szFallbackNum, "");
    EXPECT_STREQ(request.DisplayName, "Monitors");

    EXPECT_EQ(Book().GetDialDataFromRoomNumForCloud("Nobody", &request), CZolpCallControl::kNoSuchGroup);
    Load(R"(<Group Name="In turn" CallType="2"/>)");
    EXPECT_EQ(Book().GetDialDataFromRoomNumForCloud("In turn", &request), CZolpCallControl::kGroupIsSequential);
}

TEST_F(AddressBook, AFullListHoldsOnlyWholeNumbers) {
    std::string devices;
    for (int host = 100; host < 130; ++host)
        devices += Format(R"(<Device Type="2" Node="1.2.3.1.1" IP="192.168.1.%d"/>)", host);
    Load(R"(<Group Name="Crowd">)" + devices + "</Group>");
    DIAL_DATA room{};
    DIAL_DATA group{};
    Book().GetDialDataFromRoomNum("101", &room);
    Book().GetDialDataFromRoomNumForCloud("Crowd", &group);

    for (const std::string& list : {std::string(room.szDialNum), std::string(group.szDialNum), Expanded("1.2.3")}) {
        EXPECT_THAT(Split(list, ";"), SizeIs(18));
        EXPECT_EQ(Split(list, ";").back(), "192.168.1.117");
    }
}

TEST_F(AddressBook, CallersAreNamedAfterTheirDevices) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"192.0.2.51", "Spoof", "Hall"},
        {"5104", "", "1.2.3.12.5"},
        {"42", "Bob", "Bob"},
        {"42", "", "42"},
        {"", "", ""},
    };
    for (const auto& [number, offered, shown] : cases) {
        CALL_DATA call{};
        CopyText(call.remote_username, number);
        CopyText(call.remote_displayname, offered);
        Book().ReplaceCallDataForDialIn(&call);
        EXPECT_STREQ(call.remote_displayname, shown) << number;
    }
    EXPECT_EQ(Book().GetDisplayName("5102"), "1205");
    EXPECT_EQ(Book().GetDisplayName(""), std::nullopt);
    EXPECT_EQ(Book().GetUIDByIPFromDevInfo("192.0.2.51"), "U1");
    EXPECT_EQ(Book().GetUIDByIPFromDevInfo(""), std::nullopt);
}

TEST_F(AddressBook, WhiteListsAdmitOnlyKnownCallers) {
    for (const char* known : {"700", "192.0.2.51", "5101", "U1", "5104", "1889"})
        EXPECT_EQ(Book().IsInDevInfoList(known), 0) << known;
    for (const char* stranger : {"", "5102", "U2", "192.0.2.5"})
        EXPECT_EQ(Book().IsInDevInfoList(stranger), -1) << stranger;
    EXPECT_EQ(Book().IsIPInContactList("192.0.2.51"), 0);
    EXPECT_EQ(Book().IsIPInContactList("5101"), -1);

    item::kPushButtonNumbers.Set("sip:101@10.1.1.5;102@host:5060;;103");
    item::kRobinNumbers.Set("201;;202");
    for (const char* called : {"101", "10.1.1.5", "host:5060", "103", "202"})
        EXPECT_EQ(Book().IsSoftKeyValueAndRobinCall(called), 0) << called;
    for (const char* stranger : {"", "5060", "sip", "20"})
        EXPECT_EQ(Book().IsSoftKeyValueAndRobinCall(stranger), -1) << stranger;
}

}  // namespace
