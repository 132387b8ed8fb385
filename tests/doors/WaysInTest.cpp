#include <ranges>
#include <set>

#include "Doors.h"
#include "common/ActionUrlEvents.h"
#include "common/items/Access.h"
#include "common/items/ActionUrl.h"
#include "common/items/ActionUrls.h"
#include "common/items/Lifts.h"
#include "common/items/Readers.h"
#include "common/items/WebRelays.h"
#include "common/messages/Control.h"
#include "common/messages/Web.h"
#include "common/records/Access.h"
#include "common/records/Activity.h"
#include "common/records/Interlock.h"
#include "common/records/RemoteKey.h"
#include "common/records/ServerChecks.h"
#include "platform/config/PlatformUsers.h"
#include "platform/config/Schedules.h"
#include "platform/config/Users.h"
#include "support/HttpServer.h"

namespace {

/// Every way in which a door is opened from outside the relays, each aimed at door 1.
enum class WayIn {
    Card,
    KeepActiveCard,
    Wallet,
    Pin,
    CardThenPin,
    PinThenCard,
    PublicPin,
    TempKey,
    Plate,
    ExitButton,
    ApiPulse,
    ApiHold,
    Dtmf,
    Http,
    HttpNamingFace,
    HttpNamingQrCode,
    App,
    RemoteControl,
    WebOpenRelay,
    OpenDoor,
    OpenDoorWithoutWebRelay,
};

using Kind = OPEN_DOOR_TYPE_E;

/// What the device may ask the platform before door 1 opens.
enum class Question { Interlock, AntiPassback, Parking };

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
    AntiPassbackConsentAfterLockDownOfInterlockedDoor,
    ParkingConsentAfterLockDown,
    InterlockAfterParking,
    ParkingConsentAfterLockDownOfInterlockedDoor,
    // What keeps a user out.
    ScheduleEnded,
    ValidityEnded,
    Holiday,
    UserDeleted,
    CredentialsWithdrawn,
    NoCredentialKindAllowed,
    TwoFactor,
    LocalAntiPassback,
    ReaderServesNoDoor,
    CredentialExpired,
    HttpSwitchedOff,
};

/// A kind of opening that the door history stores for a way in, and a guard under which it does.
struct Shown {
    Kind kind;
    Guard guard = Guard::None;
};

/// What a way in that opened leaves: the ways that leave nothing are the ends of openings decided elsewhere.
enum class Recorded { Nothing, History, HistoryAndReport };

/// What a way in does to a bistable door that is open. Shutting it lets nobody in: it records no opening, and moves
/// nothing else.
enum class OnOpenBistable {
    Shuts,
    Holds,          ///< It holds the door open for as long as it lasts.
    ShutsAndOpens,  ///< Where one factor suffices, the first part shuts the door and the second opens it again.
    Opens,          ///< It opens the door for its hold time, whatever the door's mode.
};

struct Way {
    WayIn way;
    const char* name;
    /// What it waits for, when the platform is to be asked. The ways that ask nothing are the platform's own order, or
    /// the end of an opening that was decided on before the message was sent.
    std::vector<Question> asks;
    /// The kinds of opening that the door history may store for it, and no other; each is stored under its guard.
    std::vector<Shown> kinds;
    Recorded recorded = Recorded::HistoryAndReport;
    /// What else an opening moves, by the path that it asks for; a door that stays shut moves nothing.
    std::set<std::string> moves = {};
    OnOpenBistable onOpenBistable = OnOpenBistable::Shuts;
};

constexpr Question kInterlock = Question::Interlock;
constexpr Question kAntiPassback = Question::AntiPassback;

/// What else a credential's pass moves: the lift releases the user's floor, and the action URL of the pass is asked.
const std::set<std::string> kCardPass = {"/lift", "/valid-card"};
const std::set<std::string> kPinPass = {"/lift", "/valid-code"};
const std::set<std::string> kTwoFactorPass = {"/lift", "/valid-card", "/valid-code"};
const std::set<std::string> kWebRelays = {"/web-relay"};
constexpr Recorded kHistoryAndReport = Recorded::HistoryAndReport;

