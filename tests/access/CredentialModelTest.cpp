// Random credential records, of every kind and with awkward values, through every way that stores users, each shown
// at a random instant: what the device stores and opens is compared with a small model of the credential rule, as
// docs/formats.md tells it.

#include <algorithm>
#include <cctype>
#include <random>

#include "AccessFixture.h"
#include "platform/config/PlatformUsers.h"
#include "platform/config/UserImport.h"
#include "platform/util/Files.h"
#include "platform/util/Time.h"

namespace {

std::string ToLowerText(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

constexpr const char* kNow = "2026-12-29 12:00:00";
constexpr int64_t kDay = kSecondsPerDay;
/// Held as a card by the holder; any record of any kind with this code is another's.
constexpr const char* kHeldCode = "00999999";

enum class Path { Local, Platform, WebImport };
enum class Form { Plain, LowerCase, BlanksAround, NoReaderGives, HeldByAnother };
enum class Window { None, StartPast, StartToCome, EndPast, EndToCome, Around, Past, Inverted, Unreadable };

const char* const kPathNames[] = {"local user", "platform user", "web import"};
const char* const kKindNames[] = {"PIN", "card", "plate", "wallet pass"};
const char* const kFormNames[] = {"plain", "lower case", "blanks around", "no reader gives it", "another's"};
const char* const kWindowNames[] = {"none",   "start past", "start to come", "end past",  "end to come",
                                    "around", "past",       "inverted",      "unreadable"};

/// A user's schedules and relays, and whether the model lets them open door 1 and store at all.
struct Relays {
    const char* text;
    bool valid;
    bool opensDoor1;
};
const Relays kRelays[] = {
    {"1001-1;", true, true},   {"1001-12;", true, true},   {"1001-2;", true, false},
    {"1001-9;", false, false}, {"1001-19;", false, false}, {"1001--1;", false, false},
    {"1001-0;", false, false}, {"x-1;", false, false},     {"1001-1;1002-2;", true, true},
};

struct Record {
    Path path;
    CredentialKind kind;
    Form form;
    Window window;
    const Relays* relays;
    int64_t shownAt;   ///< Seconds from kNow.
    std::string code;  ///< As a reader gives it.
};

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

/// The model: docs/formats.md, "One rule for every credential".
struct Model {
    /// Whether the user is stored: a record that breaks the rule is refused whole, but a list leaves out only a code
    /// that is another's.
    static bool Stores(const Record& r) {
        const bool windowReads = r.window != Window::Inverted && r.window != Window::Unreadable;
        const bool valid = r.form != Form::NoReaderGives && windowReads && r.relays->valid;
        return valid && (r.form != Form::HeldByAnother || r.path != Path::Local);
    }
    /// Each bound that is given holds, both ends included.
    static bool WindowHolds(const Record& r) {
        const auto [start, end] = Bounds(r.window);
        return (!start || r.shownAt >= *start) && (!end || r.shownAt <= *end);
    }
    /// Only a card's code is brought to the capitals that readers show.
    static bool MatchesReader(const Record& r) {
        return r.form != Form::LowerCase || r.kind == CredentialKind::Card || r.kind == CredentialKind::Pin;
    }
    static bool OpensDoor1(const Record& r) {
        return Stores(r) && r.form != Form::HeldByAnother && MatchesReader(r) && WindowHolds(r) && r.relays->opensDoor1;
    }
};

class CredentialModel : public Access {
protected:
    void BeforeBoot() override {
        Access::BeforeBoot();
        item::kRelayUnlockTypes[0].Set(kEveryUnlockType);
    }
    void SetUp() override {
        Access::SetUp();
        SetClock(kNow);
        m_now = *ParseDateTime(kNow);
        StoreUser("Holder", kHeldCode + 2, "");
    }

    Record Draw(std::mt19937& random, int number) {
        const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
        Record r{.path = static_cast<Path>(pick(3)),
                 .kind = static_cast<CredentialKind>(pick(4)),
                 .form = static_cast<Form>(pick(5)),
                 .window = static_cast<Window>(pick(9)),
                 .relays = &kRelays[pick(std::size(kRelays))],
                 .shownAt = std::array<int64_t, 7>{-3 * kDay, -2 * kDay, -kDay, 0, kDay, kDay + 1, 3 * kDay}[pick(7)]};
        // Cards and passes are read as eight hexadecimal digits; a PIN has digits only.
        r.code = r.kind == CredentialKind::Pin            ? Format("5%05d", number)
                 : r.kind == CredentialKind::LicensePlate ? Format("PL%05d", number)
                                                          : Format("00AB%04X", number);
        if (r.form == Form::HeldByAnother)
            r.code = kHeldCode;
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
            return r.kind == CredentialKind::Pin    ? r.code + "x"
                   : r.kind == CredentialKind::Card ? "00XYZ" + r.code.substr(5)
                                                    : r.code + "\t1";
        default:
            return r.code;
        }
    }

    void Store(const Record& r, const std::string& perId) {
        if (r.path == Path::WebImport)
            return Import(r, perId);
        UserList user(new USER_DATA_T{.SourceType = source::kLocal});
        CopyText(user->PerID, perId);
        CopyText(user->Name, perId);
        CopyText(user->ScheduleRelay, r.relays->text);
        NEW_DOOR_KEY_T& key = AddCode(user.get()->*kCredentialLists[static_cast<int>(r.kind)], Carried(r));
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
        ASSERT_TRUE(WriteFile("/tmp/users.xml",
                              Format("<UserData>\n<Data PerID='%s' Name='%s' ScheduleRelay='%s'><%s Code='%s'%s/>"
                                     "</Data>\n</UserData>\n",
                                     perId.c_str(), perId.c_str(), r.relays->text, kElements[static_cast<int>(r.kind)],
                                     code.c_str(), times.c_str())));
        cfg_import_user_xml("/tmp/users.xml");
    }

    void Show(const Record& r) {
        if (r.kind == CredentialKind::Pin)
            return EnterPin('A', r.code);
        if (r.kind == CredentialKind::LicensePlate)
            return ShowPlate(r.code);
        Swipe('A', r.code.substr(2));
    }

    int64_t m_now = 0;
};

TEST_F(CredentialModel, EveryRecordOnEveryPathIsStoredAndOpensAsTheRuleSays) {
    constexpr unsigned kSeed = 6502;
    std::mt19937 random(kSeed);
    for (int number = 1; number <= 120; ++number) {
        const Record r = Draw(random, number);
        const std::string perId = Format("M%d", number);
        SCOPED_TRACE(Format("seed %u, record %d: %s, %s, code %s, window %s, relays %s, shown at %+lld s", kSeed,
                            number, kPathNames[static_cast<int>(r.path)], kKindNames[static_cast<int>(r.kind)],
                            kFormNames[static_cast<int>(r.form)], kWindowNames[static_cast<int>(r.window)],
                            r.relays->text, static_cast<long long>(r.shownAt)));
        SetClock(kNow);
        Store(r, perId);
        Settle();
        const bool stored = UserList(cfg_get_user_by_perid(perId, source::kAny)) != nullptr;
        EXPECT_EQ(stored, Model::Stores(r)) << "whether it was stored";
        SetClock(kt_get_timestring2(m_now + r.shownAt, TimeText::DateAndTime));
        const bool opened = Contains(RelaysAfter([&] { Show(r); }), '1');
        if (r.form == Form::HeldByAnother) {
            // It opens for its holder only.
            EXPECT_TRUE(!opened || History().back().name == "Holder");
        } else {
            EXPECT_EQ(opened, Model::OpensDoor1(r)) << "whether door 1 opened";
        }
    }
}

}  // namespace
