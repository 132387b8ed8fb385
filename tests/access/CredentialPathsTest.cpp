// Every way a credential record reaches the store, against the records that the ways once read each in their own
// manner: a record means the same whichever way brought it.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <optional>

#include "AccessFixture.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/KeyFiles.h"
#include "platform/config/KeyMigration.h"
#include "platform/config/PlatformUsers.h"
#include "platform/config/UserImport.h"
#include "platform/util/Files.h"

namespace {

// Try works the outcome out from the store and the relays, never from what a call returns, so ways
// with different results can be held to one expectation.
enum class Outcome {
    Opens,      ///< Stored, and the card opens now.
    Shut,       ///< Stored, and held to a bound that keeps it shut now.
    NotStored,  ///< The store holds the code as it did before.
};

/// A card record in the terms that every way shares. Its card is "00" and six hexadecimal digits, as a reader shows
/// it; `form` gives the text that the record carries.
struct Record {
    const char* what;
    std::string (*form)(const std::string& card) = [](const std::string& card) { return card; };
    std::string name = "Ann";
    std::string start;
    std::string end;
    // 0 means no PIN. The digits are the running record number padded with zeros, so 8 on the
    // third record gives "00000003".
    int pinDigits = 0;    ///< A PIN of its own, of this many digits, besides the card.
    bool hasDays = true;  ///< For the ways that carry days.
    // Try then watches kHeldCard in place of the fresh card it was given, since form ignores that
    // card and puts the held one in the record.
    bool isHeld = false;  ///< Its card is the holder's.
    Outcome outcome = Outcome::Opens;
    /// The XML imports read a field strictly, and refuse the whole file for a text that does not fit.
    std::optional<Outcome> strictOutcome = std::nullopt;
};

// Lies between the 2025 and 2028 bounds in kRecords, which makes the first past and the second
// still to come. SetUp sets the clock to it, so the real date has no say.
constexpr const char* kNow = "2026-12-29 12:00:00";
constexpr const char* kHeldCard = "00FFFFFF";

// Fields not named in an entry keep the defaults of Record, so an entry shows just what sets it
// apart from the plain one. An entry with a PIN or without days runs only on the ways that can
// carry that.
const Record kRecords[] = {
    {.what = "plain"},
    {.what = "lower case",
     .form =
         [](const std::string& card) {
             std::string lower = card;
             // The parameter is unsigned char because tolower is undefined for a negative char.
             std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
             return lower;
         }},
    {.what = "blanks around", .form = [](const std::string& card) { return "  " + card + " "; }},
    {.what = "another user's card",
     .form = [](const std::string&) { return std::string(kHeldCard); },
     .isHeld = true,
     .outcome = Outcome::NotStored},
    {.what = "name with a line break", .name = "Ann\nBob"},
    {.what = "name of 1000 characters", .name = std::string(1000, 'n'), .strictOutcome = Outcome::NotStored},
    {.what = "start only, past", .start = "2025-01-01 00:00:00"},
    {.what = "start only, to come", .start = "2028-01-01 00:00:00", .outcome = Outcome::Shut},
    {.what = "end only, past", .end = "2025-01-01 00:00:00", .outcome = Outcome::Shut},
    {.what = "end only, to come", .end = "2028-01-01 00:00:00"},
    {.what = "start after end",
     .start = "2028-01-01 00:00:00",
     .end = "2025-01-01 00:00:00",
     .outcome = Outcome::NotStored},
    {.what = "bound that is no date", .end = "soon", .outcome = Outcome::NotStored},
    {.what = "PIN of eight digits", .pinDigits = 8},
    {.what = "PIN of twenty digits", .pinDigits = 20, .outcome = Outcome::NotStored},
    {.what = "no day", .hasDays = false, .outcome = Outcome::NotStored},
};

std::string XmlText(std::string_view text) {
    std::string escaped;
    // An XML parser turns a raw line break inside an attribute into a space, so it goes in as a
    // character reference to reach the import as a line break. Other characters pass unchanged, so
    // the text must hold no quote, ampersand or angle bracket.
    for (const char c : text)
        escaped += c == '\n' ? std::string("&#10;") : std::string(1, c);
    return escaped;
}

// Every way has the signature of Path, so the test can keep them in a table and Try can run any of
// them between two looks at the store.
class CredentialPaths : public Access {
protected:
    using Path = void (CredentialPaths::*)(const Record&, const std::string& code);

