#include "Doors.h"
#include "common/items/Access.h"
#include "common/items/ActionUrl.h"
#include "common/items/Readers.h"
#include "common/messages/Control.h"
#include "common/messages/Web.h"
#include "common/records/Access.h"
#include "common/records/Activity.h"
#include "common/records/Interlock.h"
#include "common/records/RemoteKey.h"
#include "platform/config/Users.h"

namespace {

/// Every way in which a door is opened from outside the relays, each aimed at door 1.
enum class WayIn {
    Card,
    KeepActiveCard,
    Wallet,
    Pin,
    PublicPin,
    TempKey,
    Plate,
    ExitButton,
    ApiPulse,
    ApiHold,
    Dtmf,
    Http,
    App,
    RemoteControl,
    WebOpenRelay,
    OpenDoor,
    OpenDoorWithoutWebRelay,
};

using Kind = OPEN_DOOR_TYPE_E;

struct Way {
    WayIn way;
    const char* name;
    /// Under the server interlock it waits for the platform. The others are the platform's own order, or the end of
    /// an opening that was decided on before the message was sent.
    bool asksPlatform;
    /// The kinds of opening that the door history may store for it. An HTTP request names its own kind, and nothing
    /// on its way to the door reads the name, so the HTTP way stands for all it may name that no other way stores.
    std::vector<Kind> kinds;
};

const Way kWaysIn[] = {
    {WayIn::Card, "card", true, {Kind::Card}},
    {WayIn::KeepActiveCard, "card kept at the reader", true, {Kind::KeepActiveCard}},
    {WayIn::Wallet, "phone wallet pass", true, {Kind::Wallet}},
    {WayIn::Pin, "PIN", true, {Kind::PrivatePin}},
    {WayIn::PublicPin, "public PIN", true, {Kind::PublicPin}},
    {WayIn::TempKey, "temporary key", true, {Kind::TempKeyPin}},
    {WayIn::Plate, "plate", true, {Kind::LicensePlate}},
    {WayIn::ExitButton, "exit button", true, {Kind::Input}},
    {WayIn::ApiPulse, "API pulse", true, {Kind::Api}},
    {WayIn::ApiHold, "API hold", true, {Kind::Api}},
    {WayIn::Dtmf, "DTMF code", true, {Kind::Dtmf}},
    {WayIn::Http, "HTTP", true, {Kind::Http, Kind::Face, Kind::QrCode}},
    {WayIn::App, "app", true, {Kind::Server}},
    {WayIn::RemoteControl, "remote control 0xf00038", false, {Kind::Cloud}},
    {WayIn::WebOpenRelay, "web server 0xa0090", false, {}},
    {WayIn::OpenDoor, "0x54001", false, {}},
    {WayIn::OpenDoorWithoutWebRelay, "0x54022", false, {}},
};

/// The kinds of opening that no way in stores, and why.
struct NoWayIn {
    Kind kind;
    const char* why;
};

constexpr NoWayIn kNoWaysIn[] = {
    {Kind::None, "no kind"},
    {Kind::CardThenPin, "a card and PIN entry, which opens where the PIN that completes it would"},
    {Kind::PinThenCard, "a PIN and card entry, which opens where the card that completes it would"},
    {Kind::KeepActiveRemoved, "a kept card that has left the reader, which opens nothing"},
};

bool Stores(const Way& way, Kind kind) {
    return std::ranges::find(way.kinds, kind) != way.kinds.end();
}

std::string NameOf(Kind kind) {
    return std::to_string(static_cast<int>(kind));
}

constexpr int kCardPinAndPlate = 0x125;

enum class Guard { None, LockDown, LocalInterlock, ServerInterlock, ConsentAfterLockDown };

std::string NameOf(Guard guard) {
    constexpr const char* kNames[] = {"none", "lockdown", "local interlock", "server interlock",
                                      "consent after a lockdown"};
    return kNames[static_cast<int>(guard)];
}

/// Ann may open door 1 by card, PIN and plate; door 2 shares the local interlock with door 1 when that guard is on.
class WaysIn : public Doors, public testing::WithParamInterface<Guard> {
protected:
    void BeforeBoot() override {
        item::kPublicPinEnabled.Set(1);
        item::kPublicPin.Set("2580");
        item::kHttpOpenEnabled.Set(1);
        item::kHttpOpenUser.Set("api");
        item::kHttpOpenPassword.Set("secret");
        item::kDtmfSingleKey[kA].Set(8);
        item::kRelayUnlockTypes[kA].Set(kCardPinAndPlate);
        // The platform checks temporary keys under every guard.
        item::kConnectMode.Set(kConnectFerd);
        if (UsesServer())
            item::kServerInterlockRelays.Set("RelayA");
    }

