#include "ScreenProbe.h"
#include "callfeatures/Contact.h"
#include "calls/CallLogic.h"
#include "common/DataIds.h"
#include "common/KeyCodes.h"
#include "common/items/RemoteBooks.h"
#include "common/messages/Control.h"
#include "core/Control.h"
#include "platform/util/Files.h"
#include "platform/util/Linked.h"
#include "settings/ContactControl.h"
#include "settings/SettingControl.h"
#include "support/HttpServer.h"
#include "support/SipPeer.h"

namespace {

struct Entry {
    std::string name, office, mobile, other;
    int line = 0;
    std::string group, ring;
};

CONTACT_DATA_T NewRecord(const Entry& entry) {
    CONTACT_DATA_T contact{.nID = CONTACT_DATA_T::kNew, .nLine = entry.line};
    CopyText(contact.szName, entry.name);
    CopyText(contact.szNumber[0], entry.office);
    CopyText(contact.szNumber[1], entry.mobile);
    CopyText(contact.szNumber[2], entry.other);
    CopyText(contact.szGroup, entry.group);
    CopyText(contact.szRing, entry.ring);
    return contact;
}

CContact& Book() {
    return *GetContactInstance();
}

int Add(const Entry& entry, int (CContact::*save)(CONTACT_DATA_T*) = &CContact::AddContact) {
    CONTACT_DATA_T contact = NewRecord(entry);
    EXPECT_EQ((Book().*save)(&contact), 0);
    return contact.nID;
}

int Blacklist(const Entry& entry) {
    return Add(entry, &CContact::SetBlacklist);
}

GROUP_DATA_T NewGroup(std::string_view name, std::string_view ring = "") {
    GROUP_DATA_T group{.nID = GROUP_DATA_T::kNew};
    CopyText(group.szName, name);
    CopyText(group.szRing, ring);
    return group;
}

/// "name/ring", or "?/?" for a stranger.
std::string LookUp(int account, std::string_view number) {
    char name[64] = "?";
    char ring[256] = "?";
    const int result = Book().GetContactInfo(account, number, name, ring);
    EXPECT_EQ(result, name[0] == '?' ? -1 : 0);
    return Format("%s/%s", name, ring);
}

std::vector<std::string> Names(const ContactList& contacts) {
    std::vector<std::string> names;
    for (const CONTACT_DATA_T& contact : contacts)
        names.emplace_back(contact.szName);
    return names;
}

std::vector<std::string> NumbersBeginning(std::string_view text) {
    std::vector<std::string> names;
    Book().StartTrieVagueSearch([&](int, const ContactList& found) { names = Names(found); }, text);
    return names;
}

int Query(DataId id, void* buffer) {
    return CContactControl::GetInstance()->GetData(DLG_ID_CONTACT_LIST, id, buffer);
}

std::vector<std::string> Search(DataId operation, std::string_view text) {
    SEARCH_CONTACT_DATA_T query{.nOperation = static_cast<uint32_t>(operation)};
    CopyText(query.szText, text);
    EXPECT_EQ(Query(operation, &query), 0);
    return Names(query.result);
}

SEARCH_REMOTE_CONTACT_DATA_T AskRemote(DataId operation, std::string_view text = "", std::string_view file = "") {
    SEARCH_REMOTE_CONTACT_DATA_T query{.nOperation = operation};
    CopyText(query.szText, text);
    CopyText(query.szLocalFile, file);
    EXPECT_EQ(Query(operation, &query), 0);
    return query;
}

using PhoneBook = Platform;

TEST_F(PhoneBook, EachLookupTakesItsOwnNumbersAndLines) {
    Add({.name = "Ann", .office = "101", .mobile = "102", .other = "103"});
    Add({.name = "Bob", .mobile = "200", .line = 3});
    Add({.name = "Cy", .office = "300"});
    Blacklist({.name = "Not Ann", .office = "101", .line = 2});
    Blacklist({.name = "Pest", .other = "666", .line = 1});
    PowerCycle();

    const struct {
        int account;
        const char* number;
        const char* named;
        bool black, mayOpen;
    } cases[] = {{0, "101", "Ann/", false, false},  {1, "101", "Ann/", true, false},  {0, "102", "Ann/", false, true},
                 {16, "103", "Ann/", false, false}, {2, "200", "Bob/", false, true},  {1, "200", "?/?", false, false},
                 {16, "200", "?/?", false, true},   {0, "666", "Pest/", true, false}, {1, "666", "?/?", false, false},
                 {16, "666", "?/?", true, false},   {0, "10", "?/?", false, false},   {0, "", "?/?", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%s on %d", c.number, c.account));
        EXPECT_EQ(LookUp(c.account, c.number), c.named);
        EXPECT_EQ(Book().IsBlackCall(c.account, c.number), c.black);
        EXPECT_EQ(Book().IsLocalContact(c.account, c.number) == 0, c.mayOpen);
    }
}

TEST_F(PhoneBook, MembersFollowTheirGroupsRingNameAndEnd) {
    GROUP_DATA_T staff = NewGroup("Staff", "Staff.wav");
    ASSERT_EQ(Book().AddGroupInfo(&staff), 0);
    Add({.name = "Ann", .office = "1", .group = "Staff", .ring = "auto"});
    Add({.name = "Bob", .office = "2", .group = "Staff", .ring = "Own.wav"});
    Add({.name = "Cy", .office = "3", .group = "Unknown", .ring = "auto"});
    EXPECT_EQ(LookUp(0, "1"), "Ann/Staff.wav");
    EXPECT_EQ(LookUp(0, "2"), "Bob/Own.wav");
    EXPECT_EQ(LookUp(0, "3"), "Cy/auto");

    for (const char* file :
         {"/config/Custom/Ringtones/Staff.wav", "/app/resources/rings/Ring1.wav", "/app/resources/rings/cardadded.wav"})
        TouchFile(file);
    EXPECT_EQ(CSettingControl::GetInstance()->GetFullRingFile("AUTO", "1", 0), "/config/Custom/Ringtones/Staff.wav");
    RINGTONE_LIST_T rings;
    Query(DATA_ID_RINGTONE_LIST, &rings);
    EXPECT_THAT(rings, ElementsAre("Ring1.wav", "Staff.wav"));

    CopyText(staff.szName, "Crew");
    ASSERT_EQ(Book().AddGroupInfo(&staff), 0);
    EXPECT_THAT(Search(DATA_ID_CONTACT_LIST, "Crew"), ElementsAre("Ann", "Bob"));
    GROUP_DATA_T* groups = nullptr;
    Query(DATA_ID_GROUP_LIST, &groups);
    ASSERT_TRUE(groups);
    EXPECT_STREQ(groups->szName, "Crew");
    Book().DestroyGrouplist(groups);

    EXPECT_EQ(Book().DelGroupInfo(staff.nID), 0);
    EXPECT_THAT(Search(DATA_ID_CONTACT_LIST, "Crew"), IsEmpty());
    EXPECT_EQ(LookUp(0, "1"), "Ann/auto");
}

TEST_F(PhoneBook, SearchesFollowEveryChange) {
    const int ann = Add({.name = "Ann", .office = "1201", .mobile = "1202"});
    const int bob = Add({.name = "Bob Hann", .office = "3120"});
    EXPECT_THAT(Search(DATA_ID_CONTACT_SEARCH, "aNN"), ElementsAre("Ann", "Bob Hann"));
    EXPECT_THAT(Search(DATA_ID_CONTACT_SEARCH, "31"), ElementsAre("Bob Hann"));
    EXPECT_THAT(NumbersBeginning("120"), ElementsAre("Ann"));

    Book().MovContact(ann);
    EXPECT_THAT(NumbersBeginning("120"), IsEmpty());
    EXPECT_THAT(Search(DATA_ID_BLACKLIST_SEARCH, "ann"), ElementsAre("Ann"));
    EXPECT_EQ(Book().DelContact(ann), kContactGone);
    Book().MovBlacklist(ann);
    Book().DelContact(bob);
    EXPECT_THAT(NumbersBeginning(""), ElementsAre("Ann"));
    EXPECT_EQ(Book().GetContactCount(), 1);
}

class PhoneBookScreens : public DoorStation {
protected:
    void OpenEditor(DialogId list, DialogId editor) {
        ScreenProbe::Open(list, m_told);
        ScreenProbe::Open(editor, m_told);
    }

    template <class Data = int>
    static void Send(uint32_t msg, int wParam, DialogId screen, Data data = {}) {
        CControl::GetActive()->OnMessage(msg, wParam, screen, &data, sizeof data);
    }

    template <class Record>
    static void Save(uint32_t msg, Record record) {
        Send(msg, 0, DLG_ID_CONTACT_EDITOR, EDITOR_DATA_T<Record>{.pRecord = &record});
    }

    ScreenProbe::Told m_told;
};

TEST_F(PhoneBookScreens, ARefusedSaveSaysWhyAndKeepsTheEditorOpen) {
    OpenEditor(DLG_ID_CONTACT_LIST, DLG_ID_CONTACT_EDITOR);
    const int ann = Add({.name = "Ann"});
    CONTACT_DATA_T gone = NewRecord({.name = "Bob"});
    gone.nID = ann + 1;
    for (const CONTACT_DATA_T& contact :
         {NewRecord({.name = "Ann"}), NewRecord({}), NewRecord({.name = std::string(64, 'x')}), gone})
        Save(MSG_CTRL_SAVE_CONTACT, contact);
    for (const std::string& name : {std::string("All Contacts"), std::string(" "), std::string(32, 'x')})
        Save(MSG_CTRL_SAVE_GROUP, NewGroup(name));
    for (int i = 0; i < kMaxContactGroups; ++i) {
        GROUP_DATA_T group = NewGroup(Format("G%d", i));
        Book().AddGroupInfo(&group);
    }
    Save(MSG_CTRL_SAVE_GROUP, NewGroup("One more"));
    for (int i = 0; i < kMaxBlacklistEntries; ++i)
        Blacklist({.name = Format("B%d", i)});
    Send(MSG_CTRL_MOVE_CONTACT_TO_BLACKLIST, ann, DLG_ID_CONTACT_LIST);

    EXPECT_THAT(
        m_told.boxes,
        ElementsAre("Save fail!Name already exist!", "Save fail!Contact name can not be empty!",
                    "Save fail!Contact name exceed the maximum length!",
                    "Save fail!Contact name has already been deleted!", "Save fail!Name already exist!",
                    "Save fail!Group name can not be empty!", "Save fail!Group name exceed the maximum length!",
                    "Save fail!Group has reached the maximum!", "Save fail!Blacklist has reached the maximum!"));
    EXPECT_EQ(GetUIManage()->GetCurDlgID(), DLG_ID_CONTACT_EDITOR);
    EXPECT_THAT(Search(DATA_ID_CONTACT_LIST, ""), ElementsAre("Ann"));
}

TEST_F(PhoneBookScreens, ASavedContactIsPointedOutToTheList) {
    OpenEditor(DLG_ID_CONTACT_LIST, DLG_ID_CONTACT_EDITOR);
    Save(MSG_CTRL_SAVE_ENTRY, NewRecord({.name = "Ann"}));
    EXPECT_EQ(GetUIManage()->GetCurDlgID(), DLG_ID_CONTACT_EDITOR);
    Save(MSG_CTRL_SAVE_CONTACT, NewRecord({.name = "Bob"}));
    EXPECT_EQ(GetUIManage()->GetCurDlgID(), DLG_ID_CONTACT_LIST);

    ASSERT_THAT(m_told.savedIds, SizeIs(1));
    CONTACT_DATA_T bob{.nID = m_told.savedIds[0]};
    ASSERT_EQ(Query(DATA_ID_CONTACT, &bob), 0);
    EXPECT_STREQ(bob.szName, "Bob");
    CopyText(bob.szNumber[0], "7");
    Save(MSG_CTRL_SAVE_ENTRY, bob);
    EXPECT_EQ(LookUp(0, "7"), "Bob/");
    Send(MSG_CTRL_DEL_CONTACT, bob.nID, DLG_ID_CONTACT_LIST);
    EXPECT_THAT(Search(DATA_ID_CONTACT_LIST, "All Contacts"), ElementsAre("Ann"));
}

TEST_F(PhoneBookScreens, TheBlacklistIsEditedMovedAndEmptied) {
    OpenEditor(DLG_ID_BLACKLIST, DLG_ID_BLACKLIST_SETTING);
    Add({.name = "Pest"});
    const int other = Blacklist({.name = "Other"});
    Send(MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_OK, DLG_ID_BLACKLIST_SETTING, NewRecord({.name = "Other"}));
    Send(MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_OK, DLG_ID_BLACKLIST_SETTING, 0);  // Too short for an entry.
    EXPECT_EQ(GetUIManage()->GetCurDlgID(), DLG_ID_BLACKLIST_SETTING);
    Send(MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_OK, DLG_ID_BLACKLIST_SETTING, NewRecord({.name = "Pest", .office = "666"}));
    EXPECT_EQ(GetUIManage()->GetCurDlgID(), DLG_ID_BLACKLIST);
    ASSERT_THAT(m_told.savedIds, SizeIs(1));

    Send(MSG_CTRL_MOVE_BLACKLIST_TO_CONTACTS, m_told.savedIds[0], DLG_ID_BLACKLIST);
    Send(MSG_CTRL_MOVE_BLACKLIST_TO_CONTACTS, other, DLG_ID_BLACKLIST);
    EXPECT_THAT(m_told.boxes,
                ElementsAre("Save fail!Name already exist!", "Save fail!", "Save fail!Name already exist!"));
    ContactList blacklist;
    Query(DATA_ID_BLACKLIST, &blacklist);
    EXPECT_THAT(Names(blacklist), ElementsAre("Pest"));

    Send(MSG_CTRL_DEL_BLACKLIST, -1, DLG_ID_BLACKLIST);
    EXPECT_FALSE(Book().IsBlackCall(0, "666"));
    EXPECT_THAT(Search(DATA_ID_CONTACT_LIST, ""), ElementsAre("Pest", "Other"));
}

class Callers : public CallStation {
protected:
    std::string NameOfCaller(std::string_view number, std::string_view ownName = "") {
        CALL_DATA offer = sip.NewCall(number);
        CopyText(offer.remote_displayname, ownName);
        const int id = sip.Offer(offer);
        const CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(id);
        const std::string name = call ? call->remote_displayname : "refused";
        sip.Finish(id);
        Advance(5s);
        return name;
    }

    /// Lets the device's time pass while it waits for the server.
    bool Until(const std::function<bool()>& isTrue) {
        return Eventually([&] {
            Advance(600ms);
            return isTrue();
        });
    }

    static HttpAnswer Serve(const HttpRequest& request) {
        if (request.target == "/book")
            return {.body = ReadProjectFile("examples/phone-book.xml")};
        if (request.target == "/other")
            return {.body = R"(<PhoneBook><Contact Name="Second" Office="100" Mobile="300"/>)"
                            R"(<Contact Name="Sly" Office="301" Ring="../x"/><Contact Office="302"/></PhoneBook>)"};
        if (request.target.ends_with("/Group"))
            return {.body = ReadProjectFile("examples/directory-page.xml")};
        if (request.target.find("/Huge") != std::string::npos)
            return {.body = OverfullPage()};
        if (request.target.ends_with("/Group?start=3&results=50"))
            return {.body =
                        "<Group><totalAvailableRecords>3</totalAvailableRecords>"
                        "<entry><name>Cy</name><number>203</number></entry></Group>"};
        return {.body = "<cut"};
    }

    /// Far more entries than the 50 asked for, of a directory that never ends.
    static std::string OverfullPage() {
        std::string page = "<Huge><totalAvailableRecords>1000000</totalAvailableRecords>";
        for (int entry = 0; entry < 120; ++entry)
            page += Format("<entry><name>N%d</name><number>9%03d</number></entry>", entry, entry);
        return page + "</Huge>";
    }

    void SetDirectory(int directory, std::string_view name) {
        item::kDirectoryNames[directory].Set(name);
        item::kDirectoryServers[directory].Set(m_server.Url(""));
        item::kDirectoryUsers[directory].Set("ann");
        item::kDirectoryPasswords[directory].Set("secret");
    }

    static constexpr const char* kAnnsLogin = "Basic YW5uOnNlY3JldA==";
    HttpServer m_server{Serve};
};

TEST_F(Callers, AContactIsNamedAndABlacklistedCallerRefused) {
    Add({.name = "Ann", .office = "101"});
    Blacklist({.name = "Pest", .office = "666"});
    const int pest = sip.CallFrom("666");
    EXPECT_THAT(sip.HungUp(), ElementsAre(pest));
    EXPECT_TRUE(Logged(Format("Reject Black Call %d, from 666", pest)));
    EXPECT_TRUE(IsIdle());
    EXPECT_EQ(NameOfCaller("101"), "Ann");
}

TEST_F(Callers, TheNumberFindsTheContactWhateverNameTheCallerGives) {
    Add({.name = "Ann", .office = "101"});
    EXPECT_EQ(NameOfCaller("101", "Kitchen phone"), "Ann");
    EXPECT_EQ(NameOfCaller("555", "101"), "101");
}

TEST_F(Callers, RemoteBooksNameCallersInTheirOrderWhileTheSearchIsOn) {
    item::kRemoteBookUrls[1].Set(m_server.Url("/book"));
    item::kRemoteBookUrls[3].Set(m_server.Url("/other"));
    Set(item::kRemoteSearchEnable, 1);
    ASSERT_TRUE(Until([] { return LookUp(0, "110") != "?/?" && LookUp(0, "300") != "?/?"; }));
    EXPECT_EQ(NameOfCaller("100"), "Reception");
    EXPECT_EQ(LookUp(0, "5550100"), "Reception/Ring2.wav");
    EXPECT_THAT(NumbersBeginning("30"), ElementsAre("Second"));
    EXPECT_EQ(cfg_get_remote_contact_summary_clone_id(), 0);
    EXPECT_THAT(m_server.Requests(), SizeIs(2));

    Set(item::kRemoteBookUrls[1], "");
    EXPECT_EQ(LookUp(0, "100"), "Second/");
    Set(item::kRemoteSearchEnable, 0);
    EXPECT_EQ(LookUp(0, "100"), "?/?");
}

TEST_F(Callers, AScreenDownloadsLoadsAndSearchesABook) {
    const char* file = "/tmp/remote_contact.xml2";
    AskRemote(DATA_ID_REMOTE_BOOK_DOWNLOAD, m_server.Url("/book"), file);
    ASSERT_TRUE(Eventually([&] { return FileExists(file); }));
    EXPECT_THAT(AskRemote(DATA_ID_REMOTE_BOOK_LOAD, file).result, SizeIs(3));
    RemoveFile(file);
    EXPECT_THAT(AskRemote(DATA_ID_REMOTE_BOOK_LOAD, file).result, SizeIs(3));

    const ContactList found = AskRemote(DATA_ID_REMOTE_BOOK_SEARCH, "care").result;
    ASSERT_THAT(found, SizeIs(1));
    CONTACT_DATA_T contact{.nID = found[0].nID};
    EXPECT_EQ(Query(DATA_ID_REMOTE_CONTACT, &contact), 0);
    EXPECT_STREQ(contact.szNumber[2], "192.0.2.20");
    AskRemote(DATA_ID_REMOTE_BOOK_DESTROY, file);
    EXPECT_EQ(Query(DATA_ID_REMOTE_CONTACT, &contact), -1);
}

TEST_F(Callers, DirectoriesAreFetchedPageByPageWithTheirLogin) {
    SetDirectory(2, "Group");
    SetDirectory(4, "Broken");
    Announce(section::kBroadsoftPhonebook);
    const CContactControl& control = *CContactControl::GetInstance();
    ASSERT_TRUE(Until([&] { return !control.BSFTContactUpdateGoing(2) && !control.BSFTContactUpdateGoing(4); }));
    EXPECT_THAT(NumbersBeginning("20"), ElementsAre("Ann Lee", "Workshop", "Cy"));

    Announce(section::kBroadsoftPhonebook);
    Advance(10s);
    EXPECT_THAT(m_server.Requests(), SizeIs(3));
    for (const HttpRequest& request : m_server.Requests())
        EXPECT_EQ(request.Header("Authorization"), kAnnsLogin);
    EXPECT_THAT(LogLines("secret"), IsEmpty());
    Set(item::kBroadsoftRefreshEnable, 0);
    EXPECT_THAT(NumbersBeginning("20"), IsEmpty());
}

TEST_F(Callers, ADirectoryIsHeldOnlyToTheEntriesAskedFor) {
    SetDirectory(3, "Huge");
    Announce(section::kBroadsoftPhonebook);
    const CContactControl& control = *CContactControl::GetInstance();
    ASSERT_TRUE(Until([&] { return !control.BSFTContactUpdateGoing(3); }));
    const std::vector<HttpRequest> requests = m_server.Requests();
    ASSERT_THAT(requests, SizeIs(20));
    EXPECT_THAT(requests[1].target, testing::EndsWith("/Huge?start=51&results=50"));
    EXPECT_THAT(NumbersBeginning("9"), SizeIs(20 * 50));
    EXPECT_THAT(NumbersBeginning("90"), SizeIs(20 * 50)) << "the first 50 of each page";
    EXPECT_THAT(LogLines("120 entries: the first 50"), SizeIs(20));
}

TEST_F(Callers, AScreenPagesThroughADirectory) {
    item::kBroadsoftRefreshEnable.Set(0);
    SetDirectory(1, "Group");
    item::kDirectoryServers[1].Set(Format("http://ann:secret@127.0.0.1:%d", m_server.Port()));
    item::kDirectoryPasswords[1].Set("not this one");
    const auto loadNextPage = [&] {
        REMOTE_BOOK_GROUP_DATA_T directory{.nID = 1};
        Query(DATA_ID_BROADSOFT_URL, &directory);
        RemoveFile(kRemoteBookFile);
        AskRemote(DATA_ID_BROADSOFT_DOWNLOAD, directory.szUrl);
        EXPECT_TRUE(Eventually([] { return FileExists(kRemoteBookFile); }));
        return Names(AskRemote(DATA_ID_BROADSOFT_LOAD, kRemoteBookFile).result);
    };
    EXPECT_THAT(loadNextPage(), SizeIs(2));
    EXPECT_THAT(loadNextPage(), ElementsAre("Ann Lee", "Workshop", "Cy"));
    EXPECT_EQ(m_server.Requests().back().Header("Authorization"), kAnnsLogin);
    EXPECT_EQ(AskRemote(DATA_ID_BROADSOFT_POSITION).position.Parsed(), 3);

    GetCallLogicInstance()->SetCurAccountID(2);
    CONTACT_DATA_T contact{.nIndex = AskRemote(DATA_ID_BROADSOFT_SEARCH, "cy").result.at(0).nIndex};
    EXPECT_EQ(Query(DATA_ID_BROADSOFT_CONTACT, &contact), 0);
    EXPECT_STREQ(contact.szNumber[0], "203");
    EXPECT_EQ(contact.nAccount, 2);

    AskRemote(DATA_ID_BROADSOFT_DESTROY);
    EXPECT_EQ(Query(DATA_ID_BROADSOFT_CONTACT, &contact), -1);
    AskRemote(DATA_ID_BROADSOFT_DOWNLOAD, m_server.Url("/book"));
    EXPECT_EQ(m_server.WaitForRequests(3).back().Header("Authorization"), "");
}

TEST_F(PhoneBook, ADirectorysUrlIsBuiltFromItsSettings) {
    const struct {
        const char *server, *name;
        int parsed;
        std::string url;
    } cases[] = {
        {"http://h", "Group", 0, "http://h/com.broadsoft.xsi-actions/v1.0/user/u@x/directories/Group"},
        {"https://a:b@h/p/", "EnterpriseCommon", 50,
         "https://h/p/com.broadsoft.xsi-actions/v2.0/user/u@x/directories/EnterpriseCommon?start=51&results=50"},
        {"a:b@h", "groupcommon", 0, "h/com.broadsoft.xsi-actions/v1.0/user/u@x/directories/groupcommon"},
        {"h", "Group", 0, "h/"},
        {"", "Group", 0, ""}};
    item::kDirectoryUsers[5].Set("u@x");
    for (const auto& c : cases) {
        item::kDirectoryServers[5].Set(c.server);
        item::kDirectoryNames[5].Set(c.name);
        REMOTE_BOOK_GROUP_DATA_T directory{.nID = 5};
        const BROADSOFT_CONTACT_PARSE_POSITION_T position{.nCount = c.parsed};
        Book().GetBroadSoftUrlById(&directory, &position);
        EXPECT_EQ(directory.szUrl, c.url);
        EXPECT_TRUE(Book().CmpBSFTContactConfig(5));
        EXPECT_FALSE(Book().CmpBSFTContactConfig(5));
    }

    item::kDirectoryServers[4].Set("http://a:b@four");
    REMOTE_BOOK_GROUP_DATA_T* directories = nullptr;
    Query(DATA_ID_BROADSOFT_GROUP_LIST, &directories);
    std::vector<std::string> listed;
    for (const REMOTE_BOOK_GROUP_DATA_T& directory : Linked(directories))
        listed.push_back(Format("%u%s%s", directory.nID, directory.szName, directory.szUrl));
    EXPECT_THAT(listed, ElementsAre("0", "1", "2", "3", "4http://four", "5Group"));
    Book().DestroyBroadSoftGroupList(directories);
}

TEST_F(PhoneBook, TheDirectDownloadStaysInItsFolderAndOutlivesThePhoneBook) {
    HttpServer server;
    server.AnswerWith({.body = "book"});
    const std::string url = Format("http://ann:secret@127.0.0.1:%d/", server.Port());
    EXPECT_EQ(Book().CreatThread((url + " /x").c_str()), -1);
    EXPECT_EQ(Book().CreatThread((url + " ..").c_str()), -1);
    EXPECT_EQ(Book().CreatThread((url + " 3").c_str()), 0);
    EXPECT_EQ(Book().CreatThread(url.c_str()), 0);
    CContact::ReleaseInstance();
    ASSERT_TRUE(Eventually([&] { return LogLines("Exit thread").size() == 2; }));
    EXPECT_EQ(ReadFile("/tmp/remote_contact.xml3"), "book");
    EXPECT_EQ(ReadFile("/tmp/remote_contact.xml"), "book");
    EXPECT_THAT(LogLines("secret"), IsEmpty());
}

}  // namespace
