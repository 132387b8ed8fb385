#include <atomic>
#include <set>
#include <vector>

#include "common/DataIds.h"
#include "common/items/Provisioning.h"
#include "platform/device/Device.h"
#include "platform/download/Download.h"
#include "platform/util/Files.h"
#include "platform/util/Worker.h"
#include "settings/DownloadTask.h"
#include "settings/SettingControl.h"
#include "support/HttpServer.h"
#include "support/Platform.h"

namespace {

constexpr const char* kFile = "/tmp/file";

/// "/bytes/N" gives that many bytes, and "/pages/NAME" a sample page.
HttpAnswer Serve(const HttpRequest& request) {
    const std::string& target = request.target;
    if (target.starts_with("/bytes/"))
        return {.body = std::string(ToInt(target.substr(7)), 'x')};
    if (target.starts_with("/pages/"))
        return {.body = ReadProjectFile("examples/xml-pages/" + target.substr(7))};
    if (target == "/moved")
        return {.status = 302, .headers = {"Location: /bytes/3"}};
    if (target == "/moved-page")
        return {.status = 301, .headers = {"Location: /pages/text-screen.xml"}};
    if (target == "/loop")
        return {.status = 302, .headers = {"Location: /loop"}};
    if (target == "/local")
        return {.status = 302, .headers = {"Location: file:///etc/passwd"}};
    if (target == "/busy")
        return {.status = 503};
    if (target == "/login")
        return {.status = 401};
    return {.status = 404, .body = "not found", .stall = target.starts_with("/stall")};
}

class Downloads : public Platform {
protected:
    static CDownloadTaskManager& Manager() { return *CDownloadTaskManager::GetInstance(); }

    DOWNLOAD_TASK_T Task(std::string_view target, std::string_view path = kFile,
                         DownloadType type = DownloadType::RingTone) const {
        DOWNLOAD_TASK_T task{.type = type, .nLifetime = 100, .nMaxSize = 200000};
        CopyText(task.szUrl, m_server.Url(target));
        CopyText(task.szPath, path);
        return task;
    }

    static DownloadStatus StatusOf(const DOWNLOAD_TASK_T& task) {
        return Manager().QueryDownloadStatus(task.szUrl, task.szPath);
    }

    static DownloadStatus Fetch(const DOWNLOAD_TASK_T& task) {
        EXPECT_EQ(Manager().AddDownloadTask(&task), 0);
        EXPECT_TRUE(Eventually([&] { return StatusOf(task) != DownloadStatus::Running; }));
        return StatusOf(task);
    }