    void SetUp() override {
        Doors::SetUp();
        AddUser({.id = "P1", .name = "Ann", .card = "00123456", .pin = "1234", .plate = "AB123", .relays = "1"});
        AddWalletUser();
        EnableInput(kRex1, {{item::kInputOpenRelay[kRex1], 1}});
        if (GetParam() == Guard::LockDown)
            Set(item::kRelayLockDown[kA], 1);
        if (GetParam() == Guard::LocalInterlock) {
            Configure({{item::kRelayInterlock[kA], 1}, {item::kRelayInterlock[kB], 1}});
            Api(kApiHold, kB, 1);
        }
    }

    /// Bea's phone shows a wallet pass to reader A, which reads it as a card.
    static void AddWalletUser() {
        USER_DATA_T* head = nullptr;
        USER_DATA_T& user = ChainBuilder(head).Add({.SourceType = source::kLocal, .ScheduleRelay = "1001-1;"});
        const UserList owner(head);
        CopyText(user.PerID, "P2");
        CopyText(user.Name, "Bea");
        CopyText(ChainBuilder(user.pWalletKey).Add({.AlwaysValid = 1}).Code, "00222222");
        ASSERT_EQ(cfg_add_doorusers(&user), 0);
    }

    bool UsesServer() const {
        return GetParam() == Guard::ServerInterlock || GetParam() == Guard::ConsentAfterLockDown;
    }

    void Enter(WayIn way) {
        switch (way) {
        case WayIn::Card:
            return Swipe('A', "123456");
        case WayIn::KeepActiveCard:
            Set(item::kCardKeepActive[0], 1);
            return Swipe('A', "123456");
        case WayIn::Wallet:
            return Swipe('A', "222222");
        case WayIn::Pin:
            return EnterPin('A', "1234");
        case WayIn::PublicPin:
            return EnterPin('A', "2580");
        case WayIn::TempKey: {
            EnterPin('A', "91234567");
            DCLIENT_CHECK_KEY_T answer{.szRelay = "1", .szKey = "91234567", .szCode = "91234567"};
            Receive(MSG_D2P_TEMP_KEY_RESULT, 0, 0, answer);
            return Advance(400ms);
        }
        case WayIn::Plate:
            return Receive(MSG_CTRL_DOORPHONE_LICENSE_PLATE_INPUT, 0, 0, "AB123", 6);
        case WayIn::ExitButton:
            Activate(kRex1);
            return Deactivate(kRex1);
        case WayIn::ApiPulse:
            return Api(kApiPulse, kA, 1);
        case WayIn::ApiHold:
            return Api(kApiHold, kA, 1);
        case WayIn::Dtmf:
            return Receive(MSG_CTRL_RELAY_DTMF, 8);
        case WayIn::Http: {
            const std::string query = "action=OpenDoor&UserName=api&Password=secret&DoorNum=1";
            Receive(MSG_W2P_ACTION_URI, 0, 0, query.data(), query.size());
            return Advance(200ms);
        }
        case WayIn::App:
            Command("msg 0xf00044 0 0 316 8:P1 40:0");
            return Settle();
        case WayIn::RemoteControl:
            Command("msg 0xf00038 0 0 288 32:0 256:OpenDoor");
            return Settle();
        case WayIn::WebOpenRelay:
            return Receive(MSG_W2P_OPEN_RELAY, kA);
        case WayIn::OpenDoor:
            return Receive(MSG_CTRL_DOORPHONE_OPEN_DOOR, kA);
        case WayIn::OpenDoorWithoutWebRelay:
            return Open(kA);
        }
    }

    /// Ends what the way left behind, so that the next one finds door 1 shut and unguarded but for the guard.
    void Recover(WayIn way) {
        if (way == WayIn::ApiHold)
            Api(kApiHold, kA, 0);
        if (way == WayIn::KeepActiveCard)
            Set(item::kCardKeepActive[0], 0);
        if (GetParam() == Guard::ConsentAfterLockDown)
            Set(item::kRelayLockDown[kA], 0);
        Advance(10s);
    }