const Way kWaysIn[] = {
    {WayIn::Card, "card", {kInterlock, kAntiPassback}, {{Kind::Card}}, kHistoryAndReport, kCardPass},
    // The server's anti-passback finishes it as a card. A kept card is not reported.
    {WayIn::KeepActiveCard,
     "card kept at the reader",
     {kInterlock, kAntiPassback},
     {{Kind::KeepActiveCard}, {Kind::Card, Guard::AntiPassbackConsentAfterLockDown}},
     Recorded::History,
     kCardPass,
     OnOpenBistable::Holds},
    // A pass that the device does not know reads as a card.
    {WayIn::Wallet,
     "phone wallet pass",
     {kInterlock, kAntiPassback},
     {{Kind::Wallet}, {Kind::Card, Guard::UserDeleted}},
     kHistoryAndReport,
     kCardPass},
    {WayIn::Pin, "PIN", {kInterlock, kAntiPassback}, {{Kind::PrivatePin}}, kHistoryAndReport, kPinPass},
    // Where one factor suffices, each part opens by itself.
    {WayIn::CardThenPin,
     "card, then PIN",
     {kInterlock, kAntiPassback},
     {{Kind::CardThenPin, Guard::TwoFactor}, {Kind::Card}, {Kind::PrivatePin}},
     kHistoryAndReport,
     kTwoFactorPass,
     OnOpenBistable::ShutsAndOpens},
    {WayIn::PinThenCard,
     "PIN, then card",
     {kInterlock, kAntiPassback},
     {{Kind::PinThenCard, Guard::TwoFactor}, {Kind::Card}, {Kind::PrivatePin}},
     kHistoryAndReport,
     kTwoFactorPass,
     OnOpenBistable::ShutsAndOpens},
    {WayIn::PublicPin, "public PIN", {kInterlock}, {{Kind::PublicPin}}, kHistoryAndReport, kWebRelays},
    {WayIn::TempKey, "temporary key", {kInterlock, kAntiPassback}, {{Kind::TempKeyPin}}, kHistoryAndReport, kPinPass},
    {WayIn::Plate,
     "plate",
     {kInterlock, kAntiPassback, Question::Parking},
     {{Kind::LicensePlate}},
     kHistoryAndReport,
     kCardPass},
    {WayIn::ExitButton, "exit button", {kInterlock}, {{Kind::Input}}, kHistoryAndReport, kWebRelays},
    {WayIn::ApiPulse, "API pulse", {kInterlock}, {{Kind::Api}}, Recorded::History},
    {WayIn::ApiHold, "API hold", {kInterlock}, {{Kind::Api}}, Recorded::History, {}, OnOpenBistable::Holds},
    {WayIn::Dtmf, "DTMF code", {kInterlock}, {{Kind::Dtmf}}, kHistoryAndReport, {}, OnOpenBistable::Opens},
    // An HTTP request names its own kind, and nothing on its way to the door reads the name.
    {WayIn::Http, "HTTP", {kInterlock}, {{Kind::Http}}, kHistoryAndReport, kWebRelays},
    {WayIn::HttpNamingFace, "HTTP naming a face", {kInterlock}, {{Kind::Face}}, kHistoryAndReport, kWebRelays},
    {WayIn::HttpNamingQrCode, "HTTP naming a QR code", {kInterlock}, {{Kind::QrCode}}, kHistoryAndReport, kWebRelays},
    {WayIn::App, "app", {kInterlock}, {{Kind::Server}}, kHistoryAndReport, {"/lift", "/web-relay"}},
    {WayIn::RemoteControl, "remote control 0xf00038", {}, {{Kind::Cloud}}, kHistoryAndReport, kWebRelays},
    {WayIn::WebOpenRelay, "web server 0xa0090", {}, {}, Recorded::Nothing, kWebRelays},
    {WayIn::OpenDoor, "0x54001", {}, {}, Recorded::Nothing, kWebRelays},
    {WayIn::OpenDoorWithoutWebRelay, "0x54022", {}, {}, Recorded::Nothing},
};