    void SetUp() override {
        Access::SetUp();
        SetClock(kNow);
        // Has to be in place before any record is tried: the duplicate cases count on this card
        // being taken.
        StoreUser("Holder", "FFFFFF", "");
    }

    /// What became of the record on a way, given the card that it stands for.
    Outcome Try(Path path, const Record& record, const std::string& card) {
        const std::string watched = record.isHeld ? kHeldCard : card;
        // The count is compared, not mere presence, because a held card is in the store already. A
        // refused duplicate leaves the count as it was, while a fresh card that is stored raises
        // it.
        const size_t before = Holders(watched);
        (this->*path)(record, record.form(card));
        Settle();
        if (Holders(watched) == before)
            return Outcome::NotStored;
        // Checked for each stored record, whichever way it came: the name "Ann\nBob" may be
        // stored, but not with its line break.
        EXPECT_THAT(StoredNames(watched), testing::Each(testing::Not(testing::HasSubstr("\n"))));
        // The card is tried without its leading "00", so "00100001" is tried as "100001". Every
        // way grants relay 1, and any answer but "1" counts as Shut.
        return RelaysOfCard(watched.substr(2)) == "1" ? Outcome::Opens : Outcome::Shut;
    }

    std::string PinOf(const Record& record) const {
        // Call it after NextId, which advances m_records; called before, it would give the number
        // of the previous record.
        return record.pinDigits ? Format("%0*d", record.pinDigits, m_records) : "";
    }

public:
    // The ways that store users.

    void Local(const Record& record, const std::string& code) { StoreUsers(record, code, false); }
    void Platform(const Record& record, const std::string& code) { StoreUsers(record, code, true); }

    void WebImport(const Record& record, const std::string& code) {
        // The Data element stays open here so that a Pin can follow the Card; the closing tag is
        // added when the file is written.
        std::string element = Format(
            "<Data PerID='%s' Name='%s' ScheduleRelay='1001-1;' ValidTimeStart='%s' "
            "ValidTimeEnd='%s'><Card Code='%s'/>",
            NextId().c_str(), XmlText(record.name).c_str(), record.start.c_str(), record.end.c_str(), code.c_str());
        if (record.pinDigits)
            element += Format("<Pin Code='%s'/>", PinOf(record).c_str());
        // A failed ASSERT_TRUE returns from this method alone: the import is skipped, and Try
        // still goes on to judge the store.
        ASSERT_TRUE(WriteFile("/tmp/users.xml", "<UserData>\n" + element + "</Data>\n</UserData>\n"));
        cfg_import_user_xml("/tmp/users.xml");
    }

    // The ways that store keys, of which users are made.

    void CardImport(const Record& record, const std::string& code) {
        // Only the two bounds are taken from the key. Code and name are written from the record
        // itself, so the name of 1000 characters reaches the import at full length.
        const DOOR_KEY_T key = KeyOf(record, code);
        ASSERT_TRUE(
            WriteFile("/tmp/keys.xml", Format("<KeyData>\n<Key Code='%s' Name='%s' Relay='1' ScheduleMode='1' "
                                              "Week='%s' BeginDateTime='%s' EndDateTime='%s'/>\n</KeyData>\n",
                                              code.c_str(), XmlText(record.name).c_str(),
                                              record.hasDays ? "0123456" : "", key.BeginDateTime, key.EndDateTime)));
        cfg_import_ic_doorkey_xml("/tmp/keys.xml", kAddToKeys);
    }

    /// As the action URI's AddCard and the admin card add one.
    void AddedKey(const Record& record, const std::string& code) {
        const DOOR_KEY_T key = KeyOf(record, code);
        // The result is dropped, as Try judges by the store.
        cfg_add_ic_doorkey(&key);
    }

    void PlatformCardFile(const Record& record, const std::string& code) {
        const std::atomic<bool> keysMakeUsers = false;
        // Users are made from the keys in a second step, which runs only if the merge reports
        // Merged.
        if (cfg_mix_ic_doorkeys(KeyFileRead{.keys = {KeyOf(record, code)}}) == KeyFileResult::Merged)
            cfg_convert_cloud_doorkeys({source::kCloud, keysMakeUsers});
    }

private:
    static size_t Holders(const std::string& card) {
        const KeyList keys(cfg_get_doorkeys_by_code(CredentialKind::Card, card));
        return std::ranges::distance(Linked(keys));
    }