    std::vector<SentMessage> Requests() const { return Sent(peer::kManagement, MSG_P2D_REQUEST_INTERLOCK); }

    void Consent() {
        DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T ack{.nResult = 0};
        CopyText(ack.szTraceID, Requests().back().As<DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T>().szTraceID);
        Receive(MSG_D2P_REQUEST_INTERLOCK_OPEN_DOOR_ACK, 0, 0, ack);
        Advance(200ms);
    }

    /// The kinds of the door-history entries since `history`.
    static std::vector<Kind> KindsStored(size_t history) {
        GetDoorHistoryControl()->Flush();
        const std::vector<DoorHistoryRow> rows = cfg_get_ic_history();
        std::vector<Kind> kinds;
        for (size_t row = history; row < rows.size(); ++row)
            kinds.push_back(static_cast<Kind>(rows[row].type));
        return kinds;
    }

    /// The door-history entries and the reports to the platform about door 1 since `history` and `reports`.
    std::vector<std::string> Records(size_t history, size_t reports) {
        Advance(1s);
        std::vector<std::string> records;
        const std::vector<std::string> entries = History();
        for (size_t entry = history; entry < entries.size(); ++entry)
            records.push_back("history " + entries[entry]);
        const std::vector<SentMessage> sent = Sent(peer::kManagement, MSG_P2D_REPORT_ACTIVITY);
        for (size_t report = reports; report < sent.size(); ++report) {
            const auto activity = sent[report].As<DCLIENT_REPORT_ACTIVITY_T>();
            if (std::string_view(activity.szRelay).find('1') != std::string_view::npos || activity.szRelay[0] == 0)
                records.push_back(Format("report %s %d",
                                         activity.nResponse == ActivityResult::Success ? "opened" : "refused",
                                         static_cast<int>(activity.nFailDetailCode)));
        }
        return records;
    }
};

TEST_P(WaysIn, EveryWayInMeetsTheGuard) {
    const Guard guard = GetParam();
    for (const Way& entry : kWaysIn) {
        const auto& [way, name, asksPlatform, kinds] = entry;
        SCOPED_TRACE(Format("%s under %s", name, NameOf(guard).c_str()));
        RestartTimeline();
        const size_t history = History().size();
        const size_t reports = Sent(peer::kManagement, MSG_P2D_REPORT_ACTIVITY).size();
        const size_t requests = Requests().size();
        Enter(way);
        Advance(500ms);

        const bool asked = Requests().size() > requests;
        EXPECT_EQ(asked, UsesServer() && asksPlatform) << "whether the platform was asked";
        if (guard == Guard::ConsentAfterLockDown && asked) {
            Set(item::kRelayLockDown[kA], 1);
            Consent();
        }
        const bool opens = guard == Guard::None || (guard == Guard::ServerInterlock && !asksPlatform) ||
                           (guard == Guard::ConsentAfterLockDown && !asked);
        EXPECT_EQ(!RelayTimeline(1).empty(), opens) << "whether door 1 moved";
        if (!opens) {
            EXPECT_THAT(Records(history, reports), Each(Not(HasSubstr("opened"))));
        }
        for (const Kind stored : KindsStored(history))
            EXPECT_TRUE(Stores(entry, stored)) << "the history stores kind " << NameOf(stored);
        Recover(way);
    }
}

/// A kind of opening that the device stores is one that the walk above drives, unless it is no way in.
TEST(WaysInList, EveryKindOfOpeningIsWalked) {
    for (const Kind kind : kOpenDoorTypes) {
        const bool walked = std::ranges::any_of(kWaysIn, [kind](const Way& way) { return Stores(way, kind); });
        const bool noWayIn = std::ranges::find(kNoWaysIn, kind, &NoWayIn::kind) != std::end(kNoWaysIn);
        EXPECT_NE(walked, noWayIn) << "kind " << NameOf(kind)
                                   << (walked ? " is walked and said to be no way in" : " is walked by no way in");
    }
}

INSTANTIATE_TEST_SUITE_P(, WaysIn,
                         testing::Values(Guard::None, Guard::LockDown, Guard::LocalInterlock, Guard::ServerInterlock,
                                         Guard::ConsentAfterLockDown),
                         [](const testing::TestParamInfo<Guard>& info) {
                             std::string name = NameOf(info.param);
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
