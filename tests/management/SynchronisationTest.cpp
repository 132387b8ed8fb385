/*
 * Checks how the station takes over users, schedules and keys from files that the platform
 * announces by message. For users this is a dialogue: a list names people with their versions, the
 * station asks in batches for those that it lacks or holds in another version, the answers bring
 * the data, and the MD5 of the list is echoed once every listed user is stored. Schedule and key
 * files come whole and replace what their own source had before. A missing MD5 echo therefore
 * tells the platform that something was not taken. Files are read and stored on a worker, so the
 * tests also pin the order against newer messages and factory resets.
 */
#include <sys/stat.h>

#include <atomic>

#include <filesystem>

#include "ManagedStation.h"
#include "access/ICKeyControl.h"
#include "common/items/Management.h"
#include "common/messages/Door.h"
#include "common/messages/Web.h"
#include "core/Control.h"
#include "platform/config/Config.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/DoorSchedules.h"
#include "platform/config/KeyFiles.h"
#include "platform/config/PlatformUsers.h"
#include "platform/config/Store.h"

namespace {

// Names(100, 3) gives U100, U101 and U102.
std::vector<std::string> Names(int first, int count, const std::string& prefix = "U") {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(first + i));
    return names;
}

// Gives every user the same members, and puts them in as they are, without escaping. The head goes
// in front of the user list and has to bring its own trailing comma when it is not empty.
// UserFile({"A"}, "\"Meta\":\"v1\"", "") gives {"User":[{"PerID":"A","Meta":"v1"}]}.
std::string UserFile(const std::vector<std::string>& perIds, const std::string& members, const std::string& head) {
    std::string elements;
    for (const std::string& perId : perIds)
        elements += (elements.empty() ? "" : ",") + (R"({"PerID":")" + perId + "\"," + members + '}');
    return '{' + head + R"("User":[)" + elements + "]}";
}

// Copies the codes in the order of the linked list, so a comparison with ElementsAre checks that
// order too.
template <class Key>
std::vector<std::string> Codes(const Key* keys) {
    std::vector<std::string> codes;
    for (const Key& key : Linked(keys))
        codes.emplace_back(key.Code);
    return codes;
}

std::vector<std::string> Codes(const DoorKeyList& keys) {
    return Codes(keys.get());
}

// Runs the script through the station's own store, so a trigger made here meets the station's
// later writes. A failed assertion leaves this helper but does not stop the test that called it.
void RunSql(const char* sql) {
    ASSERT_EQ(ConfigStore().Write([&](Database& db) { db.RunScript(sql); }), 0);
}

