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
#include "common/records/ServerChecks.h"
#include "platform/config/Schedules.h"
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

/// What the device may ask the platform before door 1 opens.
enum class Question { Interlock, AntiPassback, Parking };

struct Way {
    WayIn way;
    const char* name;
    /// What it waits for, when the platform is to be asked. The ways that ask nothing are the platform's own order, or
    /// the end of an opening that was decided on before the message was sent.
    std::vector<Question> asks;
    /// The kinds of opening that the door history may store for it. An HTTP request names its own kind, and nothing
    /// on its way to the door reads the name, so the HTTP way stands for all it may name that no other way stores.
    std::vector<Kind> kinds;
};

constexpr Question kInterlock = Question::Interlock;
constexpr Question kAntiPassback = Question::AntiPassback;

const Way kWaysIn[] = {
    {WayIn::Card, "card", {kInterlock, kAntiPassback}, {Kind::Card}},
    // The server's anti-passback finishes it as a card.
    {WayIn::KeepActiveCard, "card kept at the reader", {kInterlock, kAntiPassback}, {Kind::KeepActiveCard, Kind::Card}},
    {WayIn::Wallet, "phone wallet pass", {kInterlock, kAntiPassback}, {Kind::Wallet}},
    {WayIn::Pin, "PIN", {kInterlock, kAntiPassback}, {Kind::PrivatePin}},
    {WayIn::PublicPin, "public PIN", {kInterlock}, {Kind::PublicPin}},
    {WayIn::TempKey, "temporary key", {kInterlock, kAntiPassback}, {Kind::TempKeyPin}},
    {WayIn::Plate, "plate", {kInterlock, kAntiPassback, Question::Parking}, {Kind::LicensePlate}},
    {WayIn::ExitButton, "exit button", {kInterlock}, {Kind::Input}},
    {WayIn::ApiPulse, "API pulse", {kInterlock}, {Kind::Api}},
    {WayIn::ApiHold, "API hold", {kInterlock}, {Kind::Api}},
    {WayIn::Dtmf, "DTMF code", {kInterlock}, {Kind::Dtmf}},
    {WayIn::Http, "HTTP", {kInterlock}, {Kind::Http, Kind::Face, Kind::QrCode}},
    {WayIn::App, "app", {kInterlock}, {Kind::Server}},
    {WayIn::RemoteControl, "remote control 0xf00038", {}, {Kind::Cloud}},
    {WayIn::WebOpenRelay, "web server 0xa0090", {}, {}},
    {WayIn::OpenDoor, "0x54001", {}, {}},
    {WayIn::OpenDoorWithoutWebRelay, "0x54022", {}, {}},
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

/// What keeps door 1 shut: a rule of the door itself, or a question to the platform that stays unanswered, or whose
/// consent comes after the door was locked down, or that leads to the next question.
enum class Guard {
    None,
    LockDown,
    ScheduleLockDown,
    LocalInterlock,
    ServerInterlock,
    ConsentAfterLockDown,
    ServerAntiPassback,
    AntiPassbackConsentAfterLockDown,
    InterlockAfterAntiPassback,
    ParkingConsentAfterLockDown,
    InterlockAfterParking,
};

struct GuardCase {
    Guard guard;
    const char* name;
    /// What is asked, in the order of asking; the first is answered when the guard consents.
    std::vector<Question> questions;
    bool consents = false;
    bool locksDownBeforeConsent = false;
    /// A bad stored mode, which the device reads as unknown, asks every platform's questions.
    ConnectMode mode = kConnectFerd;
};

const GuardCase kGuards[] = {
    {Guard::None, "none", {}},
    {Guard::LockDown, "lockdown", {}},
    {Guard::ScheduleLockDown, "door schedule in lockdown", {}},
    {Guard::LocalInterlock, "local interlock", {}},
    {Guard::ServerInterlock, "server interlock", {kInterlock}},
    {Guard::ConsentAfterLockDown, "consent after a lockdown", {kInterlock}, true, true},
    {Guard::ServerAntiPassback, "server anti-passback", {kAntiPassback}},
    {Guard::AntiPassbackConsentAfterLockDown, "anti-passback consent after a lockdown", {kAntiPassback}, true, true},
    {Guard::InterlockAfterAntiPassback, "server interlock after anti-passback", {kAntiPassback, kInterlock}, true},
    {Guard::ParkingConsentAfterLockDown,
     "parking consent after a lockdown",
     {Question::Parking},
     true,
     true,
     kConnectCloud},
    {Guard::InterlockAfterParking,
     "server interlock after parking",
     {Question::Parking, kInterlock},
     true,
     false,
     kConnectUnknown},
};

const GuardCase& CaseOf(Guard guard) {
    return *std::ranges::find(kGuards, guard, &GuardCase::guard);
}

std::string NameOf(Guard guard) {
    return CaseOf(guard).name;
}

bool Lists(const std::vector<Question>& questions, Question question) {
    return std::ranges::find(questions, question) != questions.end();
}

/// Ann may open door 1 by card, PIN and plate; door 2 shares the local interlock with door 1 when that guard is on. Ann
/// and Bea are users of the platform that the device is connected to.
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
        item::kConnectMode.Set(CaseOf(GetParam()).mode);
        if (Asks(kInterlock))
            item::kServerInterlockRelays.Set("RelayA");
        if (Asks(kAntiPassback))
            item::kServerAntiPassback[kA].Set(1);
        if (Asks(Question::Parking))
            item::kParkingRestriction.Set(1);
    }

    void SetUp() override {
        Doors::SetUp();
        const int source = CaseOf(GetParam()).mode == kConnectFerd ? source::kFerd : source::kCloud;
        const NEW_DOOR_SCHEDULE_T always{.ID = 1, .SourceType = source, .Type = AccessScheduleType::Daily};
        ASSERT_EQ(cfg_add_schedules(&always), 0);
        AddPlatformUser(source, "P1", "Ann", {.card = "00123456", .pin = "1234", .plate = "AB123"});
        AddPlatformUser(source, "P2", "Bea", {.wallet = "00222222"});
        EnableInput(kRex1, {{item::kInputOpenRelay[kRex1], 1}});
        if (GetParam() == Guard::LockDown)
            Set(item::kRelayLockDown[kA], 1);
        if (GetParam() == Guard::ScheduleLockDown)
            Schedule(kA, DoorMode::Lockdown);
        if (GetParam() == Guard::LocalInterlock) {
            Configure({{item::kRelayInterlock[kA], 1}, {item::kRelayInterlock[kB], 1}});
            Api(kApiHold, kB, 1);
        }
    }

    struct Codes {
        std::string card, pin, plate, wallet;
    };

    /// Bea's phone shows a wallet pass to reader A, which reads it as a card.
    static void AddPlatformUser(int source, const char* perId, const char* name, const Codes& codes) {
        USER_DATA_T* head = nullptr;
        USER_DATA_T& user = ChainBuilder(head).Add({.SourceType = source, .ScheduleRelay = "1-1;"});
        const UserList owner(head);
        CopyText(user.PerID, perId);
        CopyText(user.Name, name);
        const std::pair<NEW_DOOR_KEY_T * USER_DATA_T::*, const std::string&> lists[] = {
            {&USER_DATA_T::pICKey, codes.card},
            {&USER_DATA_T::pPrivateKey, codes.pin},
            {&USER_DATA_T::pLicensePlate, codes.plate},
            {&USER_DATA_T::pWalletKey, codes.wallet}};
        for (const auto& [list, code] : lists) {
            if (!code.empty())
                CopyText(ChainBuilder(user.*list).Add({.AlwaysValid = 1}).Code, code);
        }
        ASSERT_EQ(cfg_add_doorusers(&user), 0);
    }

    static bool Asks(Question question) { return Lists(CaseOf(GetParam()).questions, question); }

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
        if (CaseOf(GetParam()).locksDownBeforeConsent)
            Set(item::kRelayLockDown[kA], 0);
        // Past the end of every question that is left unanswered.
        Advance(12s);
    }

    std::vector<SentMessage> Requests(Question question) const {
        constexpr uint32_t kRequests[] = {MSG_P2D_REQUEST_INTERLOCK, MSG_P2D_REQUEST_ANTIPASSBACK,
                                          MSG_P2D_REQUEST_LICENSEPLATE_OPEN_DOOR};
        return Sent(peer::kManagement, kRequests[static_cast<int>(question)]);
    }

    void Consent(Question question) {
        const SentMessage request = Requests(question).back();
        if (question == kInterlock) {
            DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T ack{.nResult = 0};
            CopyText(ack.szTraceID, request.As<DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T>().szTraceID);
            Receive(MSG_D2P_REQUEST_INTERLOCK_OPEN_DOOR_ACK, 0, 0, ack);
        } else if (question == kAntiPassback) {
            DCLIENT_RESPONSE_ANTIPASSBACK_OPEN_DOOR_T answer{.nResult = 0};
            CopyText(answer.szTraceID, request.As<DCLIENT_REQUEST_ANTIPASSBACK_OPEN_DOOR_T>().szTraceID);
            Receive(MSG_D2P_RESPONSE_ANTIPASSBACK_OPEN_DOOR, 0, 0, answer);
        } else {
            DCLIENT_CHECK_LICENSE_PLATE_ACK_T ack{.nResult = 1};
            CopyText(ack.szTraceID, request.As<DCLIENT_REQUEST_LICENSEPLATE_OPEN_DOOR_T>().szTraceID);
            Receive(MSG_D2P_RESPONSE_PARKING_RESTRICTION_OPEN_DOOR, 0, 0, ack);
        }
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

/// What the way asks the platform. A device that does not know its platform checks no temporary key, and refuses it as
/// an unknown PIN.
std::vector<Question> AsksUnder(const Way& way, const GuardCase& guard) {
    return way.way == WayIn::TempKey && guard.mode == kConnectUnknown ? std::vector<Question>() : way.asks;
}

TEST_P(WaysIn, EveryWayInMeetsTheGuard) {
    const GuardCase& guard = CaseOf(GetParam());
    for (const Way& entry : kWaysIn) {
        const auto& [way, name, wayAsks, kinds] = entry;
        const std::vector<Question> asks = AsksUnder(entry, guard);
        SCOPED_TRACE(Format("%s under %s", name, guard.name));
        RestartTimeline();
        const size_t history = History().size();
        const size_t reports = Sent(peer::kManagement, MSG_P2D_REPORT_ACTIVITY).size();
        std::vector<size_t> requests;
        for (const Question question : guard.questions)
            requests.push_back(Requests(question).size());
        Enter(way);
        Advance(500ms);

        // A way that waits for an answer asks the next question only on the platform's consent.
        bool waits = false;
        for (size_t step = 0; step < guard.questions.size(); ++step) {
            const Question question = guard.questions[step];
            const bool asked = Requests(question).size() > requests[step];
            EXPECT_EQ(asked, Lists(asks, question) && !waits) << "whether the platform was asked question " << step + 1;
            if (asked && step == 0 && guard.consents) {
                if (guard.locksDownBeforeConsent)
                    Set(item::kRelayLockDown[kA], 1);
                Consent(question);
            } else {
                waits |= asked;
            }
        }
        const bool asksAny =
            std::ranges::any_of(guard.questions, [&](Question question) { return Lists(asks, question); });
        const bool refusedTempKey = way == WayIn::TempKey && asks.empty() && !wayAsks.empty();
        const bool opens = guard.guard == Guard::None || (!guard.questions.empty() && !asksAny && !refusedTempKey);
        EXPECT_EQ(!RelayTimeline(1).empty(), opens) << "whether door 1 moved";
        if (!opens) {
            EXPECT_THAT(Records(history, reports), Each(Not(HasSubstr("opened"))));
        }
        for (const Kind stored : KindsStored(history))
            EXPECT_TRUE(Stores(entry, stored) || (refusedTempKey && stored == Kind::PrivatePin))
                << "the history stores kind " << NameOf(stored);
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

std::vector<Guard> EveryGuard() {
    std::vector<Guard> guards;
    for (const GuardCase& guard : kGuards)
        guards.push_back(guard.guard);
    return guards;
}

INSTANTIATE_TEST_SUITE_P(, WaysIn, testing::ValuesIn(EveryGuard()), [](const testing::TestParamInfo<Guard>& info) {
    std::string name = NameOf(info.param);
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
});

}  // namespace