/// The kinds of opening that no way in stores, and why.
struct NoWayIn {
    Kind kind;
    const char* why;
};

constexpr NoWayIn kNoWaysIn[] = {
    {Kind::None, "no kind"},
    {Kind::KeepActiveRemoved, "a kept card that has left the reader, which opens nothing"},
};

bool Stores(const Way& way, Kind kind) {
    return std::ranges::find(way.kinds, kind, &Shown::kind) != way.kinds.end();
}

std::string NameOf(Kind kind) {
    return std::to_string(static_cast<int>(kind));
}

constexpr int kCardPinAndPlate = 0x125;

struct GuardCase {
    Guard guard;
    const char* name;
    /// What is asked, in the order of asking; the first is answered when the guard consents.
    std::vector<Question> questions;
    bool consents = false;
    bool locksDownBeforeConsent = false;
    /// A bad stored mode, which the device reads as unknown, asks every platform's questions.
    ConnectMode mode = kConnectFerd;
    /// The ways that a rule of the door or of the user keeps shut; all of them when none is named.
    std::vector<WayIn> shut = {};
    /// What the platform is told of a door that stayed shut, by one way in at least.
    AccessFailure reason = AccessFailure::None;
};

constexpr WayIn kUsersWays[] = {WayIn::Card,        WayIn::KeepActiveCard, WayIn::Wallet, WayIn::Pin,
                                WayIn::CardThenPin, WayIn::PinThenCard,    WayIn::Plate,  WayIn::App};
/// The app may ask for a person whom the device does not know: the platform vouches for them.
constexpr WayIn kCredentials[] = {WayIn::Card,        WayIn::KeepActiveCard, WayIn::Wallet, WayIn::Pin,
                                  WayIn::CardThenPin, WayIn::PinThenCard,    WayIn::Plate};
constexpr WayIn kReaderWays[] = {WayIn::Card,        WayIn::KeepActiveCard, WayIn::Wallet,    WayIn::Pin,
                                 WayIn::CardThenPin, WayIn::PinThenCard,    WayIn::PublicPin, WayIn::TempKey};
constexpr WayIn kHttpWays[] = {WayIn::Http, WayIn::HttpNamingFace, WayIn::HttpNamingQrCode};

template <class... Lists>
std::vector<WayIn> Ways(const Lists&... lists) {
    std::vector<WayIn> ways;
    (ways.insert(ways.end(), std::begin(lists), std::end(lists)), ...);
    return ways;
}