class UserSync : public ManagedStation {
protected:
    // The md5 is what the station echoes when the list is done. The version is given to every user
    // of the list and decides whether a stored user counts as current.
    void List(const Texts& perIds, std::string_view md5, const std::string& version = "v1") {
        Deliver(MSG_D2P_ACCESS_CONTROL_META, UserFile(perIds, R"("Meta":")" + version + '"', ""), md5);
    }
    void Supply(const Texts& perIds, const std::string& card = "", const std::string& head = R"("UserType":0,)") {
        Deliver(MSG_D2P_ACCESS_CONTROL_INFO, UserFile(perIds, R"("Card":")" + card + '"', head));
    }
    /// Each user with a card of its own, which tells the answer: "3A7" for user U7 in answer 3.
    void SupplyOwnCards(const Texts& perIds, const std::string& answer) {
        std::string elements;
        // The number in the card is the id without its first character, so the ids need a prefix
        // of exactly one character.
        for (const std::string& perId : perIds)
            elements += Format(R"(%s{"PerID":"%s","Card":"%sA%s"})", elements.empty() ? "" : ",", perId.c_str(),
                               answer.c_str(), perId.c_str() + 1);
        Deliver(MSG_D2P_ACCESS_CONTROL_INFO, R"({"UserType":0,"User":[)" + elements + "]}");
    }

    // Reads the newest request, so there has to be one. The message has a fixed size, with the
    // number of ids at offset 0 and the ids, joined by semicolons, at 4; the two have to agree.
    Texts LastRequest() const {
        const SentMessage request = Told(MSG_P2D_REQUEST_USER_INFO).back();
        const std::string text = request.TextAt(4);
        const auto pieces = Split(text, ";");
        EXPECT_EQ(request.data.size(), 2308U);
        EXPECT_EQ(request.IntAt(0), std::ssize(pieces));
        return {pieces.begin(), pieces.end()};
    }
    Texts Acknowledged() const { return TextsTold(MSG_P2D_USER_DATA_MD5); }

    // A person who is stored from two sources appears twice when all sources are asked for.
    static Texts Stored(int sourceType = source::kAny) {
        const UserList users(cfg_get_user_list(sourceType));
        Texts perIds;
        for (const USER_DATA_T& user : Linked(users))
            perIds.emplace_back(user.PerID);
        return perIds;
    }
};

TEST_F(UserSync, UsersComeInBatchesAndTheListIsAcknowledgedAtTheEnd) {
    List(Names(0, 250), "first");
    // 250 users are asked for as 100, 100 and 50. Each answer sets off the next request, and the
    // list stays without acknowledgement until the last one is in.
    for (const auto& batch : {Names(0, 100), Names(100, 100), Names(200, 50)}) {
        EXPECT_THAT(Acknowledged(), IsEmpty());
        ASSERT_EQ(LastRequest(), batch);
        Supply(batch);
    }
    EXPECT_EQ(Stored(), Names(0, 250));

    // The same users at the same version: nothing is missing, so the list is acknowledged without
    // a request. The 121 seconds outlast the time-out of a request, so a late one would show in
    // the count.
    List(Names(0, 250), "second");
    Advance(121s);
    EXPECT_THAT(Told(MSG_P2D_REQUEST_USER_INFO), SizeIs(3));
    EXPECT_THAT(Acknowledged(), ElementsAre("first", "second"));
}

/// Each file is read off the loop; what the platform sends right behind it waits until the device has acted on it.
TEST_F(UserSync, AnAnswerRightBehindItsListIsTakenAfterTheList) {
    // Queues a notice without giving the station time to work it off, which is how two messages
    // come to lie right behind each other.
    const auto post = [](uint32_t id, const char* path, const std::string& content) {
        WriteFile(path, content);
        const std::string notice = Payload(292).Text(0, path).Text(256, "first").Bytes();
        CControl::GetInstance()->AddExternalMsg(id, 0, 0, notice.data(), std::ssize(notice));
    };
    // The two files need different paths, or the second would overwrite the first before the
    // station has read it.
    post(MSG_D2P_ACCESS_CONTROL_META, "/tmp/list.json", UserFile(Names(0, 3), R"("Meta":"v1")", ""));
    post(MSG_D2P_ACCESS_CONTROL_INFO, "/tmp/answer.json", UserFile(Names(0, 3), R"("Card":"")", R"("UserType":0,)"));
    Settle();

    EXPECT_EQ(Stored(), Names(0, 3));
    EXPECT_THAT(Acknowledged(), ElementsAre("first"));
}

TEST_F(UserSync, EveryMemberOfAUserIsStored) {
    Deliver(MSG_D2P_ACCESS_CONTROL_META, ReadProjectFile("examples/management/metas.json"));
    Deliver(MSG_D2P_ACCESS_CONTROL_INFO, ReadProjectFile("examples/management/users.json"));

    const UserList user(cfg_get_user_by_perid("C1", source::kCloud));
    ASSERT_TRUE(user);
    // The schedules are stored as one text, with each id followed by its relays: 5-12;7-3.
    EXPECT_THAT((Texts{user->Name, user->Meta, user->UnitApt, user->LiftFloorNum, user->ElevatorAccess,
                       user->CompanyUUID, user->ValidTimeEnd, user->ScheduleRelay, user->DoorScheduleActivation}),
                ElementsAre("Cleo", "v1", "3-1204", "1;12", "3;5", "acme", "2099-12-31 23:59:59", "5-12;7-3", ""));
    EXPECT_THAT(Codes(user->pICKey), ElementsAre("00ABCDF0", "00ABCDEF"));
    EXPECT_THAT(Codes(user->pPrivateKey), ElementsAre("4711"));
    EXPECT_THAT(Codes(user->pWalletKey), ElementsAre("PASS1"));
    // Has to hold before the lines below may follow next to the second plate.
    ASSERT_THAT(Codes(user->pLicensePlate), ElementsAre("E200", "AB123"));
    EXPECT_EQ(user->pICKey->PerType, 2);
    EXPECT_EQ(user->pLicensePlate->AlwaysValid, 1);
    EXPECT_EQ(user->pLicensePlate->next->AlwaysValid, 0);
    // 1706745600 is 2024-02-01 00:00:00 UTC: the end is stored in seconds and not as the text of
    // the file.
    EXPECT_EQ(user->pLicensePlate->next->EndTime, 1706745600);
}

TEST_F(UserSync, AbsentMembersTakeTheirDefaults) {
    // The file names no user type here, and its user lands under the Ferd source.
    Set(item::kConnectMode, kConnectFerd);
    List({"A"}, "");
    Deliver(MSG_D2P_ACCESS_CONTROL_INFO,
            R"({"User":[{"PerID":"A","PriKey":"1","Cars":[{}],"ScheduleRelay":[{"ScheduleID":"5"}]}]})");

    const UserList user(cfg_get_user_by_perid("A", source::kFerd));
    ASSERT_TRUE(user);
    EXPECT_STREQ(user->DoorScheduleActivation, "12345678");
    // A schedule that names no relay is dropped, so the text stays empty. In the same way the car
    // without a plate leaves no entry in the list of plates.
    EXPECT_STREQ(user->ScheduleRelay, "");
    EXPECT_EQ(user->WebRelay, 0);
    EXPECT_EQ(user->pPrivateKey->PerType, 0);
    EXPECT_EQ(user->pLicensePlate, nullptr);
    EXPECT_THAT(Acknowledged(), IsEmpty()) << "there was no MD5 to echo";
}

/// What the platform meant can be read only in the log, and the person opens nowhere until it sends times that are.
TEST_F(UserSync, ACarDatedByTextsThatAreNoTimesKeepsItsUserOutAndTheLogNamesThem) {
    // A has a February 30, which has the form of a date but is none, and B has a plain word. One
    // car with such a time keeps the whole user out.
    List({"A", "B"}, "");
    Deliver(MSG_D2P_ACCESS_CONTROL_INFO,
            R"({"User":[{"PerID":"A","Cars":[)"
            R"({"LicensePlate":"AB1","BeginTime":"2024-02-30 08:00:00","EndTime":"2024-03-31 18:00:00"},)"
            R"({"LicensePlate":"AB3"}]},)"
            R"({"PerID":"B","Cars":[{"LicensePlate":"AB2","BeginTime":"2024-03-01 08:00:00","EndTime":"soon"}]}]})");

    EXPECT_FALSE(UserList(cfg_get_user_by_perid("A", source::kCloud)));
    EXPECT_FALSE(UserList(cfg_get_user_by_perid("B", source::kCloud)));
    // Exactly two lines are expected. The valid times beside the bad ones are not complained
    // about, and neither is car AB3, which has no times at all.
    EXPECT_THAT(
        LogLines("is no date and time"),
        testing::UnorderedElementsAre(testing::AllOf(HasSubstr("AB1"), HasSubstr("BeginTime \"2024-02-30 08:00:00\"")),
                                      testing::AllOf(HasSubstr("AB2"), HasSubstr("EndTime \"soon\""))));
}

TEST_F(UserSync, AChangedUserKeepsItsIdAndAreaAndLosesItsOldCard) {
    List({"A"}, "1");
    Supply({"A"}, "0A1D");
    const int id = UserList(cfg_get_all_userdata_by_perid("A"))->ID;
    // The area is set on the device and is not part of the platform's file. An update that deleted
    // the user and added it anew would lose it, together with the id.
    cfg_set_area_by_id(id, 1);

    // The new version makes A count as outdated, so it is asked for again along with B.
    List({"A", "B"}, "2", "v2");
    Supply({"A"}, "0E1A");
    const UserList user(cfg_get_all_userdata_by_perid("A"));
    EXPECT_EQ(user->ID, id);
    EXPECT_EQ(user->Area, 1);
    EXPECT_THAT(Codes(user->pICKey), ElementsAre("0E1A"));
    // The old code must not be found for anyone, or the replaced card would go on opening doors.
    EXPECT_FALSE(KeyList(cfg_get_doorkeys_by_code(CredentialKind::Card, "0A1D")));
}

TEST_F(UserSync, AUserWhoWasNotAskedForIsUpdatedAndNotDoubled) {
    List({"A"}, "1");
    Supply({"A"}, "0A1D");
    // A is current and nobody asked for it, which the station logs.
    Supply({"A"}, "0B0C");
    EXPECT_TRUE(Logged("user nothing to be updated!"));

    // A already has version v1 and B is named twice, so the request holds a single B.
    List({"A", "B", "B"}, "2");
    EXPECT_THAT(LastRequest(), ElementsAre("B"));
    // A comes along without having been asked for. It has to be updated in place, since a plain
    // insert would store a second A.
    Supply({"A", "B"}, "0E1A");
    EXPECT_THAT(Stored(), ElementsAre("A", "B"));
    EXPECT_FALSE(KeyList(cfg_get_doorkeys_by_code(CredentialKind::Card, "0A1D")));
}

TEST_F(UserSync, AListWithoutUsersDeletesThePlatformsOnly) {
    // A local person with the same id as one of the platform's: the two are told apart by their
    // source alone.
    AddUser({.id = "A", .card = "00123456"});
    List({"A", "B"}, "1");
    Supply({"A", "B"});
    EXPECT_THAT(Stored(), ElementsAre("A", "A", "B"));

    // A readable object without a User member is a list of nobody. It withdraws all users of the
    // platform and is acknowledged like any other list.
    Deliver(MSG_D2P_ACCESS_CONTROL_META, "{}", "2");
    EXPECT_THAT(Stored(), ElementsAre("A"));
    EXPECT_THAT(Stored(source::kLocal), ElementsAre("A"));
    EXPECT_THAT(Acknowledged(), ElementsAre("1", "2"));
}

TEST_F(UserSync, ADamagedFileChangesNothingAndIsNotAcknowledged) {
    List({"A"}, "1");
    Supply({"A"});
    // Leaves B outstanding, so that the damaged files below arrive in the middle of a dialogue.
    List({"A", "B"}, "2");
    // In turn no content, a JSON array where an object belongs, an object that is cut short, and
    // XML.
    for (const char* damaged : {"", "[]", R"({"User":[{"PerID":"B","Meta":"v1"})", "<User/>"}) {
        Deliver(MSG_D2P_ACCESS_CONTROL_META, damaged, "bad");
        Deliver(MSG_D2P_ACCESS_CONTROL_INFO, damaged, "bad");
    }
    EXPECT_THAT(Stored(), ElementsAre("A"));

    // The open request has survived the damaged files: the answer with B still completes list 2.
    Supply({"B"});
    EXPECT_THAT(Acknowledged(), ElementsAre("1", "2"));
}

/// A list of users that is there in another form, or holds one that cannot be read, would read as a list without
/// them, and withdraw them.
TEST_F(UserSync, AListWhoseUsersCannotAllBeReadChangesNothingAndIsNotAcknowledged) {
    List({"A"}, "1");
    Supply({"A"});
    // From the list itself having the wrong type down to a single entry that is no object or has
    // no PerID; the name is matched with its case, so PerId does not count. One bad entry spoils
    // the file even when A beside it is sound.
    for (const char* file :
         {R"({"User":"A"})", R"({"User":{"PerID":"A","Meta":"v1"}})", R"({"User":[7]})",
          R"({"User":[{"PerID":"A","Meta":"v1"},"B"]})", R"({"User":[{"PerID":"A","Meta":"v1"},{}]})",
          R"({"User":[{"PerID":"A","Meta":"v1"},{"PerId":"B"}]})"})
        Deliver(MSG_D2P_ACCESS_CONTROL_META, file, "bad");
    EXPECT_THAT(Stored(), ElementsAre("A"));
    EXPECT_THAT(Acknowledged(), ElementsAre("1"));
    // A null is different: it says clearly that there are no users, so it withdraws A and is
    // acknowledged.
    Deliver(MSG_D2P_ACCESS_CONTROL_META, R"({"User":null})", "none");
    EXPECT_THAT(Stored(), IsEmpty());
    EXPECT_THAT(Acknowledged(), ElementsAre("1", "none"));
}

/// The device takes the first 10 001 users of a list; those that it lists after them are not withdrawn.
TEST_F(UserSync, UsersListedPastTheLongestListTakenStayAndTheListIsNotAcknowledged) {
    List({"A", "B"}, "1");
    Supply({"A", "B"});
    // The repeated A fills all 10 001 places, so B stands at 10 002 and is cut off. B must not be
    // deleted merely because the device stopped reading before it.
    Texts perIds(10001, "A");  // Where a list names a person twice, the first counts.
    perIds.emplace_back("B");
    List(perIds, "long");
    EXPECT_THAT(Stored(), ElementsAre("A", "B"));
    EXPECT_THAT(Acknowledged(), ElementsAre("1"));
    EXPECT_TRUE(Logged("user the list names 10002 users: the first 10001 are taken, and the list is not acknowledged"));

    // A list short enough to be read whole does withdraw B, so it was the length that kept B
    // before.
    List({"A"}, "short");
    EXPECT_THAT(Stored(), ElementsAre("A"));
    EXPECT_THAT(Acknowledged(), ElementsAre("1", "short"));
}

TEST_F(UserSync, AUserFileWithAListThatCannotBeReadStoresNoneOfItsUsers) {
    List({"A", "B"}, "1");
    // B has a text where a list of cars belongs. A is sound, but a file is stored whole or not at
    // all.
    Deliver(
        MSG_D2P_ACCESS_CONTROL_INFO,
        R"({"UserType":0,"User":[{"PerID":"A","Card":"00000001"},{"PerID":"B","Card":"00000002","Cars":"AB123"}]})");
    // The second entry of ScheduleRelay is a bare number, which spoils the file in the same way
    // one level deeper.
    Deliver(
        MSG_D2P_ACCESS_CONTROL_INFO,
        R"({"UserType":0,"User":[{"PerID":"A","Card":"00000001","ScheduleRelay":[{"ScheduleID":"1001","Relay":"1"},2]}]})");
    EXPECT_THAT(Stored(), IsEmpty());
    EXPECT_THAT(Acknowledged(), IsEmpty());
}

TEST_F(UserSync, ARequestEndsAtTheFirstIdThatDoesNotFitWhole) {
    // The prefix of 47, two digits and the separator make 50 bytes. Forty such ids would take all
    // 2000 bytes, so 39 go into the first request, and the other 21 into the second.
    const Texts perIds = Names(10, 60, std::string(47, 'x'));  // With its ";" each takes 50 of the 2000 bytes.
    List(perIds, "1");
    ASSERT_EQ(LastRequest(), Texts(perIds.begin(), perIds.begin() + 39));
    Supply(LastRequest());
    Supply(LastRequest());
    EXPECT_EQ(Stored(), perIds);
    EXPECT_THAT(Acknowledged(), ElementsAre("1"));
}

TEST_F(UserSync, UnansweredUsersAreGivenUpAndTheListIsNotAcknowledged) {
    List(Names(0, 150), "1");
    // The time-out lies between 119 and 121 seconds: before it there is one request, after it the
    // station goes on to the next batch.
    Advance(119s);
    EXPECT_THAT(Told(MSG_P2D_REQUEST_USER_INFO), SizeIs(1));
    Advance(2s);
    ASSERT_EQ(LastRequest(), Names(100, 50));
    Supply(Names(100, 50));
    // The last request was answered, but the first 100 users are still missing, so the list is not
    // complete.
    EXPECT_THAT(Acknowledged(), IsEmpty());

    List(Names(0, 150), "2");
    // The 50 users that did arrive are at version v1, so the repeated list asks for the missing
    // 100 only.
    ASSERT_EQ(LastRequest(), Names(0, 100));
    Supply(Names(0, 100));
    EXPECT_THAT(Acknowledged(), ElementsAre("2"));
}

TEST_F(UserSync, ALateFileMayBringTheUserAtWhichTheRequestsResume) {
    List(Names(0, 450), "1");
    // By now requests have timed out often enough that the station has stopped asking; the users
    // before U400 are given up.
    Advance(361s);
    ASSERT_TRUE(Logged("reach max, info file download failed."));
    Supply({"U400"});
    // U400 is where the requests would go on. It has just arrived in the late file, so the next
    // request starts behind it and holds the remaining 49 of the last 50.
    ASSERT_EQ(LastRequest(), Names(401, 49));
    Supply(Names(401, 49));
    EXPECT_EQ(Stored(), Names(400, 50));
    EXPECT_THAT(Acknowledged(), IsEmpty());
}

TEST_F(UserSync, ANewListDropsTheUsersThatTheOldOneStillWaitedFor) {
    List({"A", "B"}, "1");
    // The second list replaces the first while its request is open: A is no longer wanted, and B
    // is asked for again.
    List({"B"}, "2");
    ASSERT_THAT(LastRequest(), ElementsAre("B"));
    Supply({"A", "B"});  // The answer to the first request: its B may be older than the second list says.
    EXPECT_THAT(Stored(), IsEmpty());
    // This is the answer to the second request, so now B is stored and the list completed.
    Supply({"B"});
    EXPECT_THAT(Stored(), ElementsAre("B"));
    EXPECT_THAT(Acknowledged(), ElementsAre("2"));

    List({"B", "C"}, "3");
    ASSERT_THAT(LastRequest(), ElementsAre("C"));
    Supply({"A", "C"});  // Another copy of that answer, later still.
    // A is in the answer but in no current list, so it must not come back.
    EXPECT_THAT(Stored(), ElementsAre("B", "C"));
    EXPECT_THAT(Acknowledged(), ElementsAre("2", "3"));
}

TEST_F(UserSync, AnswersThatComeAfterNewerListsLeaveTheUserAtItsLatestVersion) {
    // Three lists, each with a newer version of A, leave three requests open at once.
    for (const char* version : {"1", "2", "3"})
        List({"A"}, std::string("m") + version, version);
    // An answer does not say which version it holds, so the station has to pair it with its
    // request. These two belong to m1 and m2 and must not complete m3.
    for (const char* card : {"00000001", "00000002"}) {
        Supply({"A"}, card);
        EXPECT_THAT(Acknowledged(), IsEmpty()) << card;
    }
    Supply({"A"}, "00000003");
    EXPECT_THAT(Acknowledged(), ElementsAre("m3"));
    const UserList user(cfg_get_user_by_perid("A", source::kAny));
    ASSERT_TRUE(user);
    EXPECT_THAT(Codes(user->pICKey), ElementsAre("00000003"));
    EXPECT_STREQ(user->Meta, "3");
}

/// An answer holds the users of its own request: one that comes after its time-out is neither taken for the answer to
/// a newer request nor lets the users of that one be given up.
TEST_F(UserSync, AnswersThatComeAfterTheirTimeOutArePairedWithTheirOwnRequests) {
    List(Names(0, 150), "1", "v1");
    // The request for U0 to U99 times out, and the one for U100 to U149 follows.
    Advance(121s);
    ASSERT_EQ(LastRequest(), Names(100, 50));
    // Late, for the users already given up: it must neither be stored nor count as the answer to
    // the open request. The next line brings that answer.
    Supply(Names(0, 100), "00000001");
    Supply(Names(100, 50), "00000001");
    EXPECT_EQ(Stored(), Names(100, 50));
    EXPECT_THAT(Told(MSG_P2D_REQUEST_USER_INFO), SizeIs(2));

    List(Names(200, 150), "2", "v2");
    Advance(121s);
    ASSERT_EQ(LastRequest(), Names(300, 50));
    // Both requests of the second list are still unanswered when the third list starts the same
    // users over with a newer version.
    List(Names(200, 150), "3", "v3");
    ASSERT_EQ(LastRequest(), Names(200, 100));
    SupplyOwnCards(Names(200, 100), "2");  // Both answers to the second list, late.
    SupplyOwnCards(Names(300, 50), "2");
    // Only from here on do the answers belong to the third list. The leading digit of each card
    // tells which answer it came from.
    SupplyOwnCards(Names(200, 100), "3");
    ASSERT_EQ(LastRequest(), Names(300, 50));
    SupplyOwnCards(Names(300, 50), "3");

    EXPECT_THAT(Acknowledged(), ElementsAre("3"));
    // One user from each of the two batches: both have to hold a card of answer 3, such as 3A200,
    // and not the older 2A200.
    for (const char* perId : {"U200", "U320"}) {
        const UserList user(cfg_get_user_by_perid(perId, source::kAny));
        ASSERT_TRUE(user) << perId;
        EXPECT_THAT(Codes(user->pICKey), ElementsAre(std::string("3A") + (perId + 1))) << perId;
        EXPECT_STREQ(user->Meta, "v3") << perId;
    }
}

/// Many users are stored and deleted off the loop; the list right behind them waits until they are.
TEST_F(UserSync, ALargeBatchIsStoredBeforeTheListBehindItIsCompared) {
    // Asks for the first 100 users only, but the answer below brings all 1001 at once.
    List(Names(0, 1001), "1");
    const auto post = [](uint32_t id, const char* path, const std::string& content, const char* md5) {
        WriteFile(path, content);
        const std::string notice = Payload(292).Text(0, path).Text(256, md5).Bytes();
        CControl::GetInstance()->AddExternalMsg(id, 0, 0, notice.data(), std::ssize(notice));
    };
    post(MSG_D2P_ACCESS_CONTROL_INFO, "/tmp/answer.json", UserFile(Names(0, 1001), R"("Card":"")", R"("UserType":0,)"),
         "");
    post(MSG_D2P_ACCESS_CONTROL_META, "/tmp/list.json", UserFile(Names(0, 1001), R"("Meta":"v1")", ""), "2");
    Settle();

    EXPECT_EQ(Stored(), Names(0, 1001));
    // Compared too early, the second list would find users missing and ask again. One request in
    // total shows that it waited for the batch.
    EXPECT_THAT(Told(MSG_P2D_REQUEST_USER_INFO), SizeIs(1));
    EXPECT_THAT(Acknowledged(), ElementsAre("1", "2"));

    // An empty list withdraws all 1001 users, so the large deletion is covered as well as the
    // large insert.
    List({}, "3");
    EXPECT_THAT(Stored(), IsEmpty());
    EXPECT_THAT(Acknowledged(), ElementsAre("1", "2", "3"));
}

/// A late answer of many users stops the time-out while they are stored: the newer request that is still due gets
/// it back then.
TEST_F(UserSync, ALargeLateAnswerLeavesTheNewerRequestItsTimeOut) {
    List(Names(0, 250), "1");
    // The first 100 users time out, and the request for the next 100 is now the open one.
    Advance(121s);
    ASSERT_EQ(LastRequest(), Names(100, 100));
    // 100 late users and 901 that nobody asked for make 1001, a batch large enough to be stored
    // while the newer request is still due.
    Texts late = Names(0, 100);
    const Texts notAskedFor = Names(1000, 901);
    late.insert(late.end(), notAskedFor.begin(), notAskedFor.end());
    Supply(late);
    Advance(121s);
    // The move to the last 50 users proves that the time-out ran again after the batch. If it had
    // stayed stopped, the station would wait for U100 to U199 without end.
    EXPECT_EQ(LastRequest(), Names(200, 50));
}

/// However few users a list and its answer hold, the loop that moves the relays leaves their forced writes to the
/// file worker, and acknowledges the list once they are stored.
TEST_F(UserSync, NoBatchIsStoredOnTheLoop) {
    List(Names(0, 3), "old");
    Supply(Names(0, 3));
    // Atomic, because the callback runs on whichever thread commits.
    std::atomic<int> onTheLoop = 0;
    ConfigStore().committed.Set([&onTheLoop] { onTheLoop += CControl::IsLoopThread(); });
    // Drops U0 and U2, renews U1 and adds U7, so that deleting, updating and inserting are all
    // covered by the count.
    List({"U1", "U7"}, "new", "v2");
    Supply({"U1", "U7"});
    // The callback refers to the local counter, so it has to be removed before the test ends.
    ConfigStore().committed.Set({});

    EXPECT_EQ(onTheLoop, 0);
    EXPECT_THAT(Stored(), ElementsAre("U1", "U7"));
    EXPECT_THAT(Acknowledged(), ElementsAre("old", "new"));
}

TEST_F(UserSync, ABatchThatTheStoreRefusesIsRolledBackAndNotAcknowledged) {
    // Refuses B alone. A would be accepted, but it belongs to the same batch and has to disappear
    // with it.
    RunSql("CREATE TRIGGER full BEFORE INSERT ON users WHEN NEW.per_id = 'B' BEGIN SELECT RAISE(ABORT, 'full'); END");
    List({"A", "B"}, "1");
    Supply({"A", "B"});
    EXPECT_THAT(Stored(), IsEmpty());
    EXPECT_THAT(Acknowledged(), IsEmpty());
}

class ScheduleSync : public ManagedStation {
protected:
    void SetUp() override {
        ManagedStation::SetUp();
        // Every test starts with the example schedules in force, and with "first" already among
        // the acknowledgements.
        Deliver(MSG_D2P_SCHEDULE_INFO, ReadProjectFile("examples/management/schedules.json"), "first");
    }

    /// All that a source has, one line for each record.
    static Texts Rules(int sourceType) {
        // The lines come in a fixed order of kinds, which the expectations rely on. Door schedules
        // are read for the doors 4 and 13 only, so a test that uses other doors does not see them
        // here.
        Texts rules;
        const ScheduleList access(cfg_get_schedule_list_by_source(sourceType));
        for (const auto& schedule : Linked(access))
            rules.push_back(Format("access %d %s %s", schedule.ID, schedule.Weekly, schedule.Daily));
        const HolidayList holidays(cfg_get_holiday_by_source_type_and_company(sourceType, nullptr));
        for (const auto& day : Linked(holidays))
            rules.push_back(
                Format("holiday %s %s %s %s-%s", day.Begin, day.End, day.CompanyUUID, day.WorkBegin, day.WorkEnd));
        // This query goes by door and returns the segments of every source, so the source is
        // filtered in the loop.
        const NormalScheduleList weekly(cfg_get_normal_schedule_by_door_id(4));
        for (const auto& segment : Linked(weekly))
            if (segment.SourceType == sourceType)
                rules.push_back("weekly" + Describe(segment));
        AddDated(rules, {4, sourceType}, ScheduleKind::Routine);
        AddDated(rules, {13, sourceType}, ScheduleKind::OneTimeRuns);
        return rules;
    }

private:
    static std::string Describe(const auto& segment) {
        return Format(" day %d %s-%s mode %d,%d", segment.WeekDay, segment.BeginTime, segment.EndTime,
                      static_cast<int>(segment.Mode), segment.ManualTermination);
    }

    // Writes a line for each time segment, with the first date range of its schedule. A schedule
    // without segments gives no line at all.
    static void AddDated(Texts& rules, DoorScheduleCondition door, ScheduleKind kind) {
        const OneTimeRunsScheduleList schedules(cfg_get_one_time_runs_schedule_by_condition(door, kind));
        for (const auto& schedule : Linked(schedules))
            for (const auto& segment : Linked(schedule.pTimes))
                rules.push_back(Format("door %d %s %s every day %d", schedule.DoorID, schedule.pDates->BeginDate,
                                       schedule.pDates->EndDate, schedule.EveryDay) +
                                Describe(segment));
    }
};

TEST_F(ScheduleSync, EveryKindOfRuleIsStored) {
    // Two blanks in a row stand for an empty field: schedule 5 names no week days. A door schedule
    // for two days gives two lines, one for each day.
    EXPECT_THAT(
        Rules(source::kCloud),
        ElementsAre("access 7 06 08:00-18:00", "access 5  00:00-23:59",
                    "holiday 2024-03-01 2024-03-02 acme 09:00-11:00", "holiday 2024-09-01 2024-09-01 acme 09:00-11:00",
                    "weekly day 3 08:00-09:30 mode 1,1", "weekly day 2 08:00-09:30 mode 1,1",
                    "door 4 2024-06-01 2024-08-31 every day 0 day 6 18:00:00-22:00:00 mode 2,0",
                    "door 4 2024-06-01 2024-08-31 every day 0 day 5 18:00:00-22:00:00 mode 2,0",
                    "door 13 2024-05-10 2024-05-12 every day 1 day 0 10:00-16:00 mode 3,0"));
    EXPECT_THAT(TextsTold(MSG_P2D_SCHEDULE_FILE_MD5), ElementsAre("first"));
}

TEST_F(ScheduleSync, AFileReplacesItsOwnSourceAndTheDoorsFollow) {
    // 2024-01-16 is a Tuesday, day 2, and 08:30 lies within the weekly entry from 08:00 to 09:30,
    // so relay 4 has to hold.
    SetClock("2024-01-16 08:30:00");
    Advance(3s);
    EXPECT_EQ(MovedRelays(), "4");

    // Another user type is another source: the file empties that one and leaves all nine rules of
    // the cloud. The next file has type 0 and no lists, which withdraws them.
    Deliver(MSG_D2P_SCHEDULE_INFO, R"({"UserType":1})");
    EXPECT_THAT(Rules(source::kCloud), SizeIs(9));
    Deliver(MSG_D2P_SCHEDULE_INFO, R"({"UserType":0})");
    EXPECT_THAT(Rules(source::kCloud), IsEmpty());
    EXPECT_THAT(Rules(source::kLocal), SizeIs(2));
    Advance(3s);
    // The second entry is the relay being let go: with its schedule withdrawn, the door does not
    // stay open until 09:30.
    EXPECT_THAT(RelayTimeline(4), SizeIs(2));
}

TEST_F(ScheduleSync, AFileThatCannotBeAppliedChangesNothingAndIsNotAcknowledged) {
    const Texts before = Rules(source::kCloud);
    // Makes the store refuse every holiday. The last file below brings one, so its replacement can
    // fail after the reading has succeeded, and the old rules must still be there.
    RunSql("CREATE TRIGGER full BEFORE INSERT ON holidays BEGIN SELECT RAISE(ABORT, 'full'); END");
    // The others fail earlier: one is cut short, one has no user type and one has a type below the
    // valid range.
    for (const char* file : {R"({"UserType":0,"Schedule":[)", R"({"Schedule":[]})", R"({"UserType":-2})",
                             R"({"UserType":0,"Holiday":[{"DateSlot":[{}]}]})"})
        Deliver(MSG_D2P_SCHEDULE_INFO, file, "bad");
    EXPECT_EQ(Rules(source::kCloud), before);
    EXPECT_THAT(Rules(source::kLocal), SizeIs(2));
    EXPECT_THAT(TextsTold(MSG_P2D_SCHEDULE_FILE_MD5), ElementsAre("first"));
}

/// Each list would read as empty, and leave the source without any of its schedules.
TEST_F(ScheduleSync, AFileWithAListThatCannotBeReadChangesNothingAndIsNotAcknowledged) {
    const Texts before = Rules(source::kCloud);
    // The wrong type appears at each depth: the list itself, an entry of it, a list within an
    // entry, and the dates within that.
    for (const char* file :
         {R"({"UserType":0,"Schedule":"oops"})", R"({"UserType":0,"Holiday":{}})", R"({"UserType":0,"Schedule":[1]})",
          R"({"UserType":0,"Holiday":[{"Name":"x","DateSlot":"2024-03-01"}]})",
          R"({"UserType":0,"NormalDoorSchedule":[{"RelayIndex":4,"ScheduleList":7}]})",
          R"({"UserType":0,"OneTimeRunsDoorSchedule":[{"RelayIndex":4,"ScheduleList":[{"Type":2,"Date":"x"}]}]})"})
        Deliver(MSG_D2P_SCHEDULE_INFO, file, "bad");
    EXPECT_EQ(Rules(source::kCloud), before);
    EXPECT_THAT(TextsTold(MSG_P2D_SCHEDULE_FILE_MD5), ElementsAre("first"));
    // A null or an empty array, by contrast, states that there is nothing, so the file is applied
    // and clears the source.
    Deliver(MSG_D2P_SCHEDULE_INFO, R"({"UserType":0,"Schedule":null,"Holiday":[]})", "none");
    EXPECT_THAT(Rules(source::kCloud), IsEmpty());
}

/// An entry of a type that the device does not know is left out, and the file is taken: refused, it would keep the
/// schedules that it withdraws in force.
TEST_F(ScheduleSync, ADoorScheduleEntryOfAnUnknownTypeIsLeftOutAndTheLogSaysSo) {
    Deliver(MSG_D2P_SCHEDULE_INFO,
            R"({"UserType":0,"NormalDoorSchedule":[{"RelayIndex":4,"ScheduleList":[)"
            R"({"Type":5,"Weekly":"1","Daily":"08:00-09:00","Mode":1},)"
            R"({"Type":1,"Weekly":"2","Daily":"08:00-09:30","Mode":1,"AllowManualTermination":1}]}]})",
            "next");
    // The entry of type 1 stands in the same list as the unknown one and must not be lost with it.
    EXPECT_THAT(Rules(source::kCloud), ElementsAre("weekly day 2 08:00-09:30 mode 1,1"));
    EXPECT_THAT(TextsTold(MSG_P2D_SCHEDULE_FILE_MD5), ElementsAre("first", "next"));
    EXPECT_TRUE(Logged("door 4 has a schedule entry of type 5, which is not known: it is left out"));
}

TEST_F(ScheduleSync, AOneTimeRunHoldsADoorOpenOnlyOnTheWeekDayThatItNames) {
    // 2024-05-12 is a Sunday, day 0, which neither a mistyped day nor a missing one names.
    Deliver(MSG_D2P_SCHEDULE_INFO, R"({"UserType":0,"OneTimeRunsDoorSchedule":[{"RelayIndex":1,"RelayType":0,
        "ScheduleList":[{"Type":1,"Date":[{"DateStart":"2024-05-12","DateEnd":"2024-05-12"}],"Time":[
        {"Mode":1,"Weekly":"x","TimeStart":"10:00","TimeEnd":"12:00"},
        {"Mode":1,"Weekly":"0x","TimeStart":"10:00","TimeEnd":"12:00"},
        {"Mode":1,"TimeStart":"10:00","TimeEnd":"12:00"},
        {"Mode":1,"Weekly":" 0","TimeStart":"14:00","TimeEnd":"15:00"}]}]}]})");
    // Three entries cover 11:00. A lenient conversion would turn "x", "0x" or a missing day into
    // 0, which is today, and open the door.
    SetClock("2024-05-12 11:00:00");
    Advance(3s);
    EXPECT_THAT(RelayTimeline(1), IsEmpty());
    // The fourth entry does name day 0; the blank in front of the digit does no harm.
    SetClock("2024-05-12 14:30:00");
    Advance(3s);
    EXPECT_THAT(RelayTimeline(1), SizeIs(1));
}

