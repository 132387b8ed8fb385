#include "common/items/Relays.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "core/Utilities.h"
#include "doors/WebRelayControl.h"
#include "platform/util/Text.h"
#include "support/DoorStation.h"
#include "support/HttpServer.h"

namespace {

class WebRelays : public DoorStation {
protected:
    void BeforeBoot() override {
        item::kWebRelayType.Set(kWebRelaysOnly);
        item::kWebRelayAddress.Set(Format("127.0.0.1:%d", server.Port()));
    }

    void SetAction(int number, std::string_view url, std::string_view code = "") {
        item::kWebRelayDtmfCode[number - 1].Set(code);
        Set(item::kWebRelayUrl[number - 1], url);
    }

    static void Keys(std::string_view keys) {
        for (const char key : keys)
            GetWebRelayControl()->AddDtmf(DtmfCode::KeyNumber(key), 0);
    }

    /// Waits for that many requests to be over, and tells how each went: "+" opened, "-" failed.
    std::string Outcomes(size_t count) {
        EXPECT_TRUE(Eventually([&] { return LogLines("WebRelay Open").size() >= count; }));
        Settle();
        std::string outcomes;
        for (const std::string& line : LogLines("WebRelay Open"))
            outcomes += Contains(line, "Succ") ? '+' : '-';
        return outcomes;
    }

    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const HttpRequest& request : server.Requests())
            targets.push_back(request.target);
        return targets;
    }

    size_t Warnings() const { return Sent(peer::kCamera, MSG_P2CAMERA_OPEN_DOOR_WARNING).size(); }

    HttpServer server;
};

TEST_F(WebRelays, ACodeFiresEveryActionThatHasIt) {
    SetAction(3, "gate", "1*#");
    SetAction(7, server.Url("/barrier"), "1*#");
    SetAction(50, "last", "9");
    Keys("11*#");  // The key that breaks a run does not begin the next.
    Keys("1*#9");
    EXPECT_EQ(Outcomes(3), "+++");
    EXPECT_THAT(Targets(), ElementsAre("/gate", "/barrier", "/last"));
    EXPECT_EQ(Warnings(), 3u);
}

TEST_F(WebRelays, AnOpeningFiresTheActionsWithoutACodeAndANumberFiresItsOwn) {
    SetAction(1, "always");
    SetAction(2, "coded", "5");
    Set(item::kWebRelayRemoteName[0], "not asked for outside a call");
    Set(item::kWebRelayType, kLocalRelaysOnly);
    EXPECT_EQ(GetWebRelayControl()->AddTrigID(1), -1);
    Keys("5");

    Set(item::kWebRelayType, kLocalAndWebRelays);
    Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0);
    for (const int number : {0, 3, 51})
        EXPECT_EQ(GetWebRelayControl()->AddTrigID(number), -1);
    EXPECT_EQ(GetWebRelayControl()->AddTrigID(2), 0);
    EXPECT_EQ(Outcomes(2), "++");
    EXPECT_THAT(Targets(), ElementsAre("/always", "/coded"));
    EXPECT_EQ(Warnings(), 0u) << "that is the local relay's job";
}

TEST_F(WebRelays, OnlyALeadingHttpSchemeMakesAWholeUrl) {
    SetAction(1, "cgi?via=http");
    SetAction(2, "file:///etc/passwd?http");
    GetWebRelayControl()->OpenRelay(0);
    Outcomes(2);
    EXPECT_THAT(Targets(), ElementsAre("/cgi?via=http", "/file:///etc/passwd?http"));

    Set(item::kWebRelayAddress, "");
    GetWebRelayControl()->AddTrigID(1);
    Settle();
    EXPECT_TRUE(Logged("Error Param pURL:cgi?via=http"));
}

TEST_F(WebRelays, AnErrorStatusOrNoAnswerIsNoOpening) {
    SetAction(1, "gate");
    SetAction(2, Format("http://127.0.0.1:%d/", FreePort()));
    server.AnswerWith({.status = 404});
    GetWebRelayControl()->OpenRelay(0);
    EXPECT_EQ(Outcomes(2), "--");
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(WebRelays, LogInWithTheUrlsOwnLoginOrTheConfiguredOneAndNeverLogIt) {
    const HttpServer guarded([](const HttpRequest& request) {
        const std::string login = request.Header("Authorization");
        return login.empty() ? HttpAnswer{.status = 401, .headers = {"WWW-Authenticate: Basic realm=\"relay\""}}
                             : HttpAnswer{.body = base64_decode(login.substr(6)).substr(0, 6)};
    });
    item::kWebRelayUser.Set("door");
    item::kWebRelayPassword.Set("1-secret");
    SetAction(1, guarded.Url());
    SetAction(2, Format("http://gate:2-secret@127.0.0.1:%d/", guarded.Port()));
    GetWebRelayControl()->OpenRelay(0);
    EXPECT_EQ(Outcomes(2), "++");
    EXPECT_THAT(LogLines("pResponse"), ElementsAre(HasSubstr("door:1"), HasSubstr("gate:2")));
    EXPECT_FALSE(Logged("secret"));
}

TEST_F(WebRelays, DescriptionHidesTheCodeAndThePassword) {
    WebRelayAction action;
    action.SetURL("http://gate:pa55word@192.0.2.7/open");
    action.SetDTMF("4711#");
    action.Debug(3);
    EXPECT_TRUE(Logged("WebRelayControl [3] url:"));
    EXPECT_FALSE(Logged("4711") || Logged("pa55word"));
}

TEST_F(WebRelays, AStalledWebRelayDelaysNoDoor) {
    Set(item::kWebRelayType, kLocalAndWebRelays);
    SetAction(1, "gate");
    server.AnswerWith({.stall = true});
    Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0);
    server.WaitForRequests(1);
    Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 1);
    Advance(6s);
    EXPECT_THAT(RelayTimeline(2), ElementsAre(OpensAt(100ms), ClosesAt(5100ms)));
}

TEST_F(WebRelays, OpeningsThatFindAStalledWebRelayWaitOnlyAsManyAsOneCanAskFor) {
    Set(item::kWebRelayType, kLocalAndWebRelays);
    SetAction(1, "gate");
    server.AnswerWith({.stall = true});
    Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0);
    server.WaitForRequests(1);
    server.AnswerWith({});
    constexpr size_t kWaiting = kWebRelayActionCount;
    for (size_t opening = 0; opening < 2 * kWaiting; ++opening)
        Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, 0);
    EXPECT_EQ(Outcomes(1 + kWaiting), "-" + std::string(kWaiting, '+'));
    EXPECT_THAT(Targets(), SizeIs(1 + kWaiting));
    EXPECT_THAT(LogLines("web relay requests wait"), SizeIs(1));
}

}  // namespace