    HttpServer m_server{Serve};
};

TEST_F(Downloads, AFailureLeavesTheOldFileAndIsRetriedOnlyWhenThatMayHelp) {
    struct Case {
        const char* target;
        size_t requests;
        const char* content;
    };
    const Case cases[] = {{"/bytes/5", 1, "xxxxx"}, {"/moved", 2, "xxx"}, {"/bytes/11", 1, "old"},
                          {"/missing", 1, "old"},   {"/busy", 3, "old"},  {"/loop", 6, "old"},
                          {"/local", 1, "old"}};
    for (const auto& [target, requests, content] : cases) {
        SCOPED_TRACE(target);
        WriteFile(kFile, "old");
        const size_t before = m_server.Requests().size();
        const int result = rfo_download_to_file(m_server.Url(target), kFile, {.maxBytes = 10});
        EXPECT_EQ(result, content == std::string_view("old") ? -1 : 0);
        EXPECT_EQ(ReadFile(kFile), content);
        EXPECT_EQ(m_server.Requests().size() - before, requests);
    }
}

TEST_F(Downloads, AServerMustHaveATrustedCertificate) {
    const HttpServer secure(Serve, HttpServer::Scheme::Https);
    EXPECT_EQ(rfo_download_to_memory(secure.Url("/bytes/1"), {.tries = 1}), std::nullopt);
    TrustTestCertificate();
    EXPECT_EQ(rfo_download_to_memory(secure.Url("/bytes/1"), {.tries = 1}), "x");
}

TEST_F(Downloads, OnlyNetworkUrlsAreValid) {
    for (const char* url : {"http://host", "HTTPS://user:secret@host:8443/a?b", "ftp://host/a", "tftp://192.0.2.1/a"})
        EXPECT_TRUE(CheckIsUrlValid(url)) << url;
    for (const char* url : {"", "host/book.xml", "http://", "file:///etc/passwd", "gopher://host", "http://a b/"})
        EXPECT_FALSE(CheckIsUrlValid(url)) << url;
}

TEST_F(Downloads, BadRequestsAreRefused) {
    const DOWNLOAD_TASK_T requests[] = {Task("/bytes/1", ""),
                                        Task("/bytes/1", kFile, DownloadType{4}),
                                        Task("/bytes/1", kFile, DownloadType{-1}),
                                        {.szUrl = "nowhere", .szPath = "/tmp/a"}};
    for (const DOWNLOAD_TASK_T& request : requests)
        EXPECT_EQ(Manager().AddDownloadTask(&request), -1);
    EXPECT_EQ(Manager().AddDownloadTask(nullptr), -1);
}

TEST_F(Downloads, AFileIsKeptForItsLifetime) {
    const DOWNLOAD_TASK_T task = Task("/bytes/2");
    ASSERT_EQ(Fetch(task), DownloadStatus::Done);
    EXPECT_EQ(Manager().QueryDownloadStatusByOnlyURL(task.szUrl), DownloadStatus::Done);
    Advance(99s);
    EXPECT_EQ(Manager().AddDownloadTask(&task), -1);
    EXPECT_FALSE(Manager().TryDelDownloadTasks());
    EXPECT_EQ(ReadFile(kFile), "xx");

    Advance(1s);
    EXPECT_EQ(Fetch(task), DownloadStatus::Done);
    Advance(100s);
    EXPECT_TRUE(Manager().TryDelDownloadTasks());
    EXPECT_FALSE(FileExists(kFile));
}

TEST_F(Downloads, AFailedTaskLeavesNothingAndMayBeRequestedAgain) {
    DOWNLOAD_TASK_T stalled = Task("/stall");
    stalled.nTries = 2;
    stalled.nTimeoutMs = 50;
    for (const DOWNLOAD_TASK_T& task : {stalled, Task("/bytes/200001"), Task("/missing"), Task("/missing")}) {
        WriteFile(kFile, "stale");
        EXPECT_EQ(Fetch(task), DownloadStatus::None);
        EXPECT_FALSE(FileExists(kFile));
    }
    EXPECT_THAT(LogLines("/stall failed: Timeout"), SizeIs(2));
}

TEST_F(Downloads, AStalledTransferHoldsUpTheOthersButNoCaller) {
    const DOWNLOAD_TASK_T stalled = Task("/stall");
    Manager().AddDownloadTask(&stalled);
    m_server.WaitForRequests(1);
    for (size_t i = 1; i <= CDownloadTaskManager::kMaxTasks; ++i) {
        const DOWNLOAD_TASK_T task = Task("/bytes/1", Format("/tmp/%zu", i));
        EXPECT_EQ(Manager().AddDownloadTask(&task), i < CDownloadTaskManager::kMaxTasks ? 0 : -1);
    }
    Settle();
    EXPECT_THAT(m_server.Requests(), SizeIs(1));
    EXPECT_EQ(Manager().AddDownloadTask(&stalled), -1);
    EXPECT_EQ(Manager().SetDownloadTaskExpired(stalled.szUrl, stalled.szPath), 1);
    EXPECT_EQ(Manager().DelAllDownloadPool(), -1);
    PowerCycle();
    EXPECT_FALSE(Logged("Timeout"));
}

TEST_F(Downloads, ARunOfTransfersLeavesNoThreadBehind) {
    const size_t before = Worker::Unjoined();
    std::vector<DOWNLOAD_TASK_T> tasks;
    for (size_t i = 1; i < CDownloadTaskManager::kMaxTasks; ++i) {
        tasks.push_back(Task("/bytes/1", Format("/tmp/%zu", i)));
        EXPECT_EQ(Manager().AddDownloadTask(&tasks.back()), 0);
    }
    EXPECT_TRUE(Eventually([&] {
        return std::ranges::none_of(tasks, [](const auto& task) { return StatusOf(task) == DownloadStatus::Running; });
    }));
    EXPECT_LE(Worker::Unjoined(), before + 1);  // The one thread that carries out every download.
}

TEST_F(Downloads, ARequestThatTheFullListRefusedIsFetchedOnceATaskEnds) {
    DOWNLOAD_TASK_T stalled = Task("/stall");
    stalled.nTries = 1;
    stalled.nTimeoutMs = 300;
    ASSERT_EQ(Manager().AddDownloadTask(&stalled), 0);
    std::set<std::string> targets;
    for (size_t i = 1; i <= CDownloadTaskManager::kMaxTasks + 1; ++i) {
        const DOWNLOAD_TASK_T task =
            Task(targets.emplace(Format("/bytes/%zu", i)).first->c_str(), Format("/tmp/%zu", i));
        EXPECT_EQ(Manager().AddDownloadTask(&task), i < CDownloadTaskManager::kMaxTasks ? 0 : -1);
    }
    targets.insert("/stall");
    const auto fetched = [&] {
        std::set<std::string> asked;
        for (const HttpRequest& request : m_server.Requests())
            asked.insert(request.target);
        return asked;
    };
    EXPECT_TRUE(Eventually([&] { return fetched() == targets; }));
}

TEST_F(Downloads, TheOldestFinishedTaskMakesRoom) {
    for (size_t i = 0; i <= CDownloadTaskManager::kMaxTasks; ++i)
        Fetch(Task("/bytes/1", Format("/tmp/%zu", i)));
    EXPECT_FALSE(FileExists("/tmp/0"));
    EXPECT_TRUE(FileExists("/tmp/1"));
    EXPECT_EQ(Manager().DelAllDownloadPool(), 0);
}

TEST_F(Downloads, EachTypeIsHeldToItsShareOfTheCache) {
    const std::pair<DOWNLOAD_TASK_T, bool> tasksAndKept[] = {
        {Task("/bytes/150000", "/tmp/old-ring"), false},
        {Task("/bytes/1", "/tmp/a", DownloadType::Other), false},
        {Task("/bytes/1", "/tmp/book", DownloadType::RemoteBook), true},
        {Task("/bytes/150000", "/tmp/new-ring"), true},
        {Task("/bytes/1", "/tmp/b", DownloadType::Other), true},
        {Task("/bytes/1", "/tmp/page", DownloadType::Broadsoft), false}};
    for (const auto& [task, kept] : tasksAndKept)
        Fetch(task);
    EXPECT_FALSE(Manager().TryDelDownloadTasks());
    for (const auto& [task, kept] : tasksAndKept)
        EXPECT_EQ(FileExists(task.szPath), kept) << task.szPath;
}

TEST_F(Downloads, ALoginReachesTheServerButNotTheLog) {
    DOWNLOAD_TASK_T task = Task("/login");
    CopyText(task.szUser, "ann");
    CopyText(task.szPassword, "secret");
    Fetch(task);
    DOWNLOAD_TASK_T inUrl = Task("");
    CopyText(inUrl.szUrl, Format("http://ann:secret@127.0.0.1:%d/login", m_server.Port()));
    Fetch(inUrl);
    for (const HttpRequest& request : m_server.WaitForRequests(2))
        EXPECT_EQ(request.Header("Authorization"), "Basic YW5uOnNlY3JldA==");
    EXPECT_THAT(LogLines("secret"), IsEmpty());
}

class XmlPages : public Downloads {
protected:
    static CXmlBrowser& Browser() { return *CXmlBrowser::GetInstance(); }