class KeySync : public ManagedStation {
protected:
    // The mode is set before the station starts, so it comes up connected to the cloud and does
    // not see a change of mode.
    void BeforeBoot() override { item::kConnectMode.Set(kConnectCloud); }

    // The extra second gives the station time to finish with the file before a card is tried.
    void DeliverCards(std::string_view file, std::string_view md5) {
        Deliver(MSG_D2P_RF_KEY_FILE, file, md5);
        Advance(1s);
    }
    // Swipes the card and looks whether relay 1 moved. Comparing the length of its timeline before
    // and after lets a test call this again and again, whatever happened earlier.
    bool Opens(std::string_view card) {
        const size_t before = RelayTimeline(1).size();
        Swipe('A', card);
        Advance(6s);
        return RelayTimeline(1).size() > before;
    }

    const std::string m_cards = ReadProjectFile("examples/management/cards.xml");
};

TEST_F(KeySync, CardsOpenUntilAFileNoLongerListsThem) {
    AddUser({.id = "L1", .card = "00123456"});
    // Three ways to withdraw a card: a list with another card only, a list without keys, and a
    // file without content. The last is valid too, unlike a file that is cut short.
    for (const char* withdrawal : {R"(<KeyData><Key Code="00000001"/></KeyData>)", "<KeyData/>", ""}) {
        DeliverCards(m_cards, "given");
        EXPECT_TRUE(Opens("ABCDEF"));
        DeliverCards(withdrawal, "taken");
        EXPECT_FALSE(Opens("ABCDEF")) << withdrawal;
    }
    // The card of the local user has survived all six files.
    EXPECT_TRUE(Opens("123456"));
    EXPECT_THAT(TextsTold(MSG_P2D_RF_KEY_FILE_MD5), ElementsAre("given", "taken", "given", "taken", "given", "taken"));
}

