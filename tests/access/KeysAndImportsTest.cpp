/*
 * Checks how user files and card files are imported, how older keys become users, and how the
 * admin card enrols and withdraws cards. An import test puts a file at a fixed path, sends the
 * request or restarts the device, and then reads the result sent to a peer, the users in the
 * store, and the relays that a card or PIN opens. Migration tests store old keys before the first
 * boot and compare the users made from them with an expected list. State lives in the device's
 * store and carries over from one step of a test to the next, restarts included, so the order of
 * steps matters. Most failure cases also check that the earlier records still work.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "AccessFixture.h"
#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "access/UserDataControl.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "platform/config/BulkImport.h"
#include "platform/config/DoorKeyTables.h"
#include "platform/config/KeyFiles.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "readers/RFCardControl.h"
#include "support/PowerCut.h"

namespace {

// The import request carries no path, so a test must put its file at exactly this place before it
// sends the request.
constexpr const char* kCardFile = "/tmp/tmpICKey.xml";
constexpr const char* kUserFile = "/data/UserData/User.xml";

/// Each user as "PERID NAME SCHEDULES CODE...", its PINs first.
std::vector<std::string> Users(int sourceType = source::kAny) {
    std::vector<std::string> texts;
    const UserList users(cfg_get_user_list(sourceType));
    for (const USER_DATA_T& user : Linked(users)) {
        std::string& text = texts.emplace_back(Format("%s %s %s", user.PerID, user.Name, user.ScheduleRelay));
        // The lists are reached through pointers to members, and their order gives the order of
        // codes in the text: in "101+2468 00ABCDEF AB123 5A5A5A5A" the PIN comes first, then the
        // card, then the rest. A user without credentials ends after the schedules.
        for (const auto list : kCredentialLists) {
            for (const NEW_DOOR_KEY_T& key : Linked(user.*list))
                (text += ' ') += key.Code;
        }
    }
    return texts;
}

// A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
// failed but goes on. The helper returns void because ASSERT needs that.
void AddCard(const DOOR_KEY_T& key) {
    ASSERT_EQ(cfg_add_ic_doorkey(&key), 0);
}

void AddPin(const DOOR_KEY_T& key) {
    ASSERT_EQ(cfg_add_private_doorkey(&key), 0);
}

/// What a power cut leaves in the store of an import of the kind that had begun.
void CutOff(BulkImport kind) {
    // The document is written to a path of its own, so whatever the test has put at kUserFile or
    // kCardFile stays there for the next start to find.
    ASSERT_TRUE(WriteFile("/tmp/Whole.xml", kind == BulkImport::Cards ? "<KeyData/>\n" : "<UserData/>\n"));
    CutPowerDuringImport(kind, "/tmp/Whole.xml");
}

/// The store cannot hold a batch, as on a full disk.
constexpr const char* kNoBatchFits =
    "CREATE TRIGGER full BEFORE INSERT ON import_batches BEGIN SELECT RAISE(ABORT, 'full'); END";

// A trigger created here is part of the store. It outlasts the call and a Restart(), and every
// later insert it matches fails until a script drops it.
void RunSql(const char* sql) {
    ASSERT_EQ(ConfigStore().Write([&](Database& db) { db.RunScript(sql); }), 0);
}

// Plays the part of the web server: it lays down a file, sends the request and reads the answer.
// Passing std::nullopt sends the request without writing a file.
class Imports : public Access {
protected:
    /// They return the result that is reported.
    int ImportCards(const std::optional<std::string>& content) {
        Import(kCardFile, content, MSG_CTRL_DOORPHONE_IMPORT_CARD);
        // wParam is unsigned, so a failure arrives as 0xFFFFFFFF and the cast turns it back into
        // -1. If no result was sent, at(0) throws and the test fails.
        return static_cast<int>(Sent(peer::kWebServer, MSG_P2W_IMPORT_CARD_RESULT).at(0).wParam);
    }
    int ImportUsers(const std::optional<std::string>& content) {
        Import(kUserFile, content, MSG_CTRL_DOORPHONE_IMPORT_USER);
        return static_cast<int>(Sent(peer::kDoorMonitor, MSG_P2MONITOR_USER_IMPORT_END).at(0).wParam);
    }

    // Each report reads "done/total": lParam holds the users handled so far and wParam the users
    // in the whole file.
    std::vector<std::string> Progress() const {
        std::vector<std::string> reports;
        for (const SentMessage& message : Sent(peer::kDoorMonitor, MSG_P2MONITOR_USER_IMPORT_PROGRESS))
            reports.push_back(Format("%u/%u", message.lParam, message.wParam));
        return reports;
    }

    /// Users P0 (or `first`), P1 and so on, each on one line.
    static std::string UserLines(int count, int first = 0) {
        // UserLines(1000, 3) gives P3 to P1002. The card code is the same number in hexadecimal,
        // so P10 holds 0000000A, and no two users of one call share a card.
        std::string lines;
        for (int i = first; i < first + count; ++i)
            lines += Format("<Data PerID='P%d' ScheduleRelay='1001-1;'><Card Code='%08X'/></Data>\n", i, i);
        return lines;
    }
    static std::string WholeUserFile(int count) { return UserDocument(UserLines(count)); }
    static std::string UserDocument(std::string_view lines) {
        return "<UserData>\n" + std::string(lines) + "</UserData>\n";
    }
    // The root tags stand on lines of their own because the card import needs that: the same list
    // written on a single line is refused, as ACardListThatIsNotWholeKeepsTheOldCards shows.
    static std::string CardDocument(std::string_view lines) {
        return "<KeyData>\n" + std::string(lines) + "</KeyData>\n";
    }

private:
    void Import(const char* path, const std::optional<std::string>& content, uint32_t request) {
        ASSERT_TRUE(!content || WriteFile(path, *content));
        // Must come before the request. Tests import several files in a row, and the first result
        // and the full list of progress reports have to belong to this import alone.
        RestartTimeline();
        Receive(request);
        // Holds for refused files as well as for imported ones, since both come through here. The
        // import consumes its file whatever the result.
        EXPECT_FALSE(FileExists(path));
        EXPECT_FALSE(FileExists("/tmp/BatchICKey.xml") || FileExists("/data/BatchICKey.xml"))
            << "no batch keeps names and codes in the clear";
    }
};

TEST_F(Imports, SampleUsersOpenDoorsAndKeepEveryField) {
    ASSERT_EQ(ImportUsers(ReadProjectFile("examples/users.xml")), 0);
    EXPECT_THAT(Users(),
                ElementsAre("P1 Ann 1001-1; 1234 00123456", "P2 Guard 1001-1234; 101+2468 00ABCDEF AB123 5A5A5A5A"));
    EXPECT_EQ(RelaysOfCard("123456"), "1");

    // The fields below are read from the copy, so they prove both that the import stored them and
    // that the deep copy carries them. The card lists must be different nodes, because each
    // UserList holds its own user.
    const UserList stored(cfg_get_user_by_perid("P2", source::kLocal));
    const UserList guard = UserControl::DeepCopyUserData(stored.get());
    EXPECT_NE(guard->pICKey, stored->pICKey);
    EXPECT_EQ(Format("%d%d%d%d%d", guard->TwoFactorByPass, guard->AlarmDisarm, guard->LockDownByPass, guard->Area,
                     guard->WebRelay),
              "11112");
    EXPECT_EQ(Format("%s %s %s %s %s %s", guard->DoorScheduleActivation, guard->LiftFloorNum, guard->UnitApt,
                     guard->ElevatorAccess, guard->CompanyUUID, guard->ValidTimeEnd),
              "12 1;2;3 1-101 L1;L2 c0ffee 2034-12-31 23:59:59");
    EXPECT_EQ(guard->pLicensePlate->AlwaysValid, 0);
    // This is 2034-12-31 23:59:59 in UTC, the same end as the user's ValidTimeEnd above: 23741
    // days of 86400 seconds lead to the start of 2035, less one second.
    EXPECT_EQ(guard->pLicensePlate->EndTime, 2051222399);
}

TEST_F(Imports, UsersComeInThousandsAndOneLineUsersOnlyOnce) {
    ASSERT_EQ(ImportUsers("<UserData>\n" + UserLines(2500) + "<Data PerID='Last'/>\n</UserData>\n"), 0);
    // The total is known before the first user is handled: 2500 users on one line each and the
    // self-closing "Last". A report follows each full thousand, and a final one covers the
    // remaining 501.
    EXPECT_THAT(Progress(), ElementsAre("0/2501", "1000/2501", "2000/2501", "2501/2501"));
    EXPECT_THAT(Users(), SizeIs(2501));
}

TEST_F(Imports, AUserListClosedInACommentOrAnInnerListGoesOnToItsEnd) {
    // P9 is also among the 1003 users of each list, there with card 00000009. The namesake
    // replaces this one, so card 00999999 must open nothing afterwards. In the first two lists P9
    // stands behind the false end, so a reader that stopped there would leave the old card
    // working.
    AddUser({.id = "P9", .card = "00999999"});
    const std::string three = UserLines(3);
    const std::string thousand = UserLines(1000, 3);
    // Each list holds a closing tag that does not end it: in a comment, in a CDATA section, in a
    // processing instruction or on an inner list. With three users before it, the tag falls inside
    // the first thousand; with a thousand before it, it falls just where a thousand is complete.
    // Both ways make 1003 users.
    for (const std::string& list : {
             UserDocument(three + "<!-- </UserData> -->\n" + thousand),
             UserDocument("<UserData>\n" + three + "</UserData>\n<UserData>\n" + thousand + "</UserData>\n"),
             UserDocument(UserLines(1000) + "<!-- </UserData> -->\n" + UserLines(3, 1000)),
             UserDocument(UserLines(1000) + "<!--\n</UserData>\n-->\n" + UserLines(3, 1000)),
             UserDocument(UserLines(1000) + "<![CDATA[</UserData>]]><?note </UserData> ?>\n" + UserLines(3, 1000)),
             UserDocument("<UserData>\n" + UserLines(1000) + "</UserData>\n<UserData>\n" + UserLines(3, 1000) +
                          "</UserData>\n"),
         }) {
        // The trace shows the text around the first closing tag, which is the false one. User
        // lines come before it in each list, so subtracting 30 cannot run below zero.
        SCOPED_TRACE(list.substr(list.find("</UserData>") - 30, 60));
        ASSERT_EQ(ImportUsers(list), 0);
        EXPECT_THAT(Progress(), ElementsAre("0/1003", "1000/1003", "1003/1003"));
        EXPECT_THAT(Users(), SizeIs(1003));
        EXPECT_EQ(RelaysOfCard("999999"), "") << "the list withdrew P9";
    }
}

TEST_F(Imports, AUserOrCardInACommentIsNotImported) {
    ASSERT_EQ(ImportUsers(UserDocument("<!-- <Data PerID='Gone'><Card Code='00999999'/></Data> -->\n<!--\n" +
                                       UserLines(1) + "-->\n" + UserLines(1, 1))),
              0);
    EXPECT_THAT(Users(), ElementsAre(HasSubstr("P1 ")));
    ASSERT_EQ(ImportCards(CardDocument("<Key ID='1' Code='00BAD000'/>\n<!--\n<Key ID='2' Code='00777777'/>\n-->\n")),
              0);
    // The key names no relay and no schedule, and it opens relay 1 all the same.
    EXPECT_EQ(RelaysOfCard("BAD000"), "1");
    EXPECT_EQ(RelaysOfCard("777777"), "");
}

TEST_F(Imports, AUserReplacesItsNamesakeButTakesNobodysCard) {
    AddUser({.id = "P1", .card = "00111111"});
    AddUser({.id = "P2", .name = "Bob", .card = "00222222"});
    ASSERT_EQ(ImportUsers(UserDocument("<Data PerID='P1' Name='Ann' ScheduleRelay='1001-2;'>\n"
                                       "<Card Code='00222222'/>\n<Card Code='00333333'/>\n</Data>\n")),
              0);
    // P2 keeps card 00222222 although the file gives it to P1, and the import still reports
    // success. P1 is replaced rather than merged: its old card 00111111 is gone and only 00333333
    // is left. The replaced user moves to the end of the list, behind P2.
    EXPECT_THAT(Users(), ElementsAre(testing::EndsWith(" 00222222"), "P1 Ann 1001-2; 00333333"));
}

TEST_F(Imports, AFaultyUserChunkLeavesTheOldUsersWholeAndEndsTheProgress) {
    AddUser({.id = "P0", .name = "Ann", .card = "00123456"});
    // The user without a PerID is number 1201 of 2401, so it comes up only after the first
    // thousand has been handled. That thousand contains a new P0, which must not have replaced Ann
    // when the import fails.
    EXPECT_EQ(ImportUsers("<UserData>\n" + UserLines(1200) + "<Data Name='Nobody'></Data>\n" + UserLines(1200) +
                          "</UserData>\n"),
              -1);
    EXPECT_THAT(Progress(), ElementsAre("0/2401", "1000/2401"));
    EXPECT_THAT(Users(), ElementsAre("P0 Ann 1001-1; 00123456"));
    EXPECT_EQ(RelaysOfCard("123456"), "1");
}

TEST_F(Imports, FilesThatAPowerCutLeftAreImportedAtTheNextStart) {
    AddUser({.id = "P0", .card = "00123456"});
    const char* const batchesInTheClear[] = {"/tmp/BatchICKey.xml", "/data/BatchICKey.xml", "/tmp/BatchDoorLog.xml"};
    Restart([&] {
        // The files are laid down during the restart and no request is sent, so the start itself
        // has to find and import them.
        ASSERT_TRUE(WriteFile(kUserFile, WholeUserFile(1500)));
        ASSERT_TRUE(WriteFile(kCardFile, CardDocument("<Key ID='1' Code='00ABCDEF'/>\n")));
        for (const char* batch : batchesInTheClear)
            ASSERT_TRUE(WriteFile(batch, CardDocument("<Key ID='1' Code='00ABCDEF' Name='Ann'/>\n")));
    });
    // The file's 1500 users include a P0 that replaces the one added above; the card file adds one
    // more user, for card 00ABCDEF.
    EXPECT_THAT(Users(), SizeIs(1501));
    EXPECT_EQ(RelaysOfCard("ABCDEF"), "1");
    EXPECT_FALSE(FileExists(kUserFile) || FileExists(kCardFile));
    for (const char* batch : batchesInTheClear)
        EXPECT_FALSE(FileExists(batch)) << batch << " that an earlier version left is removed";
}

TEST_F(Imports, FilesWhoseImportWasCutOffOnceMoreAreTakenUpAgainOnce) {
    AddUser({.id = "P0", .card = "00123456"});
    Restart([] {
        ASSERT_TRUE(WriteFile(kUserFile, WholeUserFile(1500)));
        ASSERT_TRUE(WriteFile(kCardFile, CardDocument("<Key ID='1' Code='00ABCDEF'/>\n")));
        // Cut-offs are counted for each kind apart. Two imports were cut off here, but only one of
        // each kind, so both files get another try.
        CutOff(BulkImport::Users);
        CutOff(BulkImport::Cards);
    });
    EXPECT_THAT(Users(), SizeIs(1501));
    EXPECT_EQ(RelaysOfCard("ABCDEF"), "1");

    // A file that brings the device down whenever it is imported must not do so at every start.
    const std::vector<std::string> before = Users();
    Restart([] {
        ASSERT_TRUE(WriteFile(kUserFile, WholeUserFile(10)));
        ASSERT_TRUE(WriteFile(kCardFile, CardDocument("<Key ID='1' Code='00FEDCBA'/>\n")));
        // Two cut-offs of the same kind mean that the second try failed like the first. The next
        // start then removes the file and stores nothing from it, so P0 to P9 do not replace the
        // users already there.
        for (const BulkImport kind : {BulkImport::Users, BulkImport::Cards}) {
            CutOff(kind);
            CutOff(kind);
        }
    });
    EXPECT_EQ(Users(), before);
    EXPECT_EQ(RelaysOfCard("FEDCBA"), "");
    EXPECT_FALSE(FileExists(kUserFile) || FileExists(kCardFile));
}

TEST_F(Imports, AnImportCutOffAfterItsFileWentAwaySpoilsNoLaterOne) {
    Restart([] {
        // No user file is in place here, so the start in between has nothing to import or give up.
        // It must still forget the two cut-offs; otherwise the single one in the next restart
        // would count as a repeat and its file would be dropped.
        CutOff(BulkImport::Users);
        CutOff(BulkImport::Users);
    });
    Restart([] {
        ASSERT_TRUE(WriteFile(kUserFile, WholeUserFile(10)));
        CutOff(BulkImport::Users);
    });
    EXPECT_THAT(Users(), SizeIs(10));
}

TEST_F(Imports, AFileThatIsGivenUpAtStartIsReportedAsAFailedImport) {
    ASSERT_TRUE(WriteFile(kUserFile, WholeUserFile(10)));
    ASSERT_TRUE(WriteFile(kCardFile, CardDocument("<Key ID='1' Code='00FEDCBA'/>\n")));
    for (const BulkImport kind : {BulkImport::Users, BulkImport::Cards}) {
        CutOff(kind);
        CutOff(kind);
    }
    // Calls the step directly on the running device. Each kind has been cut off twice, so both
    // files are given up: a result of -1 goes to the peer that a normal import would answer, with
    // no progress before it.
    GetUserControl()->TakeUpImport();
    GetICKeyControl()->TakeUpImport();
    Settle();
    EXPECT_THAT(Progress(), IsEmpty());
    EXPECT_EQ(Sent(peer::kDoorMonitor, MSG_P2MONITOR_USER_IMPORT_END).at(0).wParam, static_cast<uint32_t>(-1));
    EXPECT_EQ(Sent(peer::kWebServer, MSG_P2W_IMPORT_CARD_RESULT).at(0).wParam, static_cast<uint32_t>(-1));
    EXPECT_THAT(Users(), IsEmpty());
}

TEST_F(Imports, FaultyUserFilesAreReportedAndStoreNothing) {
    EXPECT_EQ(ImportUsers(std::nullopt), -1);
    // Each document has one fault: a Data element left open, an end date without a time, an end
    // before its start, an area that is not a number, a PIN of 64 digits, and a root element of
    // another kind.
    for (const std::string& content : {
             std::string("<UserData>\n<Data PerID='P1'>\n<Card Code='1'/>\n</UserData>\n"),
             UserDocument("<Data PerID='P1' ValidTimeEnd='2024-01-01'/>\n"),
             UserDocument(
                 "<Data PerID='P1' ValidTimeStart='2025-01-01 00:00:00' ValidTimeEnd='2024-01-01 00:00:00'/>\n"),
             UserDocument("<Data PerID='P1' Area='inside'/>\n"),
             UserDocument("<Data PerID='P1'><Pin Code='" + std::string(64, '7') + "'/></Data>\n"),
             "<html>\n" + UserLines(1) + "</html>\n",
         }) {
        EXPECT_EQ(ImportUsers(content), -1) << content;
        // Aimed at the document with the long PIN: whatever is logged about the refusal must not
        // contain the PIN's digits.
        EXPECT_FALSE(Logged("7777"));
    }
    // Comes last because the trigger stays and makes each later import fail. The file itself is
    // sound, so the -1 can come only from the store.
    RunSql(kNoBatchFits);
    EXPECT_EQ(ImportUsers(WholeUserFile(1)), -1);
    EXPECT_THAT(Users(), IsEmpty());
}

TEST_F(Imports, ACardIsDecidedWhileALongWriteHoldsTheStore) {
    AddUser({.id = "P1", .card = "00123456"});
    // The swipe happens inside the callback, while the write is still open. If deciding on a card
    // had to wait for the write to end, the log line could not appear before the callback returns,
    // and Eventually() would give up.
    ConfigStore().Write([&](Database&) {
        // These three bytes are logged as 00123456: the code is stored with two zeros in front,
        // while RelaysOfCard() is called with the six digits alone.
        const uint8_t card[] = {0x12, 0x34, 0x56};
        board::SendCardFrame(0, card, 26);
        EXPECT_TRUE(Eventually([&] { return Logged("KeyCode:00123456 Relay:1 Status:Successful"); }));
    });
}

TEST_F(Imports, SampleCardsOpenOnTheirOwnTerms) {
    ASSERT_EQ(ImportCards(ReadProjectFile("examples/cards.xml")), 0);
    // The file's two cards for Ann become the cards of a single user, whose ID is made up by the
    // import.
    EXPECT_EQ(Users().at(0), "User000001 Ann 1001-12; 00123456 00123457");
    // Gives one character for each card, in the order of the list: "1-1-" means that 123457 and
    // 777777 open a door while ABCDEF and BAD000 do not.
    const auto opening = [&] {
        std::string cards;
        for (const char* card : {"123457", "ABCDEF", "777777", "BAD000"})
            cards += RelaysOfCard(card).empty() ? "-" : "1";
        return cards;
    };
    EXPECT_EQ(opening(), "1-1-");
    // A Monday morning. With nothing else changed, ABCDEF now opens and 777777 no longer does, so
    // the times in the file decide and not just the presence of the card.
    SetClock("2024-01-22 07:00:00");
    EXPECT_EQ(opening(), "11--");

    EXPECT_EQ(ImportCards(std::nullopt), -1);
    EXPECT_EQ(opening(), "11--") << "a missing file changes nothing";
    EXPECT_EQ(ImportCards(CardDocument("<Key ID='1' Code='00BAD000'/>\n")), 0);
    EXPECT_EQ(opening(), "---1");
}

TEST_F(Imports, AFaultyCardBatchLeavesTheOldCardsWhole) {
    ASSERT_EQ(ImportCards(ReadProjectFile("examples/cards.xml")), 0);
    const std::vector<std::string> before = Users();
    // 5002 sound cards come before the one without a code, so the fault turns up only after
    // thousands of records that must not be kept.
    std::string lines;
    for (int i = 1; i < 5003; ++i)
        lines += Format("<Key ID='%d' Code='%08X'/>\n", i, i);
    EXPECT_EQ(ImportCards(CardDocument(lines + "<Key ID='0' Name='No code'/>\n")), -1);
    EXPECT_EQ(Users(), before);

    // The trigger makes even a faultless one-card list fail, which shows that the old cards
    // survive a failing store as well as a faulty file.
    RunSql(kNoBatchFits);
    EXPECT_EQ(ImportCards(CardDocument("<Key ID='1' Code='1'/>\n")), -1);
    EXPECT_EQ(Users(), before);
}

TEST_F(Imports, ACardListThatIsNotWholeKeepsTheOldCards) {
    ASSERT_EQ(ImportCards(ReadProjectFile("examples/cards.xml")), 0);
    const std::vector<std::string> before = Users();
    const std::string whole = ReadProjectFile("examples/cards.xml");
    // The sample is cut after its first line, before its closing tag and 20 characters into its
    // third key, as a broken transfer might leave it. The last three documents are well-formed XML
    // with sound keys, but the root is wrong, everything stands on one line, or one key sits in an
    // inner group. They are refused whole instead of being imported in part.
    for (const std::string& content :
         {std::string(), std::string("this is not xml"), whole.substr(0, whole.find('\n') + 1),
          whole.substr(0, whole.find("</KeyData>")), whole.substr(0, whole.find("<Key ID=\"3\"") + 20),
          std::string("<html><head><title>Not Found</title></head><body>404</body></html>\n"),
          std::string("<html>\n<Key ID='1' Code='00BAD000'/>\n</html>\n"),
          std::string("<KeyData><Key ID='1' Code='00BAD000'/></KeyData>\n"),
          CardDocument("<Key ID='1' Code='00BAD000'/><Group><Key ID='2' Code='00777777'/></Group>\n")}) {
        SCOPED_TRACE(content);
        EXPECT_EQ(ImportCards(content), -1);
        EXPECT_EQ(Users(), before);
        EXPECT_EQ(RelaysOfCard("123457"), "1");
    }
    EXPECT_EQ(ImportCards("<KeyData>\n</KeyData>\n"), 0) << "a whole list without a card clears them";
    EXPECT_THAT(Users(), IsEmpty());
}

/// The web server's files, too, are read only as regular files under the root.
TEST_F(Imports, AFileThatIsNoRegularFileUnderTheRootKeepsTheOldRecords) {
    ASSERT_EQ(ImportCards(CardDocument("<Key ID='1' Code='00123456'/>\n")), 0);
    ASSERT_EQ(ImportUsers(WholeUserFile(1)), 0);
    const std::vector<std::string> before = Users();
    // If the root is /x/root/, parent_path() takes off the final slash and the file becomes
    // /x/root.outside.xml: beside the root, not in it.
    const std::string outside = std::filesystem::path(DevicePath("/")).parent_path().string() + ".outside.xml";
    std::ofstream(outside) << CardDocument("<Key ID='1' Code='00BAD000'/>\n");
    // Each stands in the way differently. Opening a FIFO to read blocks while nobody writes to it,
    // /dev/null reads as an empty file, the link to the outside file leads to a sound card list,
    // and a directory cannot be read as a file.
    const std::vector<std::function<void(const std::string&)>> strangeFiles = {
        [](const std::string& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
        [](const std::string& file) { std::filesystem::create_symlink("/dev/null", file); },
        [&](const std::string& file) { std::filesystem::create_symlink(outside, file); },
        [](const std::string& file) { std::filesystem::create_directory(file); },
    };
    for (const auto& [path, request, peer, answer] :
         {std::tuple(kCardFile, MSG_CTRL_DOORPHONE_IMPORT_CARD, peer::kWebServer, MSG_P2W_IMPORT_CARD_RESULT),
          std::tuple(kUserFile, MSG_CTRL_DOORPHONE_IMPORT_USER, peer::kDoorMonitor, MSG_P2MONITOR_USER_IMPORT_END)}) {
        for (size_t strange = 0; strange < strangeFiles.size(); ++strange) {
            SCOPED_TRACE(Format("%s %zu", path, strange));
            // mkfifo() and create_symlink() fail if something is already at the path, so whatever
            // the round before left has to go first. remove() deletes a link itself and not its
            // target, and it accepts that nothing is there.
            std::filesystem::remove(DevicePath(path));
            strangeFiles[strange](DevicePath(path));
            // The steps of Import() are repeated by hand, because that helper writes a regular
            // file and expects the path to be empty afterwards.
            RestartTimeline();
            Receive(request);
            ASSERT_THAT(Sent(peer, answer), SizeIs(1));
            EXPECT_EQ(Sent(peer, answer)[0].wParam, static_cast<uint32_t>(-1));
            EXPECT_EQ(Users(), before);
            EXPECT_EQ(RelaysOfCard("123456"), "1");
            EXPECT_EQ(RelaysOfCard("BAD000"), "");
        }
        std::filesystem::remove(DevicePath(path));
    }
    std::filesystem::remove(outside);
}

/// Each record is one that the whole document holds: it is imported, with the others, or the file is refused and the
/// old records stay.
TEST_F(Imports, EveryRecordOfTheDocumentIsImportedOrTheFileIsRefused) {
    struct Case {
        const char* lines;
        int result;
    };
    // Tabs, repeated spaces, a different order of attributes and a CRLF line end make no
    // difference. A Key tag broken over two lines is refused, and the sound 00777777 before it
    // then goes with it, so that no card is dropped unnoticed.
    for (const auto& [lines, result] : {
             Case{"<Key\tID='1' Code='00654321'/>\n", 0},
             Case{"<Key Code='00654321' ID='1'/>\n", 0},
             Case{"<Key  ID='1'\tCode='00654321' />\r\n", 0},
             Case{"<Key ID='1' Code='00777777'/>\n<Key\nID='2' Code='00654321'/>\n", -1},
             Case{"<Key ID='1' Code='00777777'/>\n<Key\n>\n", -1},
         }) {
        SCOPED_TRACE(lines);
        // Starts each case from one known card. If the list is accepted, it replaces 00123456; if
        // it is refused, 00123456 still opens. Either way the two checks below give opposite
        // answers.
        ASSERT_EQ(ImportCards(CardDocument("<Key ID='1' Code='00123456'/>\n")), 0);
        EXPECT_EQ(ImportCards(CardDocument(lines)), result);
        EXPECT_EQ(RelaysOfCard("654321"), result == 0 ? "1" : "");
        EXPECT_EQ(RelaysOfCard("123456"), result == 0 ? "" : "1");
    }
    // For users, a start tag may break over lines when a separate end tag closes the element. The
    // last case, a broken self-closing tag after a one-line user, is refused, and P8 must not be
    // stored either.
    for (const auto& [lines, result] : {
             Case{"<Data\tPerID='P9' ScheduleRelay='1001-1;'><Card Code='00999999'/></Data>\n", 0},
             Case{"<Data PerID='P9' ScheduleRelay='1001-1;'>\n<Card\tCode='00999999'/>\n</Data >\n", 0},
             Case{"<Data\nPerID='P9' ScheduleRelay='1001-1;'><Card Code='00999999'/></Data>\n", 0},
             Case{"<Data PerID='P9'\nScheduleRelay='1001-1;'><Card Code='00999999'/></Data>\n", 0},
             Case{"<Data PerID='P8'/>\n<Data PerID='P9'\nScheduleRelay='1001-1;'/>\n", -1},
         }) {
        SCOPED_TRACE(lines);
        // A user import leaves alone the users that its file does not name. Without this step, P9
        // from an accepted case would still be there in the refused one and look as if it had been
        // imported.
        if (RelaysOfCard("999999") == "1")
            Command("user delete P9");
        EXPECT_EQ(ImportUsers(UserDocument(lines)), result);
        EXPECT_EQ(RelaysOfCard("999999"), result == 0 ? "1" : "");
        EXPECT_THAT(Users(), Contains(HasSubstr("P9 ")).Times(result == 0 ? 1 : 0));
        EXPECT_THAT(Users(), Contains(HasSubstr("P8 ")).Times(0)) << "a refused file stores none of its users";
    }
}

TEST_F(Imports, UsersFollowTheCardsThatAreAddedChangedAndDeleted) {
    ASSERT_EQ(ImportCards(ReadProjectFile("examples/cards.xml")), 0);
    // The changes below then work on what the store has kept, not on what the import left in
    // memory.
    Restart();
    EXPECT_EQ(ICKeyControl::OnDelICKey("00123456"), 0);
    EXPECT_EQ(ICKeyControl::OnDelICKey("00123456"), -1);
    EXPECT_EQ(RelaysOfCard("123456"), "");
    EXPECT_EQ(RelaysOfCard("123457"), "1");

    // Copies the entry, so editing the code leaves the list untouched until cfg_set_ic_doorkey()
    // is called. The other fields stay as they were, which lets the change reach the right card
    // although its code is new.
    DOOR_KEY_T card = *ICKeyControl::TraversalDoorKeyList("00123457");
    CopyText(card.Code, "00ABCDEF");
    EXPECT_EQ(cfg_set_ic_doorkey(&card), kKeyExists);
    EXPECT_EQ(RelaysOfCard("123457"), "1") << "a refused change is undone";
    CopyText(card.Code, "00123458");
    EXPECT_EQ(cfg_set_ic_doorkey(&card), 0);
    EXPECT_EQ(RelaysOfCard("123457"), "");
    EXPECT_EQ(RelaysOfCard("123458"), "1");

    EXPECT_EQ(ICKeyControl::OnAddICKeyByAdminCard("00555555"), 0);
    EXPECT_EQ(ICKeyControl::OnAddICKeyByAdminCard("00555555"), kKeyExists);
    EXPECT_EQ(RelaysOfCard("555555"), "1");

    EXPECT_EQ(ICKeyControl::OnDelAllICKey(), 0);
    EXPECT_THAT(Users(), ElementsAre(HasSubstr("Caretaker")));
}

TEST_F(Access, TheAdminCardEnrolsForTheReadersDoorsAndWithdrawsAnyLocalCard) {
    AddUser({.id = "P1", .card = "00123456", .pin = "1234"});
    // Together these settings decide what a card enrolled on reader B may open: relays 2 and 3 on
    // B, and nothing on reader A.
    item::WiegandRelayEnable(1, 1).Set(1);
    Set(item::WiegandRelayEnable(1, 2), 1);

    GetRFCardControl()->OnSwipeAdminCard();
    Settle();
    GetRFCardControl()->OnAddICKeyByAdminCard();
    Swipe('B', "BBBBBB");
    Swipe('C', "CCCCCC");
    // Time runs on so that enrolment is over before cards are read again; the checks need cards to
    // be decided on, not enrolled. The restart then shows that the new cards are in the store.
    Advance(11s);
    Restart();
    EXPECT_EQ(RelaysOfCard("BBBBBB", 'B'), "23");
    EXPECT_EQ(RelaysOfCard("BBBBBB", 'A'), "");
    EXPECT_EQ(RelaysOfCard("CCCCCC", 'A'), "1") << "enrolled on a reader without doors";

    GetRFCardControl()->OnSwipeAdminCard();
    Settle();
    GetRFCardControl()->OnDelICKeyByAdminCard();
    // Withdrawal does not depend on where a card came from: BBBBBB was enrolled on reader B and
    // 123456 belongs to a user added by other means. P1 loses just the card and keeps the PIN.
    Swipe('A', "BBBBBB");
    Swipe('A', "123456");
    Advance(11s);
    EXPECT_EQ(RelaysOfCard("BBBBBB", 'B'), "");
    EXPECT_EQ(RelaysOfCard("123456"), "");
    EXPECT_EQ(RelaysOfPin("1234"), "1");
    EXPECT_EQ(RelaysOfCard("CCCCCC"), "1");
}

/// A device that has older keys when it first starts.
class Migration : public Access {
protected:
    void BeforeBoot() override {
        // Declared first because weekdays links to it, so a single call stores both schedules.
        // DayMask has one hex digit for each day, from Monday down to Sunday: 0x1111100 is Monday
        // to Friday, and 0x1 is Sunday.
        CARD_SCHEDULE_T mornings{.ID = 7, .Type = CardScheduleType::Time, .TimeBegin = "06:00", .TimeEnd = "09:00"};
        const CARD_SCHEDULE_T weekdays{
            .ID = 3, .Type = CardScheduleType::Days, .DayMask = 0x1111100, .next = &mornings};
        ASSERT_EQ(cfg_add_cardschedules(&weekdays), 0);
        // The first two cards differ only in the order of their schedule IDs and become one user.
        // The third opens another relay and so needs a user of its own. A card without a name gets
        // a user named after the user's ID.
        AddCard({.Name = "Ann", .Code = "00000001", .Relay = 12, .ScheduleMode = 1, .ScheduleID = {3, 7}});
        AddCard({.Name = "Ann", .Code = "00000002", .Relay = 12, .ScheduleMode = 1, .ScheduleID = {7, 3}});
        AddCard({.Name = "Ann", .Code = "00000003", .Relay = 1, .ScheduleMode = 1, .ScheduleID = {7, 3}});
        AddCard({.Code = "00000004", .Relay = 1});
        AddCard({.Code = "00000005", .Relay = 1, .ScheduleMode = 2, .ScheduleID = {3}});
        AddPin({.Name = "Ann", .Code = "7395", .Relay = 12, .LiftFloor = 4, .ScheduleID = {3, 7}});
        // Bob and Cy have the same day and hours, so both use a single new access schedule. It
        // gets number 8, as the highest one in use is 7.
        AddPin({.Name = "Bob", .Code = "2222", .Week = {1}, .Relay = 1, .DailyBegin = "08:00", .DailyEnd = "17:00"});
        AddPin({.Name = "Cy", .Code = "3333", .Week = {1}, .Relay = 1, .DailyBegin = "08:00", .DailyEnd = "17:00"});
    }

    /// Ann's PIN is for floor 4 and her cards for none: with her cards, it would release their floor in place of its
    /// own.
    const std::vector<std::string> m_migrated = {
        "User000001 Ann 7-12;3-12; 00000001 00000002",
        "User000002 Ann 7-1;3-1; 00000003",
        "User000003 User000003 1001-1; 00000004",
        "User000004 User000004 1002-1; 00000005",
        "User000005 Ann 7-12;3-12; 7395",
        "User000006 Bob 8-1; 2222",
        "User000007 Cy 8-1; 3333",
    };

    /// Stores a key file of the platform with Dee's cards, without converting them.
    static void MergePlatformCards(std::initializer_list<const char*> codes) {
        // All keys stand on one line, which is accepted here though not by the web server's card
        // import. The file is the platform's complete list: a code from an earlier file that is
        // missing from this one stops working.
        std::string keys;
        for (const char* code : codes)
            keys += Format("<Key Name='Dee' Code='%s'/>", code);
        ASSERT_TRUE(WriteFile("/tmp/keys.xml", "<KeyData>" + keys + "</KeyData>"));
        ASSERT_EQ(cfg_mix_ic_doorkey_by_xml("/tmp/keys.xml"), KeyFileResult::Merged);
    }

    // Only starts the conversion. Callers wait with Settle() before they look at the users.
    static void DeliverPlatformCard(const char* code) {
        MergePlatformCards({code});
        GetUserDataControl()->StartTransCloud();
    }
};

TEST_F(Migration, KeysOfOnePersonBecomeOneUserWithTheSameTimes) {
    EXPECT_EQ(Users(), m_migrated);
    EXPECT_EQ(RelaysOfPin("7395"), "1");
    EXPECT_EQ(RelaysOfPin("2222"), "1");
    // A Saturday at noon is outside both of Ann's schedules. At 08:00 on the same day the mornings
    // schedule alone lets her in, so a single matching schedule is enough.
    SetClock("2024-01-20 12:00:00");
    EXPECT_EQ(RelaysOfPin("7395"), "");
    EXPECT_EQ(RelaysOfPin("2222"), "");
    SetClock("2024-01-20 08:00:00");
    EXPECT_EQ(RelaysOfCard("000002"), "1");
}

TEST_F(Migration, APowerCutBeforeTheMarkerDuplicatesNobody) {
    // Without the marker the start converts again, although each key already has its user. It must
    // recognise those users and add none.
    Restart([] { RemoveFile(UserDataControl::kMigrationMarker); });
    EXPECT_EQ(Users(), m_migrated);
    EXPECT_TRUE(FileExists(UserDataControl::kMigrationMarker));
}

TEST_F(Migration, AFailedWriteLeavesNoMarkerAndTheNextStartTriesAgain) {
    Restart([] {
        RemoveFile(UserDataControl::kMigrationMarker);
        // The old keys stay, so the start has all of them to convert anew. Cy is the last user to
        // be written, so the trigger strikes when the others are already inserted; the empty list
        // shows that the whole run is undone.
        cfg_clear_user(source::kLocal);
        RunSql(
            "CREATE TRIGGER full BEFORE INSERT ON users WHEN new.name = 'Cy' BEGIN SELECT RAISE(ABORT, 'full'); END");
    });
    EXPECT_FALSE(FileExists(UserDataControl::kMigrationMarker));
    EXPECT_THAT(Users(), IsEmpty());
    // With the trigger gone, the next start makes the full list, and its IDs begin at User000001
    // again.
    Restart([] { RunSql("DROP TRIGGER full"); });
    EXPECT_EQ(Users(), m_migrated);
}

TEST_F(Migration, ALaterCardJoinsItsHolderAndGetsItsOwnSchedulesTimes) {
    const CARD_SCHEDULE_T sundays{.ID = 8, .Type = CardScheduleType::Days, .DayMask = 0x1};
    // This card schedule has the same number as the access schedule made for Bob and Cy. The two
    // are numbered apart, so a card that names 8 must not simply be given access schedule 8.
    ASSERT_EQ(cfg_add_cardschedules(&sundays), 0);
    AddCard({.Name = "Ann", .Code = "00000006", .Relay = 1, .ScheduleMode = 1, .ScheduleID = {3, 7}});
    AddCard({.Code = "00000007", .Relay = 1, .ScheduleMode = 1, .ScheduleID = {8}});
    // The new card has the same name, relay and schedules as 00000003, so it is added to that user
    // instead of starting another.
    EXPECT_EQ(Users().at(1), "User000002 Ann 7-1;3-1; 00000003 00000006");
    EXPECT_EQ(RelaysOfCard("000007"), "") << "access schedule 8 is Bob's Monday";
    SetClock("2024-01-21 12:00:00");
    EXPECT_EQ(RelaysOfCard("000007"), "1");
}

TEST_F(Migration, ThePlatformsLatestKeysReplaceItsUsersAndNeverTheLocalOnes) {
    // Neither the mode nor the user delivered in the round before may leave anything behind: each
    // round ends with one user more than the migrated ones. Two deliveries follow each other
    // without a wait, and the later one must win.
    for (const int mode : {kConnectCloud, kConnectFerd, kConnectNone}) {
        SCOPED_TRACE(mode);
        Set(item::kConnectMode, mode);
        DeliverPlatformCard("00AAAAAA");
        DeliverPlatformCard("00BBBBBB");
        Settle();
        EXPECT_EQ(RelaysOfCard("AAAAAA"), "");
        EXPECT_EQ(RelaysOfCard("BBBBBB"), "1");
        EXPECT_THAT(Users(), SizeIs(m_migrated.size() + 1));
        // In kConnectNone the delivered user counts as local; the comparison adds 1 in that mode
        // and 0 in the others.
        EXPECT_THAT(Users(source::kLocal), SizeIs(m_migrated.size() + (mode == kConnectNone)));
    }
}

TEST_F(Migration, BeforeAKeyFileIsConvertedItsCardsStillOpenAndThoseItDropsDoNot) {
    Set(item::kConnectMode, kConnectCloud);
    MergePlatformCards({"00AAAAAA", "00BBBBBB"});
    GetUserDataControl()->StartTransCloud();
    Settle();

    // No conversion follows this time. The merge alone must shut out the dropped card at once and
    // keep the remaining one working.
    MergePlatformCards({"00BBBBBB"});
    EXPECT_EQ(RelaysOfCard("AAAAAA"), "");
    EXPECT_EQ(RelaysOfCard("BBBBBB"), "1");
    EXPECT_EQ(ICKeyControl::OnDelICKey("00BBBBBB"), 0);
    // Deleting the last platform card leaves no user behind, neither for this card nor for the one
    // that the file dropped.
    EXPECT_EQ(Users(), m_migrated);
}

TEST_F(Migration, AKeyThatTheRuleRefusesIsLeftOutAndTheKeysThatTheFileDropsOpenNoMore) {
    // The first has a code that is not hexadecimal. The others have a sound code but a relay,
    // schedule mode, week, time of day or period that the rule refuses.
    const char* const badKeys[] = {
        "Code='00XYZ123'",
        "Code='00CCCCCC' Relay='9'",
        "Code='00CCCCCC' ScheduleMode='7'",
        "Code='00CCCCCC' Week=''",
        "Code='00CCCCCC' DailyBegin='25:00' DailyEnd='26:00'",
        "Code='00CCCCCC' BeginDateTime='2024-02-01 00:00:00' EndDateTime='2024-01-01 00:00:00'",
    };
    for (const char* bad : badKeys) {
        SCOPED_TRACE(bad);
        // The round before ended without this card, so it is delivered again each time to give the
        // next file something to withdraw.
        DeliverPlatformCard("00AAAAAA");
        Settle();
        ASSERT_EQ(RelaysOfCard("AAAAAA"), "1");
        ASSERT_TRUE(WriteFile("/tmp/keys.xml",
                              Format("<KeyData><Key Name='Dee' Code='00BBBBBB'/><Key Name='Eve' %s/></KeyData>", bad)));
        // One bad key does not make the file fail: it is left out and the rest is merged. The web
        // server's imports differ, as there a single faulty record refuses the whole file.
        EXPECT_EQ(cfg_mix_ic_doorkey_by_xml("/tmp/keys.xml"), KeyFileResult::Merged);
        GetUserDataControl()->StartTransCloud();
        Settle();
        EXPECT_EQ(RelaysOfCard("AAAAAA"), "") << "the platform withdrew it";
        EXPECT_EQ(RelaysOfCard("BBBBBB"), "1");
        EXPECT_EQ(RelaysOfCard("CCCCCC"), "");
    }
}

/// A key that the rule refuses opens nothing: not as it stood in the platform's earlier file, nor as another entry of
/// the same code in the file that refuses it, which would drop the restriction that the refused entry meant.
TEST_F(Migration, ACodeOfAKeyThatTheRuleRefusesOpensNothing) {
    // The refused entry stands alone, before a sound entry of the same code, and after one. In the
    // last case it is written in lower case with a space at the end, so codes must be compared
    // without regard to either.
    const char* const files[] = {
        "<Key Name='Eve' Code='00CCCCCC' DailyBegin='08:00' DailyEnd='25:00'/>",
        "<Key Name='Eve' Code='00CCCCCC' DailyBegin='08:00' DailyEnd='25:00'/><Key Name='Eve' Code='00CCCCCC'/>",
        "<Key Name='Eve' Code='00CCCCCC'/><Key Name='Eve' Code='00cccccc ' Relay='9'/>",
    };
    for (const char* keys : files) {
        SCOPED_TRACE(keys);
        DeliverPlatformCard("00CCCCCC");
        Settle();
        ASSERT_EQ(RelaysOfCard("CCCCCC"), "1");
        ASSERT_TRUE(WriteFile("/tmp/keys.xml", Format("<KeyData><Key Name='Dee' Code='00BBBBBB'/>%s</KeyData>", keys)));
        EXPECT_EQ(cfg_mix_ic_doorkey_by_xml("/tmp/keys.xml"), KeyFileResult::Merged);
        GetUserDataControl()->StartTransCloud();
        Settle();
        EXPECT_EQ(RelaysOfCard("CCCCCC"), "");
        EXPECT_EQ(RelaysOfCard("BBBBBB"), "1");
    }
}

TEST_F(Migration, ClearedPlatformKeysOpenNoMore) {
    Set(item::kConnectMode, kConnectCloud);
    ASSERT_TRUE(WriteFile("/tmp/pins.xml", "<KeyData><Key Name='Dee' Code='4711'/></KeyData>"));
    ASSERT_EQ(cfg_mix_private_doorkey_by_xml("/tmp/pins.xml"), KeyFileResult::Merged);
    DeliverPlatformCard("00AAAAAA");
    Settle();
    // The PIN and the card came in separate files but under the same name, and they end up with
    // one user.
    ASSERT_THAT(Users(source::kCloud), ElementsAre(testing::EndsWith(" 4711 00AAAAAA")));

    // Clears the cards only: Dee remains as a user with a PIN. When the PINs are cleared below,
    // the last credential goes and the user goes with it.
    Receive(MSG_D2P_CLEAR_CLOUD_KEYS, kCloudCards, 0, "", 1);
    EXPECT_EQ(RelaysOfCard("AAAAAA"), "");
    EXPECT_EQ(RelaysOfPin("4711"), "1");
    Receive(MSG_D2P_CLEAR_CLOUD_KEYS, kCloudPins, 0, "", 1);
    EXPECT_EQ(RelaysOfPin("4711"), "");
    EXPECT_EQ(Users(), m_migrated);
}

TEST_F(Migration, UsersThatThePlatformDeliversItselfAreLeftAlone) {
    // The run waits for the store until the platform has begun to deliver users.
    ConfigStore().Write([](Database& db) {
        InsertDoorKey(db, KeyListId::Cards, {.Code = "00AAAAAA", .Relay = 1, .FromPlatform = 1});
        GetUserDataControl()->StartTransCloud();
        // Must be set before the callback returns. The run started above can use the store only
        // after that, and it then finds the flag and leaves card 00AAAAAA unconverted, so Eve is
        // the only platform user.
        GetUserDataControl()->SetDistributedFlag();
    });
    StoreUser("Eve", "EEEEEE", "5", [](USER_DATA_T& user) { user.SourceType = source::kCloud; });
    Settle();
    EXPECT_THAT(Users(source::kCloud), ElementsAre(HasSubstr("Eve")));
}

}  // namespace