    /// As a screen does it.
    XmlObjectType Open(std::string_view target) {
        std::string url = m_server.Url(target);
        CSettingControl::GetInstance()->GetData(0, DATA_ID_XML_DOWNLOAD, url.data());
        EXPECT_TRUE(Eventually([&] { return !Browser().CheckUrlExist(url); }));
        CSettingControl::GetInstance()->GetData(0, DATA_ID_XML_PARSE, url.data());
        return Browser().GetXmlObjectType();
    }

    template <class Object>
    Object Page(std::string_view name, XmlObjectType type, int (CXmlBrowser::*take)(Object*)) {
        EXPECT_EQ(Open("/pages/" + std::string(name)), type);
        Object object{};
        EXPECT_EQ((Browser().*take)(&object), 0);
        EXPECT_EQ((Browser().*take)(&object), -1);
        return object;
    }
};

TEST_F(XmlPages, EveryKindIsFetchedAndParsed) {
    using enum XmlObjectType;
    using B = CXmlBrowser;
    EXPECT_EQ(Page("text-screen.xml", TextScreen, &B::GetTextScreenObject).text, "Parcels & post go to flat 2.");
    EXPECT_EQ(Page("text-menu.xml", TextMenu, &B::GetTextMenuObject).items.at(1).prompt, "Residents");
    EXPECT_EQ(Page("directory.xml", Directory, &B::GetDirectoryObject).entries.at(1).number, "102");
    EXPECT_TRUE(Page("input-screen.xml", InputScreen, &B::GetInputScreenObject).inputs.at(1).secret);
    EXPECT_STREQ(Page("event.xml", Event, &B::GetEventObject).szAddress, "sip:101@192.0.2.20");
    EXPECT_THAT(Page("execute.xml", Execute, &B::GetExecuteObject).uris, ElementsAre("http://192.0.2.1/text-menu.xml"));
}

TEST_F(XmlPages, AMovedPageIsFollowed) {
    EXPECT_EQ(Open("/moved-page"), XmlObjectType::TextScreen);
    EXPECT_THAT(m_server.Requests(), SizeIs(2));
}

TEST_F(XmlPages, ABadPageIsRefusedAndThePreviousOneStays) {
    ASSERT_EQ(Open("/pages/directory.xml"), XmlObjectType::Directory);
    const std::string oversized = "<TextScreen>" + std::string(102400, ' ') + "</TextScreen>";
    const HttpAnswer answers[] = {{.body = "<TextScreen><Title>cut"},
                                  {.body = "<html/>"},
                                  {.body = ""},
                                  {.body = oversized},
                                  {.status = 404, .body = "<TextScreen/>"}};
    for (const HttpAnswer& answer : answers) {
        m_server.AnswerWith(answer);
        EXPECT_EQ(Open("/page"), XmlObjectType::Directory);
        EXPECT_EQ(Browser().ParseXmlFile(), -1);
    }
    EXPECT_EQ(Browser().ParseEventAck("<TextScreen/>"), -1);
    CFG_XML_BROWSER_DIRECTORY_STR directory;
    Browser().GetDirectoryObject(&directory);
    EXPECT_THAT(directory.entries, SizeIs(2));

    m_server.AnswerWith({.body = "<TextScreen/>"});
    EXPECT_EQ(Open("/page"), XmlObjectType::TextScreen);
    EXPECT_THAT(m_server.Requests(), SizeIs(std::size(answers) + 2));
}

TEST_F(XmlPages, APageThatIsOnItsWayIsNotRequestedTwice) {
    const std::string stalled = m_server.Url("/stall");
    Browser().DownloadXmlFile(stalled.c_str());
    m_server.WaitForRequests(1);
    EXPECT_EQ(Open("/pages/execute.xml"), XmlObjectType::Execute);

    EXPECT_EQ(Browser().DownloadXmlFile(stalled.c_str()), 0);
    EXPECT_FALSE(FileExists(kRemoteXmlFile));
    Settle();
    EXPECT_THAT(LogLines("Url is " + stalled), SizeIs(1));
}

TEST_F(Downloads, TheBalanceIsThatOfTheLastQueryOfTheSameAccount) {
    m_server.AnswerWith({.body = "1,5"});
    BALANCE_STR account{.szPin = "7&1"};
    CopyText(account.szServer, Format("127.0.0.1:%d", m_server.Port()));
    const auto balance = [&] {
        EXPECT_EQ(CPhoneSetting::GetInstance()->GetBalance(&account), 0);
        return account.nBalance;
    };
    EXPECT_TRUE(Eventually([&] { return balance() == 15; }));
    EXPECT_EQ(m_server.Requests().front().target, "/ASPNET2/GetClientBalance.ashx?pin=7%261");

    m_server.AnswerWith({.status = 404});
    CopyText(account.szPin, "4711");
    EXPECT_TRUE(Eventually([&] { return balance() == 0 && Logged("failed"); }));
    EXPECT_THAT(LogLines("pin="), IsEmpty());
}

TEST_F(Downloads, TheRedirectServiceNamesTheDevicesOwnServer) {
    std::string mac = devctrl_get_mac();
    std::ranges::replace(mac, ':', '-');
    HttpServer service;
    service.AnswerWith({.status = 302, .headers = {"Location: " + m_server.Url("/login")}});
    item::kAutopServerUrl.Set(service.Url(""));
    EXPECT_EQ(CAutopSetting::GetInstance()->SendRedirectRequest(), 1);
    EXPECT_EQ(service.Requests().back().target, "/service.do?method=redirect&mac=" + mac);

    service.AnswerWith({.body = m_server.Url("/bytes/1") + "\r\n"});
    item::kAutopServerUrl.Set(service.Url(""));
    item::kAutopUseVendorPrefix.Set(1);
    item::kAutopVendorPrefix.Set("AA-BB-CC");
    EXPECT_EQ(CAutopSetting::GetInstance()->SendRedirectRequest(), 0);
    EXPECT_THAT(service.Requests().back().target, HasSubstr("mac=AA-BB-CC" + mac.substr(8)));
    PowerCycle();
    EXPECT_EQ(item::kAutopServerUrl.Get(), m_server.Url("/bytes/1"));
}

TEST_F(Downloads, AFailingRedirectServiceIsAskedFourTimes) {
    item::kAutopServerUrl.Set(m_server.Url("/missing"));
    item::kAutopRedirectEnable.Set(1);
    std::atomic<int> result = 0;
    Worker caller;
    caller.Start("Caller", [&] { result = CAutopSetting::GetInstance()->SendRedirectRequest(); });
    EXPECT_TRUE(Eventually([&] {
        Advance(2s);
        return !caller.IsRunning();
    }));
    EXPECT_EQ(result, -1);
    EXPECT_THAT(m_server.Requests(), SizeIs(4));
    EXPECT_EQ(item::kAutopRedirectEnable.Get(), 0);
    EXPECT_EQ(item::kAutopServerUrl.Get(), m_server.Url("/missing"));
}

}  // namespace