TEST_F(KeySync, AResetRightBehindACardFileLeavesNoneOfItsCards) {
    WriteFile("/tmp/cards.xml", m_cards);
    const std::string notice = Payload(292).Text(0, "/tmp/cards.xml").Text(256, "given").Bytes();
    // Both messages are queued before the station works off either, so the reset arrives while the
    // card file is still being dealt with.
    CControl::GetInstance()->AddExternalMsg(MSG_D2P_RF_KEY_FILE, 0, 0, notice.data(), std::ssize(notice));
    CControl::GetInstance()->AddExternalMsg(MSG_CTRL_DOORPHONE_RESET_FACTORY, 0, 0, nullptr, 0);
    Settle();

    EXPECT_FALSE(DoorKeyList(cfg_get_ic_doorkey_by_cloud(1)));
    // The platform must not believe that the cards are there, so the file is not acknowledged
    // either.
    EXPECT_THAT(TextsTold(MSG_P2D_RF_KEY_FILE_MD5), IsEmpty());
}

/// The keys are stored on the worker that read them: a file read before a factory reset stays out of the store after
/// it, however late the worker comes to store it.
TEST_F(KeySync, KeysReadBeforeAResetAreNotStoredAfterIt) {
    WriteFile("/tmp/cards.xml", m_cards);
    // The count has to be taken before the file is read: it marks the state of the store that the
    // file was meant for.
    const uint64_t erasures = ConfigStore().Erasures();
    const KeyFileRead file = cfg_read_key_file("/tmp/cards.xml");
    ASSERT_EQ(cfg_reset_to_factory(), 0);
    EXPECT_EQ(cfg_mix_ic_doorkeys(file, erasures), KeyFileResult::StoreFailed);
    EXPECT_FALSE(DoorKeyList(cfg_get_ic_doorkey_by_cloud(1)));
    // The very same file is accepted with the present count, so it was the reset and not the
    // content that kept it out.
    EXPECT_EQ(cfg_mix_ic_doorkeys(file, ConfigStore().Erasures()), KeyFileResult::Merged);
}