const GuardCase kGuards[] = {
    {.guard = Guard::None, .name = "none"},
    {.guard = Guard::LockDown, .name = "lockdown", .reason = AccessFailure::LockDown},
    {.guard = Guard::ScheduleLockDown, .name = "door schedule in lockdown", .reason = AccessFailure::LockDown},
    {.guard = Guard::LocalInterlock, .name = "local interlock", .reason = AccessFailure::RelayInterlock},
    {.guard = Guard::ServerInterlock,
     .name = "server interlock",
     .questions = {kInterlock},
     .reason = AccessFailure::RelayInterlock},
    {.guard = Guard::ConsentAfterLockDown,
     .name = "consent after a lockdown",
     .questions = {kInterlock},
     .consents = true,
     .locksDownBeforeConsent = true,
     .reason = AccessFailure::LockDown},
    {.guard = Guard::ServerAntiPassback,
     .name = "server anti-passback",
     .questions = {kAntiPassback},
     .reason = AccessFailure::AntiPassback},
    {.guard = Guard::AntiPassbackConsentAfterLockDown,
     .name = "anti-passback consent after a lockdown",
     .questions = {kAntiPassback},
     .consents = true,
     .locksDownBeforeConsent = true,
     .reason = AccessFailure::LockDown},
    {.guard = Guard::InterlockAfterAntiPassback,
     .name = "server interlock after anti-passback",
     .questions = {kAntiPassback, kInterlock},
     .consents = true,
     .reason = AccessFailure::RelayInterlock},
    {.guard = Guard::AntiPassbackConsentAfterLockDownOfInterlockedDoor,
     .name = "anti-passback consent after a lockdown of a server-interlocked door",
     .questions = {kAntiPassback, kInterlock},
     .consents = true,
     .locksDownBeforeConsent = true,
     .reason = AccessFailure::LockDown},
    {.guard = Guard::ParkingConsentAfterLockDown,
     .name = "parking consent after a lockdown",
     .questions = {Question::Parking},
     .consents = true,
     .locksDownBeforeConsent = true,
     .mode = kConnectCloud,
     .reason = AccessFailure::LockDown},
    {.guard = Guard::InterlockAfterParking,
     .name = "server interlock after parking",
     .questions = {Question::Parking, kInterlock},
     .consents = true,
     .mode = kConnectUnknown,
     .reason = AccessFailure::RelayInterlock},
    {.guard = Guard::ParkingConsentAfterLockDownOfInterlockedDoor,
     .name = "parking consent after a lockdown of a server-interlocked door",
     .questions = {Question::Parking, kInterlock},
     .consents = true,
     .locksDownBeforeConsent = true,
     .mode = kConnectUnknown,
     .reason = AccessFailure::LockDown},
    {.guard = Guard::ScheduleEnded,
     .name = "a user's schedule that has ended",
     .shut = Ways(kUsersWays),
     .reason = AccessFailure::NotInSchedule},
    {.guard = Guard::ValidityEnded,
     .name = "a user's validity that has ended",
     .shut = Ways(kUsersWays),
     .reason = AccessFailure::NotInUserValidTime},
    // The platform vouches for the temporary key, but not on a holiday.
    {.guard = Guard::Holiday,
     .name = "a holiday",
     .shut = Ways(kUsersWays, std::array{WayIn::TempKey}),
     .reason = AccessFailure::InHoliday},
    {.guard = Guard::UserDeleted,
     .name = "a deleted user",
     .shut = Ways(kCredentials),
     .reason = AccessFailure::NotFound},
    {.guard = Guard::CredentialsWithdrawn,
     .name = "withdrawn credentials",
     .shut = Ways(kCredentials),
     .reason = AccessFailure::NotFound},
    // Without a platform, which decides on cards and PINs. The public PIN is a PIN too.
    {.guard = Guard::NoCredentialKindAllowed,
     .name = "no credential kind allowed",
     .mode = kConnectNone,
     .shut = Ways(kCredentials, std::array{WayIn::PublicPin}),
     .reason = AccessFailure::ForbiddenUnlockType},
    {.guard = Guard::TwoFactor,
     .name = "two-factor entry",
     .shut = {WayIn::Card, WayIn::KeepActiveCard, WayIn::Wallet, WayIn::Pin},
     .reason = AccessFailure::SecondFactorTimeout},
    {.guard = Guard::LocalAntiPassback,
     .name = "local anti-passback",
     .shut = {WayIn::Card, WayIn::KeepActiveCard, WayIn::Wallet, WayIn::Pin, WayIn::CardThenPin, WayIn::PinThenCard},
     .reason = AccessFailure::AntiPassback},
    {.guard = Guard::ReaderServesNoDoor,
     .name = "a reader that serves no door",
     .shut = Ways(kReaderWays),
     .reason = AccessFailure::NotInSchedule},
    {.guard = Guard::CredentialExpired,
     .name = "credentials whose own validity has ended",
     .shut = Ways(kCredentials),
     .reason = AccessFailure::NotInValidTime},
    {.guard = Guard::HttpSwitchedOff,
     .name = "HTTP opening switched off",
     .shut = Ways(kHttpWays),
     .reason = AccessFailure::HttpDisabled},
};

