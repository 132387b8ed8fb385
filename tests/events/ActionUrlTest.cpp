#include <fstream>

#include "common/items/ActionUrl.h"
#include "common/items/ActionUrls.h"
#include "common/items/Lifts.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "events/ActionUrlControl.h"
#include "events/ActionUrlVariables.h"
#include "platform/download/Transfer.h"
#include "platform/util/Text.h"
#include "support/DoorStation.h"
#include "support/HttpServer.h"
#include "support/Process.h"

namespace {

TextItem UrlOf(ActionUrlEvent event) {
    return item::kDoorActionUrls[event - ACTION_URL_MAKECALL];
}

std::vector<std::string> Targets(const std::vector<HttpRequest>& requests) {
    std::vector<std::string> targets;
    for (const HttpRequest& request : requests)
        targets.push_back(request.target);
    return targets;
}

HttpAnswer AskForLogin(const HttpRequest& request) {
    if (request.Header("Authorization").empty())
        return {.status = 401, .headers = {"WWW-Authenticate: Basic realm=\"door\""}};
    return {};
}

using ActionUrlVariables = Platform;

TEST_F(ActionUrlVariables, AreFilledIn) {
    item::kMacAddress.Set("02:00:00:00:00:01");
    item::kModel.Set("Door One&x=1");
    item::kFirmwareVersion.Set("1.2+3");
    item::kRelayContactType[1].Set(1);
    item::kRelayContactType[2].Set(1);
    devctrl_set_relay(0, 1);
    devctrl_set_relay(1, 1);

    struct Case {
        std::string source, extension, url;
    };
    const Case cases[] = {
        {"$mac/$ipx/$nothing/$", "", "02:00:00:00:00:01/192.0.2.10x/$nothing/$"},
        {"$relay1status$relay2status$relay3status$relay8status$alarmstatus", "", "10100"},
        {"a$remote$call_id$active_urlb", "", "ab"},
        {"$dest_ip:$dest_port/$floor", "dest_ip:10.0.0.1;dest_port:80;floor:3;", "10.0.0.1:80/3"},
        {"?c=$card_sn", "card_sn:1&open=all/../#;", "?c=1%26open%3Dall%2F..%2F%23"},
        {"$code", "card_sn:code:9;barcode:8;codes:7;code:1;", "1"},
        {"[$code]", "card_sn:1;code:2", "[]"},
        {"$code", "code:$mac;", "%24mac"},
        {"$code", "code:" + std::string(80, '1') + ';', std::string(63, '1')},
        {std::string(1020, 'x') + "$ip", "", std::string(1020, 'x') + "192"},
        {"?h=$dest_ip:$dest_port&f=$floor&d=$hold_delay", "dest_ip:a b&c=d#e;dest_port:8?0;floor:1/2;hold_delay:$5;",
         "?h=a%20b%26c%3Dd%23e:8%3F0&f=1%2F2&d=%245"},
        {"$model/$firmware", "", "Door%20One%26x%3D1/1.2%2B3"},
        {std::string(1021, 'x') + "$code" + "y", "code:/;", std::string(1021, 'x')},
        {std::string(1020, 'x') + "$code", "code:a/;", std::string(1020, 'x') + "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseUrlParam(c.source, ACTION_URL_CARD, 0, c.extension).url, c.url) << c.source;
    EXPECT_TRUE(Logged("GetPredefVal ACTION_VAL_CALL_ID warning: no call id 0 exist."));
}

TEST(ActionUrlMask, HidesPasswordsAndNothingElse) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://ann:x@host:80/a", "http://ann:******@host:80/a"},
        {"http://ann:p@ss@host/?to=a@b", "http://ann:******@host/?to=a@b"},
        {"ann:secret@host/a", "ann:******@host/a"},
        {"http://ann@host:80/a", "http://ann@host:80/a"},
        {"http://ann:@host/?password=&a=1&password=", "http://ann:@host/?password=&a=1&password="},
        {"/?Password=a&b=2&PASSWORD=c&password=d", "/?Password=******&b=2&PASSWORD=******&password=******"},
    };
    for (const auto& [url, logged] : cases)
        EXPECT_EQ(CActionUrlCtrl::MaskUrlPassword(url), logged);
}

class ActionUrlSender : public Platform {
protected:
    ActionUrlSender() { Sender().Init(); }