TEST_F(KeySync, ACardImportAndDeletingAllCardsSpareThePlatformsCards) {
    DeliverCards(m_cards, "given");
    WriteFile("/tmp/tmpICKey.xml", "<KeyData>\n<Key ID=\"1\" Code=\"00123456\"/>\n</KeyData>\n");
    // Has the station take in the cards of the file that was just put in place for the import.
    Receive(MSG_W2P_IMPORT_CARD);
    Advance(1s);
    EXPECT_TRUE(Opens("123456"));
    EXPECT_TRUE(Opens("ABCDEF"));

    // Deletes the imported card but leaves the one that the platform gave, which only the platform
    // withdraws.
    ASSERT_EQ(ICKeyControl::OnDelAllICKey(), 0);
    EXPECT_FALSE(Opens("123456"));
    EXPECT_TRUE(Opens("ABCDEF"));
}

TEST_F(KeySync, OnlyFromFerdDoesADamagedFileWithdrawTheKeys) {
    DeliverCards(m_cards, "good");
    // Connected to the cloud, neither a damaged file nor a missing one says anything about the
    // keys, so they stay.
    DeliverCards("<KeyData><Key", "cloud");
    Send(MSG_D2P_RF_KEY_FILE, Payload(292).Text(0, "/tmp/missing").Text(256, "missing"));
    EXPECT_TRUE(DoorKeyList(cfg_get_ic_doorkey_by_cloud(1)));

    Set(item::kConnectMode, kConnectFerd);
    // The same damaged content from Ferd counts as a list without keys: it clears the cards and is
    // acknowledged.
    DeliverCards("<KeyData><Key", "ferd");
    EXPECT_FALSE(DoorKeyList(cfg_get_ic_doorkey_by_cloud(1)));
    EXPECT_THAT(TextsTold(MSG_P2D_RF_KEY_FILE_MD5), ElementsAre("good", "ferd"));
    EXPECT_THAT(TextsTold(MSG_P2D_MAINTENANCE_ALARM, 148), ElementsAre("RF Key Parse failed!", "RF Key Parse failed!"));
}

