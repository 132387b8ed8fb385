#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ManagedStation.h"
#include "common/items/Management.h"
#include "management/ClientRequests.h"
#include "platform/config/DeviceList.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/DoorSchedules.h"
#include "platform/config/EmergencyRules.h"
#include "platform/config/PlatformUsers.h"
#include "platform/config/Users.h"

// Every file that the management client names, walked with every kind of file that must change nothing: the records in
// force stay, and the notice is not answered as done.

namespace {

using testing::IsEmpty;

/// What the client delivers under one message id, and how to see what the device holds of it.
struct NamedFile {
    uint32_t id;
    uint32_t answer;  ///< 0 when none is sent.
    std::string good;
    /// Files that hold records which cannot all be read.
    std::vector<std::string> unreadable;
    /// An empty file withdraws what the device holds of this kind, as the client means it to.
    bool emptyWithdraws = false;
    std::function<std::string()> inForce;
    /// Gives the device the records that the file replaces, where the good file alone does not.
    std::function<void()> establish = [] {};
    /// Makes the device wait for the file, where it takes it only as an answer.
    std::function<void()> prepare = [] {};
};

template <class Key>
std::string CodesOf(const Key* keys) {
    std::string codes;
    for (const Key& key : Linked(keys))
        codes.append(key.Code).append(" ");
    return codes;
}

std::string UsersInForce() {
    const UserList users(cfg_get_user_list(source::kAny));
    std::string text;
    for (const USER_DATA_T& user : Linked(users))
        text += Format("%s %s %s;", user.PerID, user.Meta, CodesOf(user.pICKey).c_str());
    return text;
}

std::string FileInForce(const char* path) {
    return ReadFile(path).value_or("(none)");
}

class NamedFiles : public ManagedStation {
protected:
    void BeforeBoot() override { item::kConnectMode.Set(kConnectCloud); }

