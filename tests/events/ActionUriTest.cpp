#include "common/items/ActionUrl.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/messages/Management.h"
#include "common/messages/Web.h"
#include "common/records/Access.h"
#include "core/Control.h"
#include "events/ActionURIControl.h"
#include "events/ActionUriQuery.h"
#include "events/DoorHistoryControl.h"
#include "platform/config/DoorHistory.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/Schedules.h"
#include "platform/util/Text.h"
#include "support/DoorStation.h"

namespace {

using enum ActionUriResult;

TEST(ActionUriQuery, SplitsPairsAndRestoresEscapes) {
    const std::pair<const char*, const char*> valuesOfB[] = {
        {"a=1&&b=2", "2"},
        {"x&b=1", "1"},
        {"b=x=y&d=e", "x=y"},
        {"b=1&b=2&", "2"},
        {"b=1&junk", "1"},
        {"B=1", ""},
        {"b=`A`B`C`D`E`F`G`H`I`J`K", "`&= \r\n'%/$#+"},
        {"b=`AB", "`B"},
        {"b=`D`", " `"},
        {"b=`D`Z`D", " `Z`D"},
        {"b=`\xff`D", "`\xff`D"},
    };
    for (const auto& [text, value] : valuesOfB)
        EXPECT_EQ(ActionUriQuery(text).Text("b"), value) << text;
}

class ActionUri : public DoorStation {
protected:
    void BeforeBoot() override {
        item::kHttpOpenEnabled.Set(1);
        item::kHttpOpenUser.Set("api");
        item::kHttpOpenPassword.Set("hunter&2");
    }

    /// Sends a query as the web server does, and returns the answer that it gets.
    ActionUriResult Ask(const std::string& query) {
        const size_t before = Sent(peer::kWebServer, MSG_P2W_ACTION_URI_RESULT).size();
        Receive(MSG_W2P_ACTION_URI, 0, 0, query.data(), query.size());
        Advance(200ms);
        return static_cast<ActionUriResult>(Sent(peer::kWebServer, MSG_P2W_ACTION_URI_RESULT).at(before).wParam);
    }

    ActionUriResult Open(const std::string& more) {
        return Ask("action=OpenDoor&UserName=api&Password=hunter`B2&" + more);
    }