/// A damaged file says nothing of which keys it withdraws: it is not acknowledged, so the platform sends it again, and
/// until a file can be read the keys of the last acknowledged one stand, as the platform knows them to.
TEST_F(KeySync, UntilADamagedFileComesReadableTheLastAcknowledgedKeysStand) {
    const std::string withdrawal = R"(<KeyData><Key Code="00000001"/></KeyData>)";
    DeliverCards(m_cards, "given");
    // The first file loses the last three characters of its closing tag. Its one key can still be
    // read, so a reader that takes what it can get would withdraw ABCDEF here.
    for (const std::string& damaged : {withdrawal.substr(0, withdrawal.size() - 3), std::string("<KeyData><Key")}) {
        DeliverCards(damaged, "taken");
        EXPECT_TRUE(Opens("ABCDEF")) << damaged;
    }
    EXPECT_THAT(TextsTold(MSG_P2D_RF_KEY_FILE_MD5), ElementsAre("given"));
    EXPECT_THAT(TextsTold(MSG_P2D_MAINTENANCE_ALARM, 148), ElementsAre("RF Key Parse failed!", "RF Key Parse failed!"));

    // Complete, the same file does withdraw the card, so it was only the damage that held it back.
    DeliverCards(withdrawal, "taken");
    EXPECT_FALSE(Opens("ABCDEF"));
    EXPECT_THAT(TextsTold(MSG_P2D_RF_KEY_FILE_MD5), ElementsAre("given", "taken"));
}