int SourceOf(ConnectMode mode) {
    if (mode == kConnectNone)
        return source::kLocal;
    return mode == kConnectFerd ? source::kFerd : source::kCloud;
}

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
        MoveElsewhereOnOpening();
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

    /// The web relays, the lift and the action URLs of a pass all ask the one server.
    void MoveElsewhereOnOpening() {
        item::kWebRelayType.Set(kLocalAndWebRelays);
        item::kWebRelayAddress.Set(Format("127.0.0.1:%d", m_elsewhere.Port()));
        item::kWebRelayUrl[0].Set("web-relay");
        item::kLiftType.Set(kLiftTypeLX70);
        item::kFirstLiftAddresses.Set("127.0.0.1");
        item::kFirstLiftPort.Set(m_elsewhere.Port());
        item::kLiftActionUrls[0].Set("/lift?floor=$floor");
        item::kActionUrlEnable.Set(1);
        item::kDoorActionUrls[ACTION_URL_VALIDCARDENTERED - ACTION_URL_MAKECALL].Set(m_elsewhere.Url("/valid-card"));
        item::kDoorActionUrls[ACTION_URL_VALIDCODEENTERED - ACTION_URL_MAKECALL].Set(m_elsewhere.Url("/valid-code"));
    }

    /// The paths asked for since `requests`, once every request under way has been answered.
    std::set<std::string> MovedElsewhere(size_t requests) {
        AwaitOutsideCalls();
        std::set<std::string> paths;
        const std::vector<HttpRequest> all = m_elsewhere.Requests();
        for (size_t request = requests; request < all.size(); ++request)
            paths.insert(all[request].target.substr(0, all[request].target.find('?')));
        return paths;
    }

    size_t RequestsElsewhere() {
        AwaitOutsideCalls();
        return m_elsewhere.Requests().size();
    }

    void SetUp() override {
        Doors::SetUp();
        const int source = SourceOf(CaseOf(GetParam()).mode);
        const NEW_DOOR_SCHEDULE_T always{.ID = 1, .SourceType = source, .Type = AccessScheduleType::Daily};
        NEW_DOOR_SCHEDULE_T never{.ID = 2, .SourceType = source, .Type = AccessScheduleType::Daily};
        CopyText(never.Daily, "-");
        ASSERT_EQ(cfg_add_schedules(&always), 0);
        ASSERT_EQ(cfg_add_schedules(&never), 0);
        const bool withdrawn = GetParam() == Guard::CredentialsWithdrawn;
        AddPlatformUser(source, "P1", "Ann",
                        withdrawn ? Codes{} : Codes{.card = "00123456", .pin = "1234", .plate = "AB123"});
        AddPlatformUser(source, "P2", "Bea", withdrawn ? Codes{} : Codes{.wallet = "00222222"});
        EnableInput(kRex1, {{item::kInputOpenRelay[kRex1], 1}});
        KeepShut(GetParam());
    }

    void KeepShut(Guard guard) {
        switch (guard) {
        case Guard::LockDown:
            return Set(item::kRelayLockDown[kA], 1);
        case Guard::ScheduleLockDown:
            return Schedule(kA, DoorMode::Lockdown);
        case Guard::LocalInterlock:
            Configure({{item::kRelayInterlock[kA], 1}, {item::kRelayInterlock[kB], 1}});
            return Api(kApiHold, kB, 1);
        case Guard::Holiday: {
            HOLIDAY_DATA_T everyDay{.RepeatByYear = 1, .Begin = "2000-01-01", .End = "2000-12-31"};
            ASSERT_EQ(cfg_add_holiday(&everyDay), 0);
            return;
        }
        case Guard::UserDeleted:
            Command("user delete P1");
            Command("user delete P2");
            return;
        case Guard::NoCredentialKindAllowed:
            return Set(item::kRelayUnlockTypes[kA], 0);
        case Guard::TwoFactor:
            return Set(item::kTwoFactorMode, kCardAndPin);
        case Guard::LocalAntiPassback:
            for (const char* perId : {"P1", "P2"})
                ASSERT_EQ(cfg_set_area_by_id(UserList(cfg_get_all_userdata_by_perid(perId))->ID, 1), 0);
            return Set(item::kWiegandAntiPassbackMode[0], 1);
        case Guard::HttpSwitchedOff:
            return Set(item::kHttpOpenEnabled, 0);
        case Guard::ReaderServesNoDoor:
            return Set(item::WiegandRelayEnable(0, kA), 0);
        default:
            return;
        }
    }

    struct Codes {
        std::string card, pin, plate, wallet;
    };

    /// Bea's phone shows a wallet pass to reader A, which reads it as a card.
    static void AddPlatformUser(int source, const char* perId, const char* name, const Codes& codes) {
        USER_DATA_T* head = nullptr;
        const Guard guard = GetParam();
        USER_DATA_T& user = ChainBuilder(head).Add({.SourceType = source});
        CopyText(user.ScheduleRelay, guard == Guard::ScheduleEnded ? "2-1;" : "1-1;");
        const UserList owner(head);
        CopyText(user.PerID, perId);
        CopyText(user.Name, name);
        CopyText(user.LiftFloorNum, "4");
        if (guard == Guard::ValidityEnded) {
            CopyText(user.ValidTimeStart, "2020-01-01 00:00:00");
            CopyText(user.ValidTimeEnd, "2020-01-02 00:00:00");
        }
        const std::pair<NEW_DOOR_KEY_T * USER_DATA_T::*, const std::string&> lists[] = {
            {&USER_DATA_T::pICKey, codes.card},
            {&USER_DATA_T::pPrivateKey, codes.pin},
            {&USER_DATA_T::pLicensePlate, codes.plate},
            {&USER_DATA_T::pWalletKey, codes.wallet}};
        for (const auto& [list, code] : lists) {
            // A credential that is not always valid was valid for the first second of 1970.
            const bool expires = guard == Guard::CredentialExpired;
            if (!code.empty())
                CopyText(ChainBuilder(user.*list).Add({.AlwaysValid = !expires, .EndTime = 1}).Code, code);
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
        case WayIn::CardThenPin:
            Swipe('A', "123456");
            return EnterPin('A', "1234");
        case WayIn::PinThenCard:
            EnterPin('A', "1234");
            return Swipe('A', "123456");
        case WayIn::PublicPin:
            return EnterPin('A', "2580");
        case WayIn::TempKey: {
            EnterPin('A', "91234567");
            DCLIENT_CHECK_KEY_T answer{.szRelay = "1", .szKey = "91234567", .szCode = "91234567", .szFloor = "3"};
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
        case WayIn::Http:
            return OpenByHttp("");
        case WayIn::HttpNamingFace:
            return OpenByHttp("&UnlockType=Face");
        case WayIn::HttpNamingQrCode:
            return OpenByHttp("&UnlockType=QRCode");
        case WayIn::App:
            Command("msg 0xf00044 0 0 316 8:P1 40:0 136:4");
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

    void OpenByHttp(std::string_view unlockType) {
        const std::string query = "action=OpenDoor&UserName=api&Password=secret&DoorNum=1" + std::string(unlockType);
        Receive(MSG_W2P_ACTION_URI, 0, 0, query.data(), query.size());
        Advance(200ms);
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

    HttpServer m_elsewhere;
};

/// What the way asks the platform. A device that does not know its platform checks no temporary key, and refuses it as
/// an unknown PIN.
std::vector<Question> AsksUnder(const Way& way, const GuardCase& guard) {
    const bool checksTempKeys = guard.mode == kConnectFerd || guard.mode == kConnectCloud;
    return way.way == WayIn::TempKey && !checksTempKeys ? std::vector<Question>() : way.asks;
}

/// An opening goes into the door history, and to the platform, as the way records it.
void ExpectRecorded(Recorded recorded, const std::vector<std::string>& records) {
    const bool inHistory = std::ranges::any_of(
        records, [](const std::string& record) { return record.starts_with("history") && record.ends_with("opened"); });
    EXPECT_EQ(inHistory, recorded != Recorded::Nothing) << "whether the history holds the opening";
    EXPECT_EQ(std::ranges::count(records, "report opened 0") > 0, recorded == Recorded::HistoryAndReport)
        << "whether the platform is told of the opening";
}

TEST_P(WaysIn, EveryWayInMeetsTheGuard) {
    const GuardCase& guard = CaseOf(GetParam());
    std::set<AccessFailure> reasons;
    for (const Way& entry : kWaysIn) {
        const auto& [way, name, wayAsks, kinds, recorded, moves, onOpenBistable] = entry;
        const std::vector<Question> asks = AsksUnder(entry, guard);
        SCOPED_TRACE(Format("%s under %s", name, guard.name));
        RestartTimeline();
        const size_t history = History().size();
        const size_t reports = Sent(peer::kManagement, MSG_P2D_REPORT_ACTIVITY).size();
        std::vector<size_t> requests;
        for (const Question question : guard.questions)
            requests.push_back(Requests(question).size());
        const size_t elsewhere = RequestsElsewhere();
        Enter(way);
        Advance(500ms);

        // A way that waits for an answer asks the next question only on the platform's consent, and not for a door
        // locked down meanwhile.
        bool waits = false;
        for (size_t step = 0; step < guard.questions.size(); ++step) {
            const Question question = guard.questions[step];
            const bool asked = Requests(question).size() > requests[step];
            EXPECT_EQ(asked, Lists(asks, question) && !waits) << "whether the platform was asked question " << step + 1;
            if (asked && step == 0 && guard.consents) {
                if (guard.locksDownBeforeConsent)
                    Set(item::kRelayLockDown[kA], 1);
                Consent(question);
                waits |= guard.locksDownBeforeConsent;
            } else {
                waits |= asked;
            }
        }
        const bool asksAny =
            std::ranges::any_of(guard.questions, [&](Question question) { return Lists(asks, question); });
        const bool refusedTempKey = way == WayIn::TempKey && asks.empty() && !wayAsks.empty();
        const bool shut = guard.questions.empty() && (guard.shut.empty() || std::ranges::count(guard.shut, way) > 0);
        const bool opens = guard.guard == Guard::None || (!shut && !asksAny && !refusedTempKey);
        EXPECT_EQ(!RelayTimeline(1).empty(), opens) << "whether door 1 moved";
        std::vector<Kind> stored;
        if (opens) {
            // The kinds first: a card kept at the reader leaves it meanwhile.
            stored = KindsStored(history);
            ExpectRecorded(recorded, Records(history, reports));
        } else {
            EXPECT_THAT(Records(history, reports), Each(Not(HasSubstr("opened"))));
            stored = KindsStored(history);
        }
        const std::set<std::string> moved = MovedElsewhere(elsewhere);
        // A combined entry asks only the action URL of its last part.
        if (guard.guard == Guard::None || !opens)
            EXPECT_EQ(moved, opens ? moves : std::set<std::string>()) << "what else moved";
        else
            EXPECT_TRUE(std::ranges::includes(moves, moved)) << "what else moved";
        for (const Kind kind : stored)
            EXPECT_TRUE(Stores(entry, kind) || (refusedTempKey && kind == Kind::PrivatePin))
                << "the history stores kind " << NameOf(kind);
        for (const Shown& shown : kinds) {
            if (shown.guard == guard.guard) {
                EXPECT_THAT(stored, testing::Contains(shown.kind)) << "the history stores kind " << NameOf(shown.kind);
            }
        }
        Recover(way);
        for (const SentMessage& report : Sent(peer::kManagement, MSG_P2D_REPORT_ACTIVITY) | std::views::drop(reports))
            reasons.insert(report.As<DCLIENT_REPORT_ACTIVITY_T>().nFailDetailCode);
    }
    EXPECT_TRUE(guard.reason == AccessFailure::None || reasons.contains(guard.reason))
        << "the reason that the platform is told";
}

/// Door 1 is bistable, and open: each way in that would open it shuts it instead, which lets nobody in.
class BistableWaysIn : public WaysIn {
protected:
    void BeforeBoot() override {
        WaysIn::BeforeBoot();
        item::kRelayMode[kA].Set(kRelayBistable);
    }
};

TEST_P(BistableWaysIn, AWayInThatShutsTheDoorRecordsNoOpeningAndMovesNothing) {
    for (const Way& entry : kWaysIn) {
        SCOPED_TRACE(entry.name);
        Open(kA);
        Advance(500ms);
        ASSERT_TRUE(IsUnlocked(kA));
        const size_t history = History().size();
        const size_t reports = Sent(peer::kManagement, MSG_P2D_REPORT_ACTIVITY).size();
        const size_t elsewhere = RequestsElsewhere();
        Enter(entry.way);
        Advance(500ms);
        const bool shuts = entry.onOpenBistable == OnOpenBistable::Shuts;
        EXPECT_EQ(IsUnlocked(kA), !shuts) << "whether the door stayed open";
        if (shuts) {
            EXPECT_THAT(Records(history, reports), Each(Not(HasSubstr("opened"))));
            EXPECT_THAT(MovedElsewhere(elsewhere), IsEmpty()) << "what else moved";
        }
        Recover(entry.way);
        if (IsUnlocked(kA))
            Open(kA);
    }
}

INSTANTIATE_TEST_SUITE_P(, BistableWaysIn, testing::Values(Guard::None));

/// The web relays alone stand for the doors.
class WebRelayDoors : public WaysIn {
protected:
    void BeforeBoot() override {
        WaysIn::BeforeBoot();
        item::kWebRelayType.Set(kWebRelaysOnly);
    }
};

TEST_P(WebRelayDoors, ThePublicPinOpensThemAndIsRecordedAsAnOpening) {
    const size_t elsewhere = RequestsElsewhere();
    Enter(WayIn::PublicPin);
    Advance(500ms);
    EXPECT_THAT(RelayTimeline(1), IsEmpty()) << "the local door stays shut";
    EXPECT_THAT(Records(0, 0), testing::Contains(HasSubstr("opened")));
    EXPECT_EQ(MovedElsewhere(elsewhere), kWebRelays);
}

/// With no web relay that a door's opening fires, the public PIN opens nothing, and is told as no opening.
TEST_P(WebRelayDoors, ThePublicPinOpensNothingWhereNoWebRelayHasAnAddress) {
    Set(item::kWebRelayUrl[0], "");
    const size_t elsewhere = RequestsElsewhere();
    Enter(WayIn::PublicPin);
    Advance(500ms);
    EXPECT_THAT(RelayTimeline(1), IsEmpty());
    EXPECT_THAT(Records(0, 0), Each(Not(HasSubstr("opened"))));
    EXPECT_THAT(MovedElsewhere(elsewhere), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, WebRelayDoors, testing::Values(Guard::None));

/// The reasons for a shut door that no guard above gives, and why.
struct NoGuard {
    AccessFailure reason;
    const char* why;
};

constexpr NoGuard kNoGuards[] = {
    {AccessFailure::None, "no reason"},
    {AccessFailure::AntiSpoof, "a face reader's, which no way in here is"},
    {AccessFailure::OutOfBleRange, "a Bluetooth reader's, which no way in here is"},
    {AccessFailure::QrCode, "the platform's verdict on a temporary key, recorded as the platform gives it"},
    {AccessFailure::TempKeyExhausted, "the platform's verdict on a temporary key"},
    {AccessFailure::TempKeyDisabled, "the platform's verdict on a temporary key"},
    {AccessFailure::ReservationTime, "the platform's verdict on a temporary key"},
    {AccessFailure::ReservationPinExhausted, "the platform's verdict on a temporary key"},
    {AccessFailure::ReservationStatus, "the platform's verdict on a temporary key"},
    {AccessFailure::NotInWhiteList, "a call's DTMF keys, which the guarding settings' walk drives"},
    {AccessFailure::DtmfDisabled, "a call's DTMF keys, which the guarding settings' walk drives"},
    {AccessFailure::ParkingRestriction, "the platform's refusal, which needs no rule of the device"},
};

/// A reason that the device gives for a shut door is walked by a guard above, unless it is no guard of the device.
TEST(WaysInList, EveryReasonForAShutDoorIsWalked) {
    for (const AccessFailure reason : kAccessFailures) {
        const bool walked = reason != AccessFailure::None &&
                            std::ranges::find(kGuards, reason, &GuardCase::reason) != std::end(kGuards);
        const bool noGuard = std::ranges::find(kNoGuards, reason, &NoGuard::reason) != std::end(kNoGuards);
        EXPECT_NE(walked, noGuard) << "reason " << static_cast<int>(reason)
                                   << (walked ? " is walked and said to be no guard" : " is walked by no guard");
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
