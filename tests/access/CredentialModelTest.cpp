// Random credential records, of every kind and with awkward values, through every way that stores users or the keys
// that become users (the console, a platform's users and user file, the web import, added keys, a platform's key files
// and the older keys migrated at start), each shown at a random instant at a random reader: what the device stores and
// opens is compared with a small model of the credential rule, as docs/formats.md tells it.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

#include "AccessFixture.h"
#include "access/AuthenticationControl.h"
#include "access/UserControl.h"
#include "access/UserDataControl.h"
#include "common/Message.h"
#include "common/items/ActionUrls.h"
#include "common/items/Lifts.h"
#include "common/records/FloorRequest.h"
#include "management/PlatformUser.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/KeyFiles.h"
#include "platform/config/PlatformUsers.h"
#include "platform/config/Store.h"
#include "platform/config/UserImport.h"
#include "platform/device/Rs485.h"
#include "platform/util/Files.h"
#include "platform/util/Time.h"
#include "support/FakeReader.h"
#include "support/HttpServer.h"

namespace {

std::string ToLowerText(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

constexpr const char* kNow = "2026-12-29 12:00:00";  // A Tuesday, at noon.
constexpr int kWeekDayOfNow = 2;
constexpr int64_t kDay = kSecondsPerDay;
/// Held as a card by the holder; any record of any kind with this code is another's.
constexpr const char* kHeldCode = "00999999";
/// The holder's whole PIN: an apartment's PIN with this number would be another's, as its first step opens.
constexpr const char* kHeldPin = "4242";

enum class Path { Local, Platform, PlatformFile, WebImport, AddedKey, KeyFile };
/// The kinds that a record may hold. An apartment's PIN is stored as a PIN, and a UHF card as a plate.
enum class Kind { Pin, Card, Plate, Wallet, ApartmentPin, UhfCard };
enum class Form { Plain, LowerCase, BlanksAround, NoReaderGives, HeldByAnother };
enum class Window { None, StartPast, StartToCome, EndPast, EndToCome, Around, Past, Inverted, Unreadable };

const char* const kPathNames[] = {"local user", "platform user",  "platform's user file",
                                  "web import", "added card key", "platform's key file"};
const char* const kKindNames[] = {"PIN", "card", "plate", "wallet pass", "apartment PIN", "UHF card"};

CredentialKind StoredKind(Kind kind) {
    switch (kind) {
    case Kind::ApartmentPin:
        return CredentialKind::Pin;
    case Kind::UhfCard:
        return CredentialKind::LicensePlate;
    default:
        return static_cast<CredentialKind>(kind);
    }
}

/// Shown at the camera of door 1, whatever reader was drawn.
bool IsSeenByCamera(Kind kind) {
    return kind == Kind::Plate || kind == Kind::UhfCard;
}
const char* const kFormNames[] = {"plain", "lower case", "blanks around", "no reader gives it", "another's"};
const char* const kWindowNames[] = {"none",   "start past", "start to come", "end past",  "end to come",
                                    "around", "past",       "inverted",      "unreadable"};

/// A user's schedules and relays, and whether the model lets them store at all and open doors 1 and 2 while the
/// schedule in place of 1001 holds.
struct Relays {
    const char* text;
    bool valid;
    bool opensDoor1;
    bool opensDoor2;
};
const Relays kRelays[] = {
    {"1001-12;", true, true, true},   {"1001-1;", true, true, false},    {"1001-2;", true, false, true},
    {"1001-9;", false, false, false}, {"1001-19;", false, false, false}, {"1001--1;", false, false, false},
    {"1001-0;", false, false, false}, {"x-1;", false, false, false},     {"1001-1;1002-2;", true, true, false},
    {"1001-21;", true, true, true},   {"77-1;", true, false, false},
};

/// A card key's relays, as the action URI's AddCard and the admin card store one.
struct KeyRelays {
    int relay;
    bool valid;
    bool opensDoor1;
    bool opensDoor2;
};
const KeyRelays kKeyRelays[] = {{12, true, true, true},   {1, true, true, false},    {2, true, false, true},
                                {9, false, false, false}, {19, false, false, false}, {-1, false, false, false},
                                {21, true, true, true}};

/// A card key's schedule mode and times: `Week` is Monday first; empty hours are the whole day.
struct KeyTimes {
    const char* name;
    int mode;
    std::array<uint8_t, 7> week;
    const char* dailyBegin;
    const char* dailyEnd;
};
const KeyTimes kKeyTimes[] = {
    {"always", kKeyAlwaysAllowed, {}, "", ""},
    {"never", kKeyNeverAllowed, {1, 1, 1, 1, 1, 1, 1}, "", ""},
    {"every day", kKeyBySchedule, {1, 1, 1, 1, 1, 1, 1}, "", ""},
    {"Tuesdays and Wednesdays", kKeyBySchedule, {0, 1, 1, 0, 0, 0, 0}, "", ""},
    {"every day 11 to 13", kKeyBySchedule, {1, 1, 1, 1, 1, 1, 1}, "11:00", "13:00:00"},
    {"weekdays 8 to 9", kKeyBySchedule, {1, 1, 1, 1, 1, 0, 0}, "08:00", "09:00"},
    {"every day 13 to 14", kKeyBySchedule, {1, 1, 1, 1, 1, 1, 1}, "13:00:00", "14:00"},
    {"weekend", kKeyBySchedule, {0, 0, 0, 0, 0, 1, 1}, "", ""},
    {"by its times, on no day", kKeyBySchedule, {}, "", ""},
    {"mode 3", 3, {1, 1, 1, 1, 1, 1, 1}, "", ""},
    {"mode -1", -1, {1, 1, 1, 1, 1, 1, 1}, "", ""},
    {"mode 7", 7, {1, 1, 1, 1, 1, 1, 1}, "", ""},
};

/// An access schedule that takes the place of 1001, and its fields as the model reads them: the days from the day of
/// kNow that its dates span, the week days that it lists, and whether its hours hold noon. An absent field bounds
/// nothing.
struct Schedule {
    const char* name;
    AccessScheduleType type;
    const char* date;
    const char* weekly;
    const char* daily;
    std::optional<std::pair<int, int>> days;
    std::optional<bool> holdsNoon;
};
const Schedule kSchedules[] = {
    {"always", AccessScheduleType::Daily, "", "", "", std::nullopt, std::nullopt},
    {"date type, Mondays 8 to 9", AccessScheduleType::Date, "", "1", "08:00-09:00", std::nullopt, false},
    {"date type, 11 to 13", AccessScheduleType::Date, "", "", "11:00-13:00", std::nullopt, true},
    {"date type, one day", AccessScheduleType::Date, "20261229-20261229", "", "", std::pair{0, 0}, std::nullopt},
    {"date type, weekdays at noon", AccessScheduleType::Date, "20261201-20261231", "12345", "11:30-12:30",
     std::pair{-28, 2}, true},
    {"range, days only", AccessScheduleType::Range, "20261228-20261230", "", "", std::pair{-1, 1}, std::nullopt},
    {"range, 8 to 9 only", AccessScheduleType::Range, "", "", "08:00:00-09:00:00", std::nullopt, false},
    {"week, Tuesdays", AccessScheduleType::Weekly, "", "2", "", std::nullopt, std::nullopt},
    {"week, weekend at noon", AccessScheduleType::Weekly, "", "06", "12:00-12:30", std::nullopt, true},
    {"daily, 13 to 14", AccessScheduleType::Daily, "", "", "13:00-14:00", std::nullopt, false},
};

/// A user's lift floors, between ";", as the lift's floors are labelled "1" to "128".
const char* const kUserFloors[] = {"", "3", "3;7", "0;200;-1",
                                   "5;101;102;103;104;105;106;107;108;109;110;111;112;113;114;115;116"};
/// Too long for the field: only a platform's user and the web import bring it, and a floor cut short would be floor 1.
const std::string kOverlongFloors = [] {
    std::string floors = "5;";
    while (floors.size() < 126)
        floors += "x;";
    return floors + "116";
}();
/// A key's one floor; 0 and -1 are none.
const int kKeyFloors[] = {0, 3, -1, 200, 7};

struct Record {
    Path path;
    Kind kind;
    Form form;
    Window window;
    Window userWindow;  ///< The user's `ValidTimeStart` and `ValidTimeEnd`.
    const Relays* relays;
    const Schedule* schedule;
    const KeyRelays* keyRelays;  ///< For a key, in place of the user's fields.
    const KeyTimes* keyTimes;
    /// A schedule that a key names, in place of "always" and of its own times; a local card of mode 2 stays shut.
    const Schedule* keySchedule;
    /// A serves door 1; B, the Wiegand interface E, serves door 2, and so does C, the OSDP reader of channel 4 on port
    /// B, which has E's number; a plate is shown to the camera of door 1.
    char reader;
    int64_t shownAt;     ///< Seconds from kNow.
    std::string code;    ///< As a reader gives it.
    int lockDownByPass;  ///< The user's `LockDownByPass`; a key has none.
    bool lockedDown;     ///< Both doors are locked down when it is shown.
    std::string floors;  ///< The user's floors.
    int keyFloor;        ///< For a key, in place of the user's floors.
    /// For a key of a platform's file: the platform's other file, of the other kind, holds a key of the same name and
    /// terms for another floor, which joins the same user only when it is for the same floor.
    bool companion;
    int twoFactorByPass;  ///< The user's `TwoFactorByPass`; only a user of the console or the web import has one.
    bool twoFactors;      ///< A card and a PIN are asked for when it is shown.
    /// Where a card and a PIN are asked for at B or C: just before, the holder of another code shows the other factor
    /// at the other of the two, which waits there and joins no credential of this one's reader.
    bool twinFactor;
};

/// What the device did with a record.
struct Seen {
    Record record;
    bool stored;
    bool opened;
    std::vector<int> floors;  ///< The floor ids released.
};

/// A field that a model may be made to ignore, to show that the records drawn depend on it.
enum class Ignored {
    Nothing,
    Form,
    OwnWindow,
    UserWindow,
    Relays,
    Reader,
    ScheduleDates,
    ScheduleWeek,
    ScheduleHours,
    KeyMode,
    KeyDays,
    KeyHours,
    KeySchedule,
    LockDown,
    Floors,
    TwoFactors
};
const char* const kIgnoredNames[] = {"nothing",        "code form",  "own window",     "user's window",
                                     "relays",         "reader",     "schedule dates", "schedule week",
                                     "schedule hours", "key's mode", "key's days",     "key's hours",
                                     "key's schedule", "lockdown",   "floors",         "second factor"};

/// The bounds of the record's own window, in seconds from kNow; nothing for an open side.
std::pair<std::optional<int64_t>, std::optional<int64_t>> Bounds(Window window) {
    switch (window) {
    case Window::StartPast:
        return {-kDay, std::nullopt};
    case Window::StartToCome:
        return {kDay, std::nullopt};
    case Window::EndPast:
        return {std::nullopt, -kDay};
    case Window::EndToCome:
        return {std::nullopt, kDay};
    case Window::Around:
        return {-kDay, kDay};
    case Window::Past:
        return {-2 * kDay, -kDay};
    case Window::Inverted:
        return {kDay, -kDay};
    default:
        return {std::nullopt, std::nullopt};
    }
}

bool WindowReads(Window window) {
    return window != Window::Inverted && window != Window::Unreadable;
}

/// Each bound that is given holds, both ends included.
bool WindowHolds(Window window, int64_t at) {
    const auto [start, end] = Bounds(window);
    return (!start || at >= *start) && (!end || at <= *end);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

/// The model: docs/formats.md, "One rule for every credential", and the reading of a schedule's fields there.
struct Model {
    Ignored ignored = Ignored::Nothing;

    /// Whether the user is stored: a record that breaks the rule is refused whole, but a list leaves out only a code
    /// that is another's.
    bool Stores(const Record& r) const {
        const bool windowsRead = (ignored == Ignored::OwnWindow || WindowReads(r.window)) &&
                                 (ignored == Ignored::UserWindow || WindowReads(r.userWindow));
        const bool codeReads = ignored == Ignored::Form || r.form != Form::NoReaderGives;
        const bool isKey = IsKey(r);
        const bool relaysRead = ignored == Ignored::Relays || (isKey ? r.keyRelays->valid : r.relays->valid);
        // A PIN key has no mode.
        const bool modeReads = !isKey || ignored == Ignored::KeyMode || StoredKind(r.kind) == CredentialKind::Pin ||
                               (r.keyTimes->mode >= 0 && r.keyTimes->mode <= 2);
        // A key that goes by its own times needs a day or a stretch of time; a platform's key always goes by them.
        const bool timesRead = !isKey || ignored == Ignored::KeyDays || !GoesByOwnTimes(r) ||
                               r.window != Window::None || std::ranges::any_of(r.keyTimes->week, std::identity());
        // The platform's user file reads only 1 as passing a lockdown; elsewhere the field is 0 or 1.
        const bool passReads = ignored == Ignored::LockDown || r.path == Path::PlatformFile || r.lockDownByPass == 0 ||
                               r.lockDownByPass == 1;
        // The web import refuses a text too long for its field; a platform's user keeps the floors that fit whole.
        const bool floorsRead = ignored == Ignored::Floors || r.path != Path::WebImport || r.floors.size() <= 127;
        const bool valid = codeReads && windowsRead && relaysRead && modeReads && timesRead && passReads && floorsRead;
        return valid && (r.form != Form::HeldByAnother || (r.path != Path::Local && !isKey));
    }
    static bool IsKey(const Record& r) { return r.path == Path::AddedKey || r.path == Path::KeyFile; }
    /// A local card key goes by its mode; a platform's key by its times, whatever its mode.
    static bool GoesByOwnTimes(const Record& r) {
        return !r.keySchedule && (r.path == Path::KeyFile || r.keyTimes->mode == kKeyBySchedule);
    }
    /// A key opens by its mode: always, never, or by its times: its stretch of time, when it has one, in place of its
    /// days and hours.
    bool KeyHolds(const Record& r, int64_t at) const {
        const KeyTimes& times = *r.keyTimes;
        const Window stretch = r.window;
        if (r.keySchedule && ignored != Ignored::KeySchedule) {
            const bool blocked = r.path == Path::AddedKey && times.mode == kKeyNeverAllowed;
            return (ignored == Ignored::KeyMode || !blocked) && ScheduleHolds(*r.keySchedule, at);
        }
        const int64_t day = FloorDiv(at, kDay);
        const int mondayFirst = static_cast<int>(((kWeekDayOfNow + day + 6) % 7 + 7) % 7);
        const bool days = ignored == Ignored::KeyDays || times.week[mondayFirst];
        // Every instant drawn is at noon or a second after it.
        const bool hours =
            ignored == Ignored::KeyHours || !*times.dailyBegin ||
            (std::string_view(times.dailyBegin) <= "12:00" && std::string_view(times.dailyEnd) >= "12:01");
        const bool byTimes = stretch != Window::None || (days && hours);
        if (ignored == Ignored::KeyMode || r.path == Path::KeyFile)
            return byTimes;
        return times.mode == kKeyAlwaysAllowed || (times.mode == kKeyBySchedule && byTimes);
    }
    /// Only a card's code is brought to the capitals that readers show; a PIN has no letters.
    bool MatchesReader(const Record& r) const {
        return ignored == Ignored::Form || r.form != Form::LowerCase || StoredKind(r.kind) == CredentialKind::Card ||
               StoredKind(r.kind) == CredentialKind::Pin;
    }
    bool ScheduleHolds(const Schedule& s, int64_t at) const {
        const int64_t day = FloorDiv(at, kDay);
        const int weekDay = static_cast<int>(((kWeekDayOfNow + day) % 7 + 7) % 7);
        const bool dates =
            ignored == Ignored::ScheduleDates || !s.days || (day >= s.days->first && day <= s.days->second);
        const bool week = ignored == Ignored::ScheduleWeek || !*s.weekly ||
                          std::string_view(s.weekly).find(static_cast<char>('0' + weekDay)) != std::string_view::npos;
        // Every instant drawn is at noon or a second after it.
        const bool hours = ignored == Ignored::ScheduleHours || !s.holdsNoon || *s.holdsNoon;
        switch (s.type) {
        case AccessScheduleType::Date:
            return dates && week && hours;
        case AccessScheduleType::Weekly:
            return week && hours;
        case AccessScheduleType::Daily:
            return hours;
        case AccessScheduleType::Range:
            return !s.days ? hours : dates;
        }
        return false;
    }
    bool Opens(const Record& r) const {
        return OpensDoor(r, ignored == Ignored::Reader || r.reader == 'A' || IsSeenByCamera(r.kind));
    }
    /// Whether the record opens door 1, or else door 2, as shown at its reader.
    bool OpensDoor(const Record& r, bool door1) const {
        const bool isKey = IsKey(r);
        const bool relayOfDoor =
            ignored == Ignored::Relays || (isKey ? (door1 ? r.keyRelays->opensDoor1 : r.keyRelays->opensDoor2)
                                                 : (door1 ? r.relays->opensDoor1 : r.relays->opensDoor2));
        const bool inTime = (ignored == Ignored::OwnWindow || WindowHolds(r.window, r.shownAt)) &&
                            (ignored == Ignored::UserWindow || WindowHolds(r.userWindow, r.shownAt)) &&
                            (isKey ? KeyHolds(r, r.shownAt) : ScheduleHolds(*r.schedule, r.shownAt));
        const bool passesLockDown = ignored == Ignored::LockDown || !r.lockedDown || r.lockDownByPass == 1;
        // One credential is shown: where a reader asks for two, only a user who needs no second one passes. A camera
        // asks for one.
        const bool passesTwoFactors =
            ignored == Ignored::TwoFactors || !r.twoFactors || r.twoFactorByPass == 1 || IsSeenByCamera(r.kind);
        return Stores(r) && r.form != Form::HeldByAnother && MatchesReader(r) && inTime && relayOfDoor &&
               passesLockDown && passesTwoFactors;
    }
    /// The floors that a list releases: the labels of the lift's floors among those that fit whole in the field, and
    /// of a platform's user those that fit whole in 63 characters.
    static std::vector<int> FloorsOf(std::string_view list, bool isPlatformUser) {
        for (const size_t room : {size_t{127}, isPlatformUser ? size_t{63} : size_t{127}}) {
            if (list.size() > room)
                list = list.substr(0, list[room] == ';' ? room : list.rfind(';', room) + 1);
        }
        std::vector<int> floors;
        for (const std::string_view label : Split(list, ";")) {
            if (const std::optional<int> floor = ParseDigits(label); floor && *floor >= 1 && *floor <= 128)
                floors.push_back(*floor);
        }
        return floors;
    }
    /// The floors released when the record opens a door: the user's, or a key's own one.
    std::vector<int> Releases(const Record& r) const {
        // A camera serves no one door: a plate opens each door of its relays, and releases the floors with them.
        const bool opens = Opens(r) || (IsSeenByCamera(r.kind) && OpensDoor(r, false));
        if (!opens || ignored == Ignored::Floors)
            return {};
        return IsKey(r) ? FloorsOf(std::to_string(r.keyFloor), r.path == Path::KeyFile) : FloorsOf(r.floors, false);
    }
    /// Whether the model foresees what the device did. A code that another holds opens for its holder only, who holds
    /// no floor.
    bool Foresees(const Seen& seen) const {
        return seen.stored == Stores(seen.record) &&
               (seen.record.form == Form::HeldByAnother || seen.opened == Opens(seen.record)) &&
               seen.floors == Releases(seen.record);
    }
};

class CredentialModel : public Access {
protected:
    void BeforeBoot() override {
        Access::BeforeBoot();
        item::kRelayUnlockTypes[0].Set(kEveryUnlockType);
        item::kRelayUnlockTypes[1].Set(kEveryUnlockType);
        item::WiegandRelayEnable(1, 0).Set(0);
        item::WiegandRelayEnable(1, 1).Set(1);
        item::kSecondFactorTimeout.Set(0);
        item::WiegandRelayEnable(4, 1).Set(1);
        item::kReaderPortMode[1].Set(1);
        item::kOsdpSecureChannel[1].Set(1);
        item::kOsdpAddress[kOsdpChannel].Set(6);
        item::kOsdpDoorMask[kOsdpChannel].Set(kDoor2Only);
        board::AttachRs485(1, m_osdpBus.Device());
        m_osdpBus.Start();
        item::kLiftType.Set(kLiftTypeLX70);
        item::kFirstLiftAddresses.Set("127.0.0.1");
        item::kFirstLiftPort.Set(m_lift.Port());
        item::kLiftActionUrls[0].Set("/$floor");
        item::kActionUrlEnable.Set(1);
    }

    /// The floor ids that the lift has been asked to release since the last call: a request of floor 50 shows where
    /// they end.
    std::vector<int> ReleasedFloors() {
        FLOOR_CTRL_DATA_T marker{.Floors = "50"};
        PostToLoop(MSG_CTRL_DOORPHONE_SEND_LIFT_DATA, 0, 0, marker);
        std::vector<HttpRequest> requests;
        for (size_t count = m_liftRequests + 1;; count = requests.size() + 1) {
            requests = m_lift.WaitForRequests(count);
            if (requests.back().target == "/49")
                break;
        }
        std::vector<int> floors;
        for (size_t n = m_liftRequests; n + 1 < requests.size(); ++n)
            floors.push_back(std::stoi(requests[n].target.substr(1)) + 1);
        m_liftRequests = requests.size();
        return floors;
    }
    void SetUp() override {
        Access::SetUp();
        SetClock(kNow);
        m_now = *ParseDateTime(kNow);
        StoreUser("Holder", kHeldCode + 2, kHeldPin);
        for (size_t n = 0; n < std::size(kSchedules); ++n)
            AddSchedule(kSchedules[n], ScheduleId(n));
    }

    static int ScheduleId(size_t index) { return 10 + static_cast<int>(index); }

    static void AddSchedule(const Schedule& schedule, int id, int sourceType = source::kLocal) {
        NEW_DOOR_SCHEDULE_T stored{.ID = id, .SourceType = sourceType, .Type = schedule.type};
        CopyText(stored.Name, schedule.name);
        CopyText(stored.Date, schedule.date);
        CopyText(stored.Weekly, schedule.weekly);
        CopyText(stored.Daily, schedule.daily);
        ASSERT_EQ(cfg_add_schedules(&stored), 0) << schedule.name;
    }

    /// The record's relays, on its schedule in place of 1001.
    static std::string RelaysText(const Record& r) {
        std::string text = r.relays->text;
        if (const size_t at = text.find("1001"); at != std::string::npos)
            text.replace(at, 4, std::to_string(ScheduleId(r.schedule - kSchedules)));
        return text;
    }

    /// A window's bound as a user's window reads it, or "soon" for one that is no date.
    std::pair<std::string, std::string> UserWindowTexts(Window window) const {
        const auto [start, end] = Bounds(window);
        const auto text = [&](std::optional<int64_t> bound) {
            return bound ? kt_get_timestring2(m_now + *bound, TimeText::DateAndTime) : std::string();
        };
        return {text(start), window == Window::Unreadable ? "soon" : text(end)};
    }

    /// Cards and passes are read as eight hexadecimal digits; a PIN has digits only, and an apartment's PIN two parts,
    /// of which the first, the apartment, is shorter than any whole PIN drawn.
    static std::string Code(Kind kind, int number) {
        switch (kind) {
        case Kind::Pin:
            return Format("5%05d", number);
        case Kind::ApartmentPin:
            return Format("3%02d+5%05d", number % 100, number);
        case Kind::Plate:
            return Format("PL%05d", number);
        case Kind::UhfCard:
            return Format("UHF%05d", number);
        default:
            return Format("00AB%04X", number);
        }
    }

    Record Draw(std::mt19937& random, int number) {
        const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
        // Half the draws of a field take its first value, one that lets the other fields decide.
        const auto mostlyFirst = [&](int count) { return pick(2) ? 0 : pick(count); };
        Record r{
            .path = static_cast<Path>(pick(std::size(kPathNames))),
            .kind = static_cast<Kind>(pick(std::size(kKindNames))),
            .form = static_cast<Form>(mostlyFirst(5)),
            .window = static_cast<Window>(mostlyFirst(9)),
            .userWindow = static_cast<Window>(mostlyFirst(9)),
            .relays = &kRelays[mostlyFirst(std::size(kRelays))],
            .schedule = &kSchedules[pick(std::size(kSchedules))],
            .keyRelays = &kKeyRelays[mostlyFirst(std::size(kKeyRelays))],
            .keyTimes = &kKeyTimes[pick(std::size(kKeyTimes))],
            .keySchedule = pick(3) ? nullptr : &kSchedules[pick(std::size(kSchedules))],
            .reader = pick(2) ? 'B' : 'A',
            .shownAt = std::array<int64_t, 7>{0, -3 * kDay, -2 * kDay, -kDay, kDay, kDay + 1, 3 * kDay}[mostlyFirst(7)],
            .lockDownByPass = std::array{0, 1, 2, -1}[mostlyFirst(4)],
            .lockedDown = pick(4) == 0,
            .floors = kUserFloors[pick(std::size(kUserFloors))],
            .keyFloor = kKeyFloors[pick(std::size(kKeyFloors))],
            .companion = pick(3) == 0,
            .twoFactorByPass = std::array{0, 1, 2, -1}[mostlyFirst(4)],
            .twoFactors = pick(4) == 0,
            .twinFactor = false};
        if (r.path != Path::Local && r.path != Path::Platform && r.path != Path::WebImport)
            r.twoFactorByPass = 0;
        // Only a platform's user and the web import take a list longer than the field.
        if ((r.path == Path::PlatformFile || r.path == Path::WebImport) && pick(5) == 0)
            r.floors = kOverlongFloors;
        // A card key of the console's or the action URI's is a card or a plate.
        if (r.path == Path::AddedKey && !IsSeenByCamera(r.kind))
            r.kind = Kind::Card;
        r.code = Code(r.kind, number);
        if (r.form == Form::HeldByAnother)
            r.code = r.kind == Kind::ApartmentPin ? Format("%s+5%05d", kHeldPin, number) : kHeldCode;
        // The platform's user file gives a window to cars alone.
        if (r.path == Path::PlatformFile && !IsSeenByCamera(r.kind))
            r.window = Window::None;
        // A key is a credential on its own times, with a window only when it goes by them.
        if (!Model::IsKey(r))
            r.keySchedule = nullptr;
        // A companion is a card key beside a PIN key, or a PIN key beside a card key.
        if (r.path != Path::KeyFile || (r.kind != Kind::Pin && r.kind != Kind::Card))
            r.companion = false;
        // PINs and cards are also shown at the OSDP reader that has B's number, and a factor waits at its twin.
        if (r.reader == 'B' && (r.kind == Kind::Pin || r.kind == Kind::Card) && pick(2))
            r.reader = 'C';
        // At door 2, half of the users who may have a second factor are let in on one where two are asked for.
        const bool hasBypass = r.path == Path::Local || r.path == Path::Platform || r.path == Path::WebImport;
        if (r.reader != 'A' && (r.kind == Kind::Pin || r.kind == Kind::Card) && hasBypass && pick(2)) {
            r.twoFactors = true;
            r.twoFactorByPass = 1;
        }
        r.twinFactor = r.twoFactors && r.reader != 'A' && (r.kind == Kind::Pin || r.kind == Kind::Card);
        if (Model::IsKey(r)) {
            r.floors.clear();
            r.lockDownByPass = 0;
            r.userWindow = Window::None;
            r.schedule = &kSchedules[0];
            if (!Model::GoesByOwnTimes(r) || pick(2))
                r.window = Window::None;
        }
        return r;
    }

    /// The code as the record carries it.
    static std::string Carried(const Record& r) {
        switch (r.form) {
        case Form::LowerCase:
            return ToLowerText(r.code);
        case Form::BlanksAround:
            return "  " + r.code + " ";
        case Form::NoReaderGives:
            return r.kind == Kind::ApartmentPin ? r.code + "+1"
                   : r.kind == Kind::Pin        ? r.code + "x"
                   : r.kind == Kind::Card       ? "00XYZ" + r.code.substr(5)
                                                : r.code + "\t1";
        default:
            return r.code;
        }
    }

    void Store(const Record& r, const std::string& perId) {
        if (r.path == Path::WebImport)
            return Import(r, perId);
        if (r.path == Path::PlatformFile)
            return FromPlatformFile(r, perId);
        if (r.path == Path::AddedKey)
            return AddKey(r, perId);
        if (r.path == Path::KeyFile)
            return FromKeyFile(r, perId);
        UserList user(new USER_DATA_T{.SourceType = source::kLocal});
        CopyText(user->PerID, perId);
        CopyText(user->Name, perId);
        CopyText(user->ScheduleRelay, RelaysText(r));
        const auto [validFrom, validUntil] = UserWindowTexts(r.userWindow);
        CopyText(user->ValidTimeStart, validFrom);
        CopyText(user->ValidTimeEnd, validUntil);
        user->LockDownByPass = r.lockDownByPass;
        user->TwoFactorByPass = r.twoFactorByPass;
        CopyText(user->LiftFloorNum, r.floors);
        NEW_DOOR_KEY_T& key = AddCode(user.get()->*kCredentialLists[static_cast<int>(StoredKind(r.kind))], Carried(r));
        const auto [start, end] = Bounds(r.window);
        key.AlwaysValid = r.window == Window::None;
        key.BeginTime = start ? m_now + *start : kOpenBound;
        key.EndTime = end ? m_now + *end : r.window == Window::Unreadable ? kUnreadableBound : kOpenBound;
        if (r.path == Path::Platform) {
            CopyText(user->Meta, "v1");
            cfg_update_doorusers(user.get());
        } else {
            cfg_add_doorusers(user.get());
        }
    }

    /// The access schedule that a key names, or 0.
    static int KeyScheduleId(const Record& r) { return r.keySchedule ? ScheduleId(r.keySchedule - kSchedules) : 0; }

    void AddKey(const Record& r, const std::string& perId) {
        DOOR_KEY_T key{.Relay = r.keyRelays->relay,
                       .LiftFloor = r.keyFloor,
                       .ScheduleMode = r.keyTimes->mode,
                       .ScheduleID = {KeyScheduleId(r)},
                       .KeyKind = IsSeenByCamera(r.kind) ? kKeyKindLicensePlate : kKeyKindCard};
        CopyText(key.Code, Carried(r));
        CopyText(key.Name, perId);
        std::ranges::copy(r.keyTimes->week, key.Week);
        CopyText(key.DailyBegin, r.keyTimes->dailyBegin);
        CopyText(key.DailyEnd, r.keyTimes->dailyEnd);
        const auto [start, end] = UserWindowTexts(r.window);
        CopyText(key.BeginDateTime, start);
        CopyText(key.EndDateTime, end);
        cfg_add_ic_doorkey(&key);
    }

    /// As a platform's file of cards or of PINs, of this one key, is merged and turned into users; with a companion,
    /// the file of the other kind holds it.
    void FromKeyFile(const Record& r, const std::string& perId) {
        const bool isPin = StoredKind(r.kind) == CredentialKind::Pin;
        const int keyKind = IsSeenByCamera(r.kind)   ? kKeyKindLicensePlate
                            : r.kind == Kind::Wallet ? kKeyKindSecondCard
                                                     : kKeyKindCard;
        std::string code = Carried(r);
        if (const size_t tab = code.find('\t'); tab != std::string::npos)
            code.replace(tab, 1, "&#9;");
        const auto keyFile = [&](const std::string& keyCode, int kind, int floor) {
            std::string attributes =
                Format("Name='%s' Code='%s' Relay='%d' ScheduleMode='%d' KeyKind='%d' Week='%s' LiftFloor='%d'",
                       perId.c_str(), keyCode.c_str(), r.keyRelays->relay, r.keyTimes->mode, kind,
                       SundayFirst(r.keyTimes->week).c_str(), floor);
            if (*r.keyTimes->dailyBegin)
                attributes += Format(" DailyBegin='%s' DailyEnd='%s'", r.keyTimes->dailyBegin, r.keyTimes->dailyEnd);
            if (r.keySchedule)
                attributes += Format(" ScheduleID='%d'", KeyScheduleId(r));
            const auto [start, end] = UserWindowTexts(r.window);
            if (!start.empty())
                attributes += Format(" BeginDateTime='%s'", start.c_str());
            if (!end.empty())
                attributes += Format(" EndDateTime='%s'", end.c_str());
            return "<KeyData>\n<Key " + attributes + "/>\n</KeyData>\n";
        };
        ASSERT_TRUE(WriteFile("/tmp/keys.xml", keyFile(code, keyKind, r.keyFloor)));
        if (isPin)
            cfg_mix_private_doorkey_by_xml("/tmp/keys.xml");
        else
            cfg_mix_ic_doorkey_by_xml("/tmp/keys.xml");
        if (r.companion) {
            const std::string number = perId.substr(1);
            const int floor = r.keyFloor == 7 ? 3 : 7;
            ASSERT_TRUE(WriteFile("/tmp/keys.xml", isPin ? keyFile("00FE" + number, kKeyKindCard, floor)
                                                         : keyFile("7" + number, kKeyKindCard, floor)));
            if (isPin)
                cfg_mix_ic_doorkey_by_xml("/tmp/keys.xml");
            else
                cfg_mix_private_doorkey_by_xml("/tmp/keys.xml");
        }
        GetUserDataControl()->StartTransCloud();
        // The file takes the platform's schedules with its earlier users; the schedule that the key names comes after.
        if (r.keySchedule) {
            Settle();
            AddSchedule(*r.keySchedule, KeyScheduleId(r), source::kCloud);
        }
    }

    /// Week days as the older tables and the key files have them: digits, Sunday first.
    static std::string SundayFirst(const std::array<uint8_t, 7>& mondayFirst) {
        std::string week;
        for (int day = 0; day < 7; ++day)
            if (mondayFirst[(day + 6) % 7])
                week += static_cast<char>('0' + day);
        return week;
    }

    /// Leaves the record as a key of an earlier version, which the rule had not yet seen, for the next start to
    /// migrate.
    void LeaveOlderKey(const Record& r, const std::string& perId) const {
        const std::string week = SundayFirst(r.keyTimes->week);
        const auto [start, end] = UserWindowTexts(r.window);
        ASSERT_EQ(ConfigStore().Write([&](Database& db) {
            db.Run(
                "INSERT INTO door_keys (list, name, code, relay, web_relay, lift_floor, from_platform, daily_begin, "
                "daily_end, schedule_mode, frequency, begin_time, end_time, kind, is_admin, week_days, schedule_ids) "
                "VALUES (0, ?, ?, ?, 0, ?, 0, ?, ?, ?, 0, ?, ?, 0, 0, ?, ?)",
                perId, Carried(r), r.keyRelays->relay, r.keyFloor, std::string(r.keyTimes->dailyBegin),
                std::string(r.keyTimes->dailyEnd), r.keyTimes->mode, start, end, week,
                r.keySchedule ? std::to_string(KeyScheduleId(r)) : std::string());
        }),
                  0);
    }

    /// The code as the rule stores it: only a card's letters become capitals.
    static std::string StoredCode(const Record& r) {
        return r.form == Form::LowerCase && !Model{}.MatchesReader(r) ? ToLowerText(r.code) : r.code;
    }

    /// Whether a credential of the record's code is stored for anybody but the holder.
    static bool HasCredential(const Record& r) {
        const KeyList keys = GetUserControl()->GetDoorKeyByCode(StoredCode(r), StoredKind(r.kind));
        return std::ranges::distance(Linked(keys)) > (r.form == Form::HeldByAnother ? 1 : 0);
    }

    /// Whether a key of the record's code is stored, besides the holder's.
    static bool HasKey(const Record& r) {
        const KeyList keys(cfg_get_doorkeys_by_code(StoredKind(r.kind), StoredCode(r)));
        return std::ranges::distance(Linked(keys)) > (r.form == Form::HeldByAnother ? 1 : 0);
    }

    /// As the platform's user synchronisation reads an element of its user file and stores it.
    void FromPlatformFile(const Record& r, const std::string& perId) {
        std::string relays;
        const std::string relaysText = RelaysText(r);
        for (const std::string_view entry : Split(relaysText, ";")) {
            const size_t dash = entry.find('-');
            relays += Format("%s{\"ScheduleID\":\"%s\",\"Relay\":\"%s\"}", relays.empty() ? "" : ",",
                             std::string(entry.substr(0, dash)).c_str(), std::string(entry.substr(dash + 1)).c_str());
        }
        std::string code = Carried(r);
        if (const size_t tab = code.find('\t'); tab != std::string::npos)
            code.replace(tab, 1, "\\t");
        std::string credential;
        if (IsSeenByCamera(r.kind)) {
            const auto [start, end] = UserWindowTexts(r.window);
            credential =
                Format("\"Cars\":[{\"%s\":\"%s\",\"BeginTime\":\"%s\",\"EndTime\":\"%s\"}]",
                       r.kind == Kind::UhfCard ? "UFHCard" : "LicensePlate", code.c_str(), start.c_str(), end.c_str());
        } else {
            static const char* const kFields[] = {"PriKey", "Card", "", "AppleWalletCard"};
            credential = Format("\"%s\":\"%s\"", kFields[static_cast<int>(StoredKind(r.kind))], code.c_str());
        }
        const auto [validFrom, validUntil] = UserWindowTexts(r.userWindow);
        const std::optional<JsonData> element = JsonData::Parse(
            Format("{\"PerID\":\"%s\",\"Name\":\"%s\",\"ValidTimeStart\":\"%s\",\"ValidTimeEnd\":\"%s\","
                   "\"LockDownByPass\":%d,\"LiftFloorNum\":\"%s\",\"ScheduleRelay\":[%s],%s}",
                   perId.c_str(), perId.c_str(), validFrom.c_str(), validUntil.c_str(), r.lockDownByPass,
                   r.floors.c_str(), relays.c_str(), credential.c_str()));
        ASSERT_TRUE(element);
        UserList user(new USER_DATA_T{.ID = -1, .SourceType = source::kLocal});
        CopyText(user->Meta, "v1");
        GetUserInfoFromJsonData(*element, *user);
        cfg_update_doorusers(user.get());
    }

    void Import(const Record& r, const std::string& perId) {
        static const char* const kElements[] = {"Pin", "Card", "LicensePlate", "Card Wallet='1'"};
        std::string code = Carried(r);
        if (const size_t tab = code.find('\t'); tab != std::string::npos)
            code.replace(tab, 1, "&#9;");
        const auto [start, end] = Bounds(r.window);
        std::string times;
        if (start)
            times += Format(" BeginTime='%lld'", static_cast<long long>(m_now + *start));
        if (end)
            times += Format(" EndTime='%lld'", static_cast<long long>(m_now + *end));
        if (r.window == Window::Unreadable)
            times += " EndTime='soon'";
        const auto [validFrom, validUntil] = UserWindowTexts(r.userWindow);
        ASSERT_TRUE(WriteFile(
            "/tmp/users.xml",
            Format("<UserData>\n<Data PerID='%s' Name='%s' ScheduleRelay='%s' ValidTimeStart='%s' ValidTimeEnd='%s' "
                   "LockDownByPass='%d' LiftFloorNum='%s' TwoFactorByPass='%d'><%s Code='%s'%s/></Data>\n</UserData>\n",
                   perId.c_str(), perId.c_str(), RelaysText(r).c_str(), validFrom.c_str(), validUntil.c_str(),
                   r.lockDownByPass, r.floors.c_str(), r.twoFactorByPass,
                   kElements[static_cast<int>(StoredKind(r.kind))], code.c_str(), times.c_str())));
        cfg_import_user_xml("/tmp/users.xml");
    }

    /// Whether the door history, since it had that many entries, tells of nobody but the holder let in.
    static bool OnlyTheHolderOpened(size_t entries) {
        const std::vector<DoorHistoryRow> rows = History();
        return std::all_of(rows.begin() + static_cast<std::ptrdiff_t>(std::min(entries, rows.size())), rows.end(),
                           [](const DoorHistoryRow& row) { return !row.result || row.name == "Holder"; });
    }

    /// Shows the record while its doors are locked down, and where a card and a PIN are asked for, if they are drawn to
    /// be. A first factor that waits for its second lapses before the next record.
    void ShowAtItsDoors(const Record& r) {
        for (const int relay : {0, 1})
            Set(item::kRelayLockDown[relay], r.lockedDown ? 1 : 0);
        Set(item::kTwoFactorMode, r.twoFactors ? kCardAndPin : kSingleFactor);
        Show(r);
        if (r.twoFactors)
            Advance(std::chrono::seconds(kSecondFactorSeconds + 1));
        Set(item::kTwoFactorMode, kSingleFactor);
        for (const int relay : {0, 1})
            Set(item::kRelayLockDown[relay], 0);
    }
    /// Item 51 674 at 0: a second factor may come for 5 s.
    static constexpr int kSecondFactorSeconds = 5;

    /// An apartment's PIN is typed in its two steps.
    void Show(const Record& r) {
        if (r.twinFactor) {
            const char twin = r.reader == 'B' ? 'C' : 'B';
            if (StoredKind(r.kind) == CredentialKind::Pin)
                SwipeAt(twin, kHeldCode);
            else
                TypeAt(twin, kHeldPin);
        }
        if (StoredKind(r.kind) == CredentialKind::Pin) {
            for (const std::string_view step : Split(r.code, "+"))
                TypeAt(r.reader, step);
            return;
        }
        if (IsSeenByCamera(r.kind))
            return ShowPlate(r.code);
        SwipeAt(r.reader, r.code);
    }
    /// Door 2's OSDP reader, on channel 4 of port B, has the number of door 2's Wiegand interface E.
    static constexpr int kOsdpChannel = 4;
    static constexpr int kDoor2Only = 0x40;
    void SwipeAt(char reader, std::string_view code) {
        if (reader != 'C')
            return Swipe(reader == 'B' ? 'E' : reader, code.substr(2));
        GetAuthenticationControl()->OnMessage(kAuthenticateCard, kNoChannel, kOsdpChannel, code);
    }
    void TypeAt(char reader, std::string_view digits) {
        if (reader != 'C')
            return EnterPin(reader == 'B' ? 'E' : reader, digits);
        GetAuthenticationControl()->OnMessage(kAuthenticatePin, kNoChannel, kOsdpChannel, digits);
    }

    HttpServer m_lift;
    FakeReader m_osdp{6, true};
    FakeBus m_osdpBus{{&m_osdp}};
    size_t m_liftRequests = 0;
    int64_t m_now = 0;
};

TEST_F(CredentialModel, EveryRecordOnEveryPathIsStoredAndOpensAsTheRuleSays) {
    constexpr unsigned kSeed = 6502;
    constexpr int kRecords = 900;
    std::mt19937 random(kSeed);
    std::vector<Seen> seen;
    for (int number = 1; number <= kRecords; ++number) {
        const Record r = Draw(random, number);
        const std::string perId = Format("M%d", number);
        SCOPED_TRACE(
            Format("seed %u, record %d: %s, %s, code %s, window %s, user's window %s, relays %s, schedule %s, "
                   "key relay %d, key times %s, key's schedule %s, reader %c, shown at %+lld s, lockdown pass %d%s, "
                   "floors \"%s\", key floor %d%s, two-factor pass %d%s%s",
                   kSeed, number, kPathNames[static_cast<int>(r.path)], kKindNames[static_cast<int>(r.kind)],
                   kFormNames[static_cast<int>(r.form)], kWindowNames[static_cast<int>(r.window)],
                   kWindowNames[static_cast<int>(r.userWindow)], r.relays->text, r.schedule->name, r.keyRelays->relay,
                   r.keyTimes->name, r.keySchedule ? r.keySchedule->name : "none", r.reader,
                   static_cast<long long>(r.shownAt), r.lockDownByPass, r.lockedDown ? ", doors locked down" : "",
                   r.floors.c_str(), r.keyFloor, r.companion ? ", a companion for another floor" : "",
                   r.twoFactorByPass, r.twoFactors ? ", a card and a PIN asked for" : "",
                   r.twinFactor ? ", another's other factor at the twin reader" : ""));
        SetClock(kNow);
        Store(r, perId);
        Settle();
        const bool stored = r.path == Path::AddedKey  ? HasKey(r)
                            : r.path == Path::KeyFile ? HasCredential(r)
                                                      : UserList(cfg_get_user_by_perid(perId, source::kAny)) != nullptr;
        EXPECT_EQ(stored, Model{}.Stores(r)) << "whether it was stored";
        SetClock(kt_get_timestring2(m_now + r.shownAt, TimeText::DateAndTime));
        const char door = r.reader != 'A' && !IsSeenByCamera(r.kind) ? '2' : '1';
        const size_t entries = History().size();
        const bool opened = Contains(RelaysAfter([&] { ShowAtItsDoors(r); }), door);
        if (r.form == Form::HeldByAnother)
            EXPECT_TRUE(OnlyTheHolderOpened(entries)) << "a code that another holds";
        else
            EXPECT_EQ(opened, Model{}.Opens(r)) << "whether the reader's door opened";
        const std::vector<int> floors = ReleasedFloors();
        EXPECT_EQ(floors, Model{}.Releases(r)) << "the floors released";
        seen.push_back({r, stored, opened, floors});
    }
    // Every path and every kind opens some door: none is drawn in vain.
    const auto opening = [&](auto of) {
        return std::ranges::count_if(seen, [&](const Seen& s) { return of(s) && s.opened; });
    };
    for (size_t path = 0; path < std::size(kPathNames); ++path) {
        for (size_t kind = 0; kind < std::size(kKindNames); ++kind) {
            const auto ofBoth = [&](const Seen& s) {
                return s.record.path == static_cast<Path>(path) && s.record.kind == static_cast<Kind>(kind);
            };
            if (const auto drawn = std::ranges::count_if(seen, ofBoth))
                std::printf("%s, %s: %td drawn, %td opened\n", kPathNames[path], kKindNames[kind], drawn,
                            opening(ofBoth));
        }
        EXPECT_GT(opening([&](const Seen& s) { return s.record.path == static_cast<Path>(path); }), 0)
            << kPathNames[path];
    }
    for (size_t kind = 0; kind < std::size(kKindNames); ++kind)
        EXPECT_GT(opening([&](const Seen& s) { return s.record.kind == static_cast<Kind>(kind); }), 0)
            << kKindNames[kind];
    // Each field decides some of the records drawn: a model that ignores it foresees them wrongly.
    for (int field = 1; field < static_cast<int>(std::size(kIgnoredNames)); ++field) {
        const Model ignoring{static_cast<Ignored>(field)};
        const auto missed = std::ranges::count_if(seen, [&](const Seen& s) { return !ignoring.Foresees(s); });
        std::printf("a model that ignores the %s misses %td of %d records\n", kIgnoredNames[field], missed, kRecords);
        EXPECT_GT(missed, 0) << "no record drawn depends on the " << kIgnoredNames[field];
    }
}

/// Keys of an earlier version become credentials at the next start by the same rule: each key drawn is left in the
/// older table, the device restarts once, and each is then shown at its instant.
TEST_F(CredentialModel, EveryOlderKeyIsMigratedAsTheRuleSays) {
    constexpr unsigned kSeed = 1024;
    constexpr int kRecords = 80;
    std::mt19937 random(kSeed);
    std::vector<Record> records;
    for (int number = 1; number <= kRecords; ++number) {
        Record r = Draw(random, number);
        r.path = Path::AddedKey;
        r.kind = Kind::Card;
        r.code = r.form == Form::HeldByAnother ? kHeldCode : Format("00CD%04X", number);
        r.userWindow = Window::None;
        r.lockDownByPass = 0;
        r.schedule = &kSchedules[0];
        if (r.keyTimes->mode != kKeyBySchedule)
            r.window = Window::None;
        records.push_back(r);
    }
    Restart([&] {
        for (int number = 1; number <= kRecords; ++number)
            LeaveOlderKey(records[number - 1], Format("K%d", number));
        ASSERT_TRUE(RemoveFile(UserDataControl::kMigrationMarker));
    });
    const Model model;
    int credentials = 0;
    int opening = 0;
    for (int number = 1; number <= kRecords; ++number) {
        const Record& r = records[number - 1];
        SCOPED_TRACE(Format(
            "seed %u, older key %d: code %s, window %s, relay %d, times %s, reader %c, shown at %+lld s%s", kSeed,
            number, kFormNames[static_cast<int>(r.form)], kWindowNames[static_cast<int>(r.window)], r.keyRelays->relay,
            r.keyTimes->name, r.reader, static_cast<long long>(r.shownAt), r.lockedDown ? ", doors locked down" : ""));
        const bool stored = HasCredential(r);
        EXPECT_EQ(stored, model.Stores(r) && r.form != Form::HeldByAnother) << "whether it became a credential";
        SetClock(kt_get_timestring2(m_now + r.shownAt, TimeText::DateAndTime));
        const size_t entries = History().size();
        const bool opened = Contains(RelaysAfter([&] { ShowAtItsDoors(r); }), r.reader != 'A' ? '2' : '1');
        EXPECT_EQ(ReleasedFloors(), model.Releases(r)) << "the floors released";
        credentials += stored;
        opening += opened;
        if (r.form == Form::HeldByAnother)
            EXPECT_TRUE(OnlyTheHolderOpened(entries)) << "a code that another holds";
        else
            EXPECT_EQ(opened, model.Opens(r)) << "whether the reader's door opened";
    }
    std::printf("%d of %d older keys became credentials, and %d opened their reader's door\n", credentials, kRecords,
                opening);
    EXPECT_GT(opening, 0);
}

}  // namespace