/// Each file would read as empty, or as another list, to a reader that took it for a regular file under the root.
TEST_F(KeySync, AFileThatIsNoRegularFileUnderTheRootWithdrawsNoKeyAndIsNotAcknowledged) {
    // When the root's path ends in a slash, parent_path just removes it, and the name becomes the
    // root's own path with a suffix. A test for the root as a mere text prefix would then let it
    // pass.
    const std::string outside = std::filesystem::path(DevicePath("/")).parent_path().string() + ".outside.xml";
    ASSERT_TRUE(WriteFile("/tmp/pins.xml", R"(<KeyData><Key Code="4711"/></KeyData>)"));
    // Overwrites a copy that an aborted run may have left behind.
    std::filesystem::copy_file(DevicePath("/tmp/pins.xml"), outside, std::filesystem::copy_options::overwrite_existing);
    // A plain open of a pipe for reading waits for a writer, and here none ever comes.
    ASSERT_EQ(mkfifo(DevicePath("/tmp/fifo").c_str(), 0600), 0);
    // Reads as an empty file, which as a regular file would withdraw every card.
    std::filesystem::create_symlink("/dev/null", DevicePath("/tmp/null"));
    // The link lies under the root, but the file that it leads to does not. That file is a sound
    // key list, so only its place speaks against it.
    std::filesystem::create_symlink(outside, DevicePath("/tmp/outside"));
    DeliverCards(m_cards, "cards");
    Deliver(MSG_D2P_PRIVATE_KEY_FILE, R"(<KeyData><Key Code="1234"/></KeyData>)", "pins");
    for (const char* path : {"/tmp/fifo", "/tmp/null", "/tmp/outside"}) {
        for (const uint32_t id : {MSG_D2P_RF_KEY_FILE, MSG_D2P_PRIVATE_KEY_FILE})
            Send(id, Payload(292).Text(0, path).Text(256, "strange"));
        Advance(1s);
        EXPECT_THAT(Codes(DoorKeyList(cfg_get_ic_doorkey_by_cloud(1))), ElementsAre("00ABCDEF")) << path;
        EXPECT_THAT(Codes(DoorKeyList(cfg_get_private_doorkey_by_cloud(1))), ElementsAre("1234")) << path;
    }
    EXPECT_THAT(TextsTold(MSG_P2D_RF_KEY_FILE_MD5), ElementsAre("cards"));
    EXPECT_THAT(TextsTold(MSG_P2D_PRIVATE_KEY_FILE_MD5), ElementsAre("pins"));
    // One alarm for the card file of each of the three paths.
    EXPECT_THAT(TextsTold(MSG_P2D_MAINTENANCE_ALARM, 148), testing::Contains("RF Key Parse failed!").Times(3));
    // The copy lies beside the root and not in it, so the test removes it itself.
    std::filesystem::remove(outside);
}

TEST_F(KeySync, PinsAndCardsAreKeptAndClearedApart) {
    DeliverCards(m_cards, "cards");
    Deliver(MSG_D2P_PRIVATE_KEY_FILE, R"(<KeyData><Key Code="4711"/></KeyData>)", "pins");
    EXPECT_THAT(TextsTold(MSG_P2D_PRIVATE_KEY_FILE_MD5), ElementsAre("pins"));

    // Which keys to clear is given by the first parameter and not by the payload; the cards go and
    // the PINs stay until their own message comes.
    Send(MSG_D2P_CLEAR_CLOUD_KEYS, Payload(1), kCloudCards);
    EXPECT_FALSE(DoorKeyList(cfg_get_ic_doorkey_by_cloud(1)));
    EXPECT_TRUE(DoorKeyList(cfg_get_private_doorkey_by_cloud(1)));
    Send(MSG_D2P_CLEAR_CLOUD_KEYS, Payload(1), kCloudPins);
    EXPECT_FALSE(DoorKeyList(cfg_get_private_doorkey_by_cloud(1)));
}

}  // namespace