    static CActionUrlCtrl& Sender() { return *CActionUrlCtrl::GetInstance(); }

    static void Send(const std::string& url) {
        UrlOf(ACTION_URL_OPENRELAY).Set(url);
        Sender().TriggerActionUrlEvent(ACTION_URL_OPENRELAY);
    }

    /// Waits until everything that was queued has had its attempts.
    void Drain() {
        const size_t exits = LogLines("thread exit").size();
        Sender().UnInit();
        ASSERT_TRUE(Eventually([&] { return LogLines("thread exit").size() > exits; }));
    }

    HttpServer m_server;
};

TEST_F(ActionUrlSender, SendsInOrderAndTakesAnyStatusAsSent) {
    m_server.AnswerWith({.status = 500});
    Send(m_server.Url("/1"));
    Send(m_server.Url("/2"));
    Drain();
    Send(m_server.Url("/while-stopped"));
    Sender().Init();
    Send(m_server.Url("/3"));
    Drain();
    EXPECT_THAT(Targets(m_server.Requests()), ElementsAre("/1", "/2", "/3"));
    EXPECT_FALSE(Logged("send failed"));
}

TEST_F(ActionUrlSender, SendsNothingForAnEventThatIsUnknownSwitchedOffOrWithoutUrl) {
    UrlOf(ACTION_URL_MAKECALL).Set(m_server.Url("/call"));
    UrlOf(ACTION_URL_MOTIONDETECT).Set(m_server.Url("/motion"));
    EXPECT_EQ(Sender().TriggerActionUrlEvent(-1), -1);
    EXPECT_EQ(Sender().TriggerActionUrlEvent(100), -1);
    for (int event = 0; event <= ACTION_URL_INPUT13; ++event)
        EXPECT_EQ(Sender().TriggerActionUrlEvent(event), 0);
    item::kMakeCallActionUrlEnable.Set(1);
    Sender().TriggerActionUrlEvent(ACTION_URL_MAKECALL);
    Drain();
    EXPECT_THAT(LogLines("szDestUrl"), ElementsAre(HasSubstr("/call")));
}

TEST_F(ActionUrlSender, ALoginInTheUrlGoesBeforeTheConfiguredOne) {
    const HttpServer server(AskForLogin);
    item::kActionUrlUser.Set("door");
    item::kActionUrlPassword.Set("hunter2");
    Sender().ReloadCfg();
    Send(server.Url());
    Send(Format("http://ann:hunter3@127.0.0.1:%d/", server.Port()));
    Drain();

    const auto requests = server.Requests();
    ASSERT_THAT(requests, SizeIs(4));
    EXPECT_EQ(requests[1].Header("Authorization"), "Basic ZG9vcjpodW50ZXIy");
    EXPECT_EQ(requests[3].Header("Authorization"), "Basic YW5uOmh1bnRlcjM=");
    EXPECT_FALSE(Logged("hunter"));
}

TEST_F(ActionUrlSender, RefusesAServerThatItDoesNotTrustAndAnyOtherProtocol) {
    const HttpServer server(nullptr, HttpServer::Scheme::Https);
    Send(server.Url("/untrusted"));
    Send("file:///etc/hostname");
    Drain();
    EXPECT_THAT(LogLines("send failed!"), SizeIs(2));

    TrustTestCertificate();
    Sender().Init();
    Send(server.Url("/trusted"));
    EXPECT_THAT(Targets(server.WaitForRequests(1)), ElementsAre("/trusted"));
}

TEST_F(ActionUrlSender, AStalledServerGetsTwoAttemptsWhileTheQueueStaysBounded) {
    const HttpServer stalled([](const HttpRequest&) { return HttpAnswer{.stall = true}; });
    Send(stalled.Url());
    stalled.WaitForRequests(1);
    for (size_t i = 0; i < CActionUrlCtrl::kMaxWaiting + 1; ++i)
        Send(m_server.Url());
    Drain();
    EXPECT_THAT(stalled.Requests(), SizeIs(2));
    EXPECT_THAT(m_server.Requests(), SizeIs(CActionUrlCtrl::kMaxWaiting));
    EXPECT_THAT(LogLines("Drop action url msg"), SizeIs(1));
}

/// Answers each request with a body that never ends.
constexpr const char* kEndlessServer = R"(
import socket, sys, threading
server = socket.create_server(("127.0.0.1", int(sys.argv[1])))
print("listening", flush=True)
def answer(client):
    print(client.recv(4096).split(b"\r\n")[0], flush=True)
    try:
        client.sendall(b"HTTP/1.1 200 OK\r\n\r\n")
        while True:
            client.sendall(bytes(65536))
    except OSError:
        pass
while True:
    threading.Thread(target=answer, args=(server.accept()[0],)).start()
)";