    static std::vector<std::string> StoredNames(const std::string& card) {
        std::vector<std::string> names;
        const KeyList keys(cfg_get_doorkeys_by_code(CredentialKind::Card, card));
        // The temporary UserList lives until the end of the statement, long enough for its Name to
        // be copied into the vector.
        for (const NEW_DOOR_KEY_T& key : Linked(keys))
            names.emplace_back(UserList(cfg_get_user_by_id(key.UserID))->Name);
        return names;
    }

    // Counts before formatting, so the first id is "R1". Each record gets a user id of its own and
    // cannot replace the user of an earlier one.
    std::string NextId() { return Format("R%d", ++m_records); }

    void StoreUsers(const Record& record, const std::string& code, bool fromPlatform) {
        UserList user(new USER_DATA_T{.SourceType = source::kLocal, .ScheduleRelay = "1001-1;"});
        CopyText(user->PerID, NextId());
        CopyText(user->Name, record.name);
        CopyText(user->ValidTimeStart, record.start);
        CopyText(user->ValidTimeEnd, record.end);
        // The card itself is always valid, so the start and end set on the user are the bounds
        // under test.
        CopyText(ChainBuilder(user->pICKey).Add({.AlwaysValid = 1}).Code, code);
        if (record.pinDigits)
            CopyText(ChainBuilder(user->pPrivateKey).Add({.AlwaysValid = 1}).Code, PinOf(record));
        if (fromPlatform) {
            CopyText(user->Meta, "v1");
            cfg_update_doorusers(user.get());
        } else {
            cfg_add_doorusers(user.get());
        }
    }

    static DOOR_KEY_T KeyOf(const Record& record, const std::string& code) {
        DOOR_KEY_T key{.Relay = 1, .ScheduleMode = kKeyBySchedule};
        CopyText(key.Code, code);
        CopyText(key.Name, record.name);
        CopyText(key.BeginDateTime, record.start);
        CopyText(key.EndDateTime, record.end);
        // All days or none, matching "0123456" and the empty Week in CardImport.
        std::ranges::fill(key.Week, record.hasDays ? 1 : 0);
        return key;
    }

    int m_records = 0;
};

TEST_F(CredentialPaths, EveryWayGivesEveryRecordOneOutcome) {
    const struct {
        const char* name;
        Path path;
        bool carriesPins;
        bool carriesDays;
        bool readsStrictly;
    } paths[] = {
        {"local user", &CredentialPaths::Local, true, false, false},
        {"platform user", &CredentialPaths::Platform, true, false, false},
        {"web user import", &CredentialPaths::WebImport, true, false, true},
        {"card import", &CredentialPaths::CardImport, false, true, true},
        {"added key", &CredentialPaths::AddedKey, false, true, false},
        {"platform card file", &CredentialPaths::PlatformCardFile, false, true, false},
    };
    // Declared outside both loops because the store keeps its records from one way to the next.
    // The first card is "00100001", and the numbers stay far below the held FFFFFF.
    int card = 0x100000;
    for (const auto& [name, path, carriesPins, carriesDays, readsStrictly] : paths) {
        for (const Record& record : kRecords) {
            if ((record.pinDigits && !carriesPins) || (!record.hasDays && !carriesDays))
                continue;
            // For the name of 1000 characters this gives NotStored on the two XML imports and
            // Opens on the other ways that take the record.
            const Outcome expected = readsStrictly ? record.strictOutcome.value_or(record.outcome) : record.outcome;
            EXPECT_EQ(Try(path, record, Format("00%06X", ++card)), expected) << name << ": " << record.what;
        }
    }
}

TEST_F(CredentialPaths, TheHolderOfADuplicateIsTheFirstAndTheConsoleIsTold) {
    UserList user(new USER_DATA_T{.SourceType = source::kLocal, .ScheduleRelay = "1001-1;"});
    CopyText(user->PerID, "P2");
    CopyText(ChainBuilder(user->pICKey).Add({.AlwaysValid = 1}).Code, kHeldCard);
    EXPECT_EQ(cfg_add_doorusers(user.get()), kKeyExists);
    DOOR_KEY_T key{.Relay = 1};
    // The held card again, now in lower case and with the leading zeros, while SetUp stored it as
    // "FFFFFF". It must still be recognised as a duplicate.
    CopyText(key.Code, "00ffffff");
    EXPECT_EQ(cfg_add_ic_doorkey(&key), kKeyExists);
    // After both refusals the card must still open relay 1, and the last history entry must carry
    // the first holder's name.
    EXPECT_EQ(RelaysOfCard("FFFFFF"), "1");
    EXPECT_THAT(History().back().name, "Holder");
}

}  // namespace