    /// For each entry, "relays/failure".
    static std::vector<std::string> History() {
        GetDoorHistoryControl()->Flush();
        std::vector<std::string> entries;
        for (const DoorHistoryRow& row : cfg_get_ic_history())
            entries.push_back(row.relays + '/' + std::to_string(row.failure));
        return entries;
    }
};

TEST_F(ActionUri, OpensADoorWithTheRightPasswordAndKeepsSecretsOutOfTheRecords) {
    AddUser({.id = "P1", .name = "Ann"});
    EXPECT_EQ(Open("DoorNum=2&Name=Ann&UnlockType=PrivatePIN&Code=864209"), Done);
    EXPECT_EQ(MovedRelays(), "2");

    ASSERT_THAT(History(), ElementsAre("2/0"));
    const DoorHistoryRow row = cfg_get_ic_history().at(0);
    EXPECT_EQ(row.result, 1);
    EXPECT_EQ(row.type, static_cast<int>(OPEN_DOOR_TYPE_E::PrivatePin));
    EXPECT_EQ(row.perId, "P1");
    EXPECT_EQ(row.code, "******");
    EXPECT_FALSE(Logged("hunter") || Logged("864209"));
}

TEST_F(ActionUri, RefusalsOpenNothingAndAreRecorded) {
    item::kOutputUsage[1].Set(0);
    Set(item::kRelayLockDown[2], 1);
    EXPECT_EQ(Open("DoorNum=1&Password=hunter"), Refused);
    EXPECT_EQ(Open("DoorNum=1&UserName=Api"), Refused);
    EXPECT_EQ(Open("DoorNum=1&SecurityMode=1"), Refused);
    EXPECT_EQ(Ask("action=OpenDoor&DoorNum=1&SecurityMode=2&AuthResult=1"), Refused);
    EXPECT_EQ(Open("DoorNum=0"), NoSuchDoor);
    EXPECT_EQ(Open("DoorNum=9"), NoSuchDoor);
    EXPECT_EQ(Open("DoorNum=1x"), NoSuchDoor);
    EXPECT_EQ(Open("DoorNum=2.0"), NoSuchDoor);
    EXPECT_EQ(Open("DoorNum=6"), HttpDisabled);
    EXPECT_EQ(Open("DoorNum=3"), LockedDown);
    item::kHttpOpenEnabled.Set(0);
    EXPECT_EQ(Open("DoorNum=1"), HttpDisabled);

    EXPECT_EQ(MovedRelays(), "");
    EXPECT_THAT(History(), ElementsAre("/1", "/1", "/1", "/1", "/18", "/6", "/18"));
    EXPECT_FALSE(Logged("hunter"));
}

TEST_F(ActionUri, WithoutALoginOfItsOwnTheDeviceOpensToNobody) {
    item::kHttpOpenUser.Set("");
    item::kHttpOpenPassword.Set("");
    EXPECT_EQ(Ask("action=OpenDoor&DoorNum=1"), Refused);
    EXPECT_EQ(Ask("action=OpenDoor&DoorNum=1&UserName=&Password="), Refused);
    EXPECT_EQ(MovedRelays(), "");
    item::kHttpOpenPassword.Set("pin");
    EXPECT_EQ(Ask("action=OpenDoor&DoorNum=1&Password=pin"), Done);
}

TEST_F(ActionUri, TrustsTheWebServersOwnCheck) {
    EXPECT_EQ(Ask("action=OpenDoor&DoorNum=1&SecurityMode=1&AuthResult=1"), Done);
    EXPECT_EQ(MovedRelays(), "1");
}

// The web server must append its own verdict after the caller's query, because the last value of a key wins.
TEST_F(ActionUri, TheLastValueOfARepeatedKeyDecides) {
    const std::pair<const char*, ActionUriResult> cases[] = {
        {"SecurityMode=1&AuthResult=1&AuthResult=0", Refused},
        {"SecurityMode=1&AuthResult=1&SecurityMode=0", Refused},
        {"SecurityMode=0&AuthResult=1&SecurityMode=1", Done},
        {"UserName=api&Password=hunter`B2&Password=wrong", Refused},
        {"Password=wrong&UserName=api&Password=hunter`B2", Done},
        {"SecurityMode=1&AuthResult=1&DoorNum=1&DoorNum=2", Done},
    };
    for (const auto& [keys, result] : cases)
        EXPECT_EQ(Ask(std::string("action=OpenDoor&DoorNum=3&") + keys), result) << keys;
    EXPECT_EQ(MovedRelays(), "23");
}

/// The management client's request to open relay 3.
std::vector<char> RemoteOpeningOfRelay3() {
    std::vector<char> request(288);
    std::ranges::copy(std::string_view("Desk"), request.begin());
    request[32] = '2';
    std::ranges::copy(std::string_view("OpenDoor"), request.begin() + 256);
    return request;
}

// What the worker cannot take is refused at once, so that memory stays bounded and nothing else waits behind it.
TEST_F(ActionUri, AFloodOfCommandsIsRefusedAtOnceAndHoldsUpNoCardNorAnotherProcess) {
    AddUser({.id = "P1", .card = "00123456", .relays = "1"});
    constexpr int kFlood = 300;
    Mutex mutex;
    Condition halfPosted;
    std::atomic<int> posted = 0;
    Worker webServer;
    webServer.Start("WebServer", [&] {
        const std::string query = "action=OpenDoor&DoorNum=2&UserName=api&Password=wrong";
        for (; posted < kFlood; halfPosted.NotifyAll()) {
            CControl::GetInstance()->AddExternalMsg(MSG_W2P_ACTION_URI, 0, 0, query.data(), std::ssize(query));
            const std::lock_guard lock(mutex);
            ++posted;
        }
    });
    Worker platform;
    platform.Start("Platform", [&] {
        {
            const std::lock_guard lock(mutex);
            halfPosted.Wait(mutex, [&] { return posted >= kFlood / 2; });
        }
        const std::vector<char> request = RemoteOpeningOfRelay3();
        CControl::GetInstance()->AddExternalMsg(MSG_D2P_REMOTE_CONTROL, 0, 0, request.data(), std::ssize(request));
    });
    Settle();
    Swipe('A', "123456");
    Advance(110ms);
    EXPECT_EQ(MovedRelays(), "13");
    EXPECT_EQ(posted, kFlood);
    // The worker holds the command in hand and those let in before it was full; the rest are answered at once.
    const size_t refusedAtOnce = Sent(peer::kWebServer, MSG_P2W_ACTION_URI_RESULT).size();
    EXPECT_GE(refusedAtOnce, kFlood - (32 + 2 * kMaxPeerMessages) - 1);

    Advance(7s);
    webServer.Join();
    platform.Join();
    const std::vector<SentMessage> answers = Sent(peer::kWebServer, MSG_P2W_ACTION_URI_RESULT);
    ASSERT_THAT(answers, SizeIs(kFlood));
    EXPECT_TRUE(std::ranges::all_of(answers, [](const SentMessage& answer) { return answer.wParam == -1u; }));
    EXPECT_THAT(LogLines("commands wait"), SizeIs(1)) << "once as the refusals begin";
    EXPECT_THAT(LogLines("no command waits any more; "), SizeIs(1)) << "once, with their count, as they end";
}

TEST_F(ActionUri, AntiPassbackLetsAPersonInOnceAndOutOnce) {
    AddUser({.id = "P1", .name = "Ann"});
    EXPECT_EQ(Open("DoorNum=1&AntiPassbackMode=1&Name=Bob"), NoSuchUser);
    EXPECT_EQ(Open("DoorNum=1&AntiPassbackMode=2&Name=Ann"), WrongArea);
    EXPECT_EQ(Open("DoorNum=2&AntiPassbackMode=1&Name=Ann"), Done);
    EXPECT_EQ(Open("DoorNum=1&AntiPassbackMode=1&Name=Ann"), WrongArea);
    EXPECT_EQ(Open("DoorNum=3&AntiPassbackMode=2&Name=Ann"), Done);
    EXPECT_EQ(MovedRelays(), "23");
}

TEST_F(ActionUri, TheInterlockRefusesWithoutMovingThePerson) {
    AddUser({.id = "P1", .name = "Ann"});
    item::kRelayInterlock[0].Set(1);
    Set(item::kRelayInterlock[1], 1);
    Open("DoorNum=1");
    EXPECT_EQ(Open("DoorNum=2&AntiPassbackMode=1&Name=Ann"), Done);
    EXPECT_EQ(MovedRelays(), "1");
    EXPECT_THAT(History(), ElementsAre("1/0", "2/21"));
    EXPECT_EQ(cfg_search_user_info_by_name("Ann").Area, 0);
}

TEST_F(ActionUri, AddsAndChangesSchedules) {
    const auto stored = [](int id) { return ScheduleList(cfg_get_schedule_list_by_id({&id, 1}, source::kLocal)); };
    EXPECT_EQ(Ask("action=AddSchedule&ScheduleName=Day`Dshift&ScheduleType=1&ScheduleWeekDay=12345"), Done);
    EXPECT_EQ(Ask("action=AddSchedule&ScheduleName=Night"), Done);
    const ScheduleList day = stored(1);
    ASSERT_TRUE(day);
    EXPECT_STREQ(day->Name, "Day shift");
    EXPECT_STREQ(day->Weekly, "12345");

    const std::string change = Format("action=AddSchedule&ScheduleID=%d&ScheduleTime=08:00-17:00", day->Index);
    EXPECT_EQ(Ask(change + "&ScheduleDisplayID=2"), AlreadyExists);
    EXPECT_EQ(Ask(change + "&ScheduleDisplayID=1"), Done);
    EXPECT_STREQ(stored(1)->Daily, "08:00-17:00");
    EXPECT_EQ(Ask("action=AddSchedule&ScheduleID=9999&ScheduleDisplayID=7"), Refused);
}

TEST_F(ActionUri, AddsCardsOnlyWhileIssuing) {
    EXPECT_EQ(Ask("action=AddCard&CardID=AA"), NotIssuingCards);
    item::kAdminCardMode.Set(1);
    EXPECT_EQ(Ask("action=AddCard&CardName=Nobody"), Refused);
    EXPECT_EQ(Ask("action=AddCard&CardID=AA"), Done);
    EXPECT_EQ(Ask("action=AddCard&CardID=AA"), AlreadyExists);
    std::string ids;
    for (int id = 1; id <= 40; ++id)
        ids += Format("%d/", id);
    EXPECT_EQ(Ask("action=AddCard&CardID=BB&DoorDay=01&DoorNum=12&ScheduleIDList=" + ids), Done);

    const DoorKeyList key{cfg_get_ic_doorkey_list_bycode("BB")};
    ASSERT_TRUE(key);
    EXPECT_THAT(key->Week, ElementsAre(1, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(key->Relay, 12);
    EXPECT_EQ(key->ScheduleID[31], 32);
    EXPECT_EQ(Ask("action=AddCard&CardID=DD&ScheduleIDList=3x/5/1.0/"), Done);
    const DoorKeyList typed{cfg_get_ic_doorkey_list_bycode("DD")};
    ASSERT_TRUE(typed);
    EXPECT_THAT(std::span(typed->ScheduleID).first(3), ElementsAre(0, 5, 0)) << "3x and 1.0 name no schedule";
    EXPECT_EQ(Ask(Format("action=AddCard&KeyID=%d&CardID=AA", key->ID)), AlreadyExists);
    EXPECT_EQ(Ask(Format("action=AddCard&KeyID=%d&CardID=CC", key->ID)), Done);
    EXPECT_FALSE(DoorKeyList(cfg_get_ic_doorkey_list_bycode("BB")));
}

TEST_F(ActionUri, APasswordChangesOnlyWithTheOldOneAndARealNewOne) {
    item::kWebAdminPassword.Set("hunter2");
    item::kAskForNewPassword.Set(1);
    const std::pair<const char*, ActionUriResult> unchanged[] = {
        {"UserType=root&OldPassword=hunter2&NewPassword=x", Refused},
        {"UserType=user&OldPassword=hunter2&NewPassword=x", WrongPassword},
        {"UserType=admin&OldPassword=null&NewPassword=x", WrongPassword},
        {"UserType=admin&OldPassword=hunter2", Refused},
        {"UserType=admin&OldPassword=hunter2&NewPassword=null", Refused},
        {"UserType=admin&OldPassword=null&NewPassword=null", Done},
    };
    for (const auto& [query, result] : unchanged) {
        EXPECT_EQ(Ask(std::string("action=ModifyPassword&") + query), result) << query;
        EXPECT_EQ(item::kWebAdminPassword.Get(), "hunter2");
        EXPECT_EQ(item::kAskForNewPassword.IsOn(), result != Done);
    }

    EXPECT_EQ(Ask("action=ModifyPassword&UserType=admin&OldPassword=hunter2&NewPassword=hunter3"), Done);
    EXPECT_FALSE(Logged("hunter"));
    Restart();
    EXPECT_EQ(item::kWebAdminPassword.Get(), "hunter3");
}

TEST_F(ActionUri, APasswordThatIsNotSetIsNotTakenByWhoeverAsksFirst) {
    const std::pair<const TextItem*, const char*> accounts[] = {{&item::kWebAdminPassword, "admin"},
                                                                {&item::kWebUserPassword, "user"}};
    for (const auto& [password, userType] : accounts) {
        for (const char* old : {"", "&OldPassword=", "&OldPassword=null"}) {
            const std::string query = Format("action=ModifyPassword&UserType=%s%s&NewPassword=pwned", userType, old);
            EXPECT_EQ(Ask(query), WrongPassword) << query;
            EXPECT_EQ(password->Get(), "") << query;
        }
    }
}

TEST_F(ActionUri, OtherCommandsArePassedOnOrIgnored) {
    EXPECT_EQ(Ask("DoorNum=1&action=Reboot"), Refused);
    EXPECT_EQ(Ask("action"), Refused);
    EXPECT_EQ(Ask("action=reboot"), Done);
    EXPECT_EQ(Ask("action=Reset"), Done);
    Advance(2s);
    EXPECT_EQ(board::Snapshot().reboots, 0);
    EXPECT_EQ(Ask("action=Reboot"), Done);
    Advance(2s);
    EXPECT_EQ(board::Snapshot().reboots, 1);
}

TEST_F(ActionUri, AutoPNowReachesTheProvisioningService) {
    EXPECT_EQ(Ask("action=AutoPNow"), Done);
    Advance(2s);
    EXPECT_THAT(Sent(peer::kProvisioning), SizeIs(1));
}

}  // namespace