size_t PeakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word && word != "VmHWM:") {
    }
    size_t kilobytes = 0;
    status >> kilobytes;
    return kilobytes;
}

TEST_F(ActionUrlSender, AnAnswerThatNeverEndsIsReadIntoNothing) {
    // Far less than one kept answer; an emulator's own code cache grows by a few megabytes meanwhile.
    constexpr size_t kMostKilobytes = Transfer::kLargestAnswer / 2 / 1024;
    const int port = FreePort();
    Process server({"/usr/bin/python3", "-c", kEndlessServer, std::to_string(port)});
    ASSERT_TRUE(server.Expect("listening"));
    const size_t peak = PeakResidentKilobytes();
    Send(Format("http://127.0.0.1:%d/endless", port));
    Drain();
    EXPECT_THAT(server.Output(), HasSubstr("GET /endless HTTP/1.1'\nb'GET /endless"));
    EXPECT_THAT(LogLines("send failed!"), SizeIs(1));
    EXPECT_LT(PeakResidentKilobytes() - peak, kMostKilobytes);
}

TEST_F(ActionUrlSender, AFailedLiftRequestDropsTheRestOfItsSequence) {
    item::kLiftActionUrls[0].Set("/lift/$floor?key=$password");
    const auto release = [](int sequence, int port, int floor) {
        Sender().TriggerActionUrlEvent(
            ACTION_URL_SEND_FLOOR_TO_LIFT_CONTROL, sequence,
            Format("password:hunter2;dest_ip:127.0.0.1;dest_port:%d;floor:%d;", port, floor));
    };
    release(7, FreePort(), 1);
    release(7, m_server.Port(), 2);
    release(8, m_server.Port(), 3);
    release(7, m_server.Port(), 4);
    Drain();
    EXPECT_THAT(Targets(m_server.Requests()), ElementsAre("/lift/3?key=hunter2", "/lift/4?key=hunter2"));
    EXPECT_FALSE(Logged("hunter2"));
}

class ActionUrlAtTheDoor : public DoorStation {
protected:
    void BeforeBoot() override { item::kActionUrlEnable.Set(1); }

    HttpServer m_server;
};

TEST_F(ActionUrlAtTheDoor, TheServerGetsThePinAndTheLogDoesNot) {
    UrlOf(ACTION_URL_VALIDCODEENTERED).Set(m_server.Url("/pin?a=$code&b=$card_sn&ip=$ip"));
    AddUser({.id = "P1", .pin = "864209"});
    EnterPin('A', "864209");
    EXPECT_THAT(Targets(m_server.WaitForRequests(1)), ElementsAre("/pin?a=864209&b=864209&ip=192.0.2.10"));
    EXPECT_TRUE(Logged("/pin?a=******&b=******&ip=192.0.2.10"));
    EXPECT_THAT(LogLines("864209"), IsEmpty());
}

TEST_F(ActionUrlAtTheDoor, AStalledServerDelaysNoDoor) {
    m_server.AnswerWith({.stall = true});
    UrlOf(ACTION_URL_VALIDCARDENTERED).Set(m_server.Url("/$card_sn"));
    AddUser({.id = "P1", .card = "00123456"});
    Swipe('A', "123456");
    EXPECT_EQ(m_server.WaitForRequests(1).at(0).target, "/00123456");
    Advance(200ms);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms)));
}

}  // namespace