    void SetUp() override {
        ManagedStation::SetUp();
        m_outside = std::filesystem::path(DevicePath("/")).parent_path().string() + ".outside";
        ASSERT_EQ(mkfifo(DevicePath("/tmp/fifo").c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/null", DevicePath("/tmp/null"));
        std::filesystem::create_symlink(m_outside, DevicePath("/tmp/outside"));
        ASSERT_TRUE(MakeFolders("/tmp/folder"));
    }
    void TearDown() override {
        std::filesystem::remove(m_outside);
        ManagedStation::TearDown();
    }

    /// The files, each under its own name, that must change nothing.
    std::vector<std::string> BadFiles(const NamedFile& file) {
        WriteFile(m_outside, file.good);
        std::vector<std::string> paths = {"/tmp/missing", "/tmp/fifo", "/tmp/null", "/tmp/outside", "/tmp/folder"};
        const auto add = [&](std::string_view content) {
            const std::string path = Format("/tmp/bad%zu", paths.size());
            EXPECT_TRUE(::WriteFile(path, content));
            paths.push_back(path);
        };
        if (!file.emptyWithdraws)
            add("");
        add(std::string_view(file.good).substr(0, file.good.size() / 2));
        for (const std::string& unreadable : file.unreadable)
            add(unreadable);
        return paths;
    }

    static void WriteFile(const std::string& hostPath, std::string_view content) {
        std::ofstream(hostPath, std::ios::binary | std::ios::trunc) << content;
    }

    /// The platform's keys become users of their own, which a synchronisation of users replaces.
    void DeliverUsers() {
        Deliver(MSG_D2P_ACCESS_CONTROL_META, R"({"User":[{"PerID":"C1","Meta":"v1"}]})", "v1");
        Deliver(MSG_D2P_ACCESS_CONTROL_INFO, ReadProjectFile("examples/management/users.json"));
    }

    std::vector<NamedFile> Files() {
        const std::string cards = ReadProjectFile("examples/management/cards.xml");
        const std::string nested = R"(<KeyData><List><Key Code="00ABCDEF"/></List></KeyData>)";
        const std::string devices = ReadProjectFile("examples/device-list.xml");
        const std::string strayDevice =
            R"(<DeviceList><List><Group Name="x"><Device SIP="1"/></Group></List></DeviceList>)";
        return {
            {.id = MSG_D2P_PRIVATE_KEY_FILE,
             .answer = MSG_P2D_PRIVATE_KEY_FILE_MD5,
             .good = R"(<KeyData><Key Code="4711"/><Key Code="4712"/></KeyData>)",
             .unreadable = {R"(<KeyData><Key Code="4711" Relay="x"/></KeyData>)", nested},
             .emptyWithdraws = true,
             .inForce = [] { return CodesOf(DoorKeyList(cfg_get_private_doorkey_by_cloud(1)).get()); }},
            {.id = MSG_D2P_RF_KEY_FILE,
             .answer = MSG_P2D_RF_KEY_FILE_MD5,
             .good = cards,
             .unreadable = {R"(<KeyData><Key Code="00ABCDEF" ScheduleID="x"/></KeyData>)", nested},
             .emptyWithdraws = true,
             .inForce = [] { return CodesOf(DoorKeyList(cfg_get_ic_doorkey_by_cloud(1)).get()); }},
            {.id = MSG_D2P_ZOLP_ADDRESS_FILE,
             .answer = MSG_P2D_ZOLP_ADDRESS_FILE_MD5,
             .good = devices,
             .unreadable = {"<PhoneBook/>", strayDevice},
             .emptyWithdraws = true,
             .inForce = [] { return FileInForce(kZolpAddressFile); }},
            {.id = MSG_D2P_DEVICE_INFO_FILE,
             .answer = MSG_P2D_DEVICE_INFO_FILE_MD5,
             .good = devices,
             .unreadable = {"<PhoneBook/>", strayDevice},
             .inForce = [] { return FileInForce(kDeviceInfoFile); }},
            {.id = MSG_D2P_TIME_ZONE_FILE,
             .answer = 0,
             .good = R"(<?xml version="1.0"?><TimeZoneList><TimeZone Name="Berlin" Offset="+1:00"/></TimeZoneList>)",
             .inForce = [] { return FileInForce("/config/System/TimeZone.xml") + item::kTimeZoneMd5.Get(); }},
            {.id = MSG_D2P_RULE_CONFIG_FILE,
             .answer = MSG_P2D_RULE_CONFIG_FILE_MD5,
             .good = ReadProjectFile("examples/emergency-rules.json"),
             .unreadable = {R"({"EmergencyRule":[],"EventTriggerRule":"oops"})"},
             .inForce = [] { return Format("%d %zu", cfg_get_emrule_count(), cfg_get_emrule_elevators().size()); }},
            {.id = MSG_D2P_ACCESS_CONTROL_INFO,
             .answer = 0,
             .good = ReadProjectFile("examples/management/users.json"),
             .unreadable = {R"({"UserType":0,"User":[{"PerID":"C1","Card":"00000009","Cars":"AB123"}]})",
                            R"({"UserType":0,"User":[{"PerID":"C1","Card":"00000009"},7]})"},
             .inForce = UsersInForce,
             .establish = [this] { DeliverUsers(); },
             .prepare = [this] { Deliver(MSG_D2P_ACCESS_CONTROL_META, R"({"User":[{"PerID":"C1","Meta":"v2"}]})"); }},
            {.id = MSG_D2P_ACCESS_CONTROL_META,
             .answer = MSG_P2D_USER_DATA_MD5,
             .good = R"({"User":[{"PerID":"C1","Meta":"v1"}]})",
             .unreadable = {R"({"User":"C1"})", R"({"User":[{"Meta":"v1"}]})"},
             .inForce = UsersInForce,
             .establish = [this] { DeliverUsers(); }},
            {.id = MSG_D2P_SCHEDULE_INFO,
             .answer = MSG_P2D_SCHEDULE_FILE_MD5,
             .good = ReadProjectFile("examples/management/schedules.json"),
             .unreadable = {R"({"UserType":0,"Schedule":"oops"})"},
             .inForce =
                 [] {
                     const ScheduleList access(cfg_get_schedule_list_by_source(source::kCloud));
                     const HolidayList holidays(cfg_get_holiday_by_source_type_and_company(source::kCloud, nullptr));
                     return Format("%td %td", std::ranges::distance(Linked(access)),
                                   std::ranges::distance(Linked(holidays)));
                 }},
        };
    }

    std::string m_outside;
};

TEST_F(NamedFiles, AFileThatCannotBeTakenWholeChangesNothingAndIsNotAnswered) {
    const std::vector<NamedFile> files = Files();
    for (const uint32_t id : ClientFileIds())
        ASSERT_TRUE(std::ranges::any_of(files, [&](const NamedFile& file) { return file.id == id; }))
            << Format("0x%x names a file that this test does not walk", id);

    for (const NamedFile& file : files) {
        file.establish();
        Deliver(file.id, file.good, "good");
        const std::string before = file.inForce();
        ASSERT_NE(before, "") << Format("0x%x", file.id);
        for (const std::string& path : BadFiles(file)) {
            file.prepare();
            Send(file.id, Payload(292).Text(0, path).Text(256, "bad"));
            Advance(1s);
            EXPECT_EQ(file.inForce(), before)
                << Format("0x%x ", file.id) << path << ": " << ReadFile(path).value_or("");
            if (file.answer != 0) {
                EXPECT_THAT(TextsTold(file.answer), testing::Not(testing::Contains("bad")))
                    << Format("0x%x ", file.id) << path << ": " << ReadFile(path).value_or("");
            }
        }
    }
}

}  // namespace
