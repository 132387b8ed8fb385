/*
 * Tests the database behind the configuration: items addressed by section and key, and users with
 * their chained credentials. Items live in memory once set and reach the database with cfg_save
 * for their section; PowerCycle then shows which of them were stored. Number reads pass through an
 * IntRule that turns bad text or a value out of range into a default, a substitute value or the
 * nearer bound, and logs it. Users go to the database without a separate save, a batch at a time,
 * and are found again by id or by credential code.
 */
#include "platform/config/Store.h"

#include <sys/stat.h>

#include <climits>

#include "platform/config/Config.h"
#include "platform/config/Items.h"
#include "platform/config/Users.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"
#include "support/BadNumbers.h"
#include "support/Platform.h"

namespace {

class ConfigurationStore : public Platform {
protected:
    // Builds one user with a chain of codes of one kind. kCredentialLists maps the kind to the
    // matching list member of the user, so the same helper serves pins and cards; the id stays 0
    // unless the test sets it.
    static UserList NewUser(const char* perId, int sourceType, CredentialKind kind,
                            std::initializer_list<const char*> codes) {
        UserList user(new USER_DATA_T{.SourceType = sourceType});
        CopyText(user->PerID, perId);
        for (const char* code : codes)
            CopyText(ChainBuilder((*user).*kCredentialLists[static_cast<int>(kind)]).Add().Code, code);
        return user;
    }

    static std::vector<std::string> Matches(CredentialKind kind, std::string_view code) {
        std::vector<std::string> codes;
        const KeyList keys(cfg_get_doorkeys_by_code(kind, code));
        for (const NEW_DOOR_KEY_T& key : Linked(keys))
            codes.emplace_back(key.Code);
        return codes;
    }

    // A failed ASSERT leaves just this helper, so the test itself runs on after a statement that
    // failed.
    static void RunSql(const char* sql) {
        ASSERT_EQ(ConfigStore().Write([&](Database& db) { db.RunScript(sql); }), 0);
    }
};

TEST_F(ConfigurationStore, OnlySavedSectionsSurviveARestartAndTheStatusNever) {
    cfg_set_int(51, 1, -7);
    cfg_set_string(51, 2, "0x1f");
    cfg_set_string(26, 1, "unsaved");
    cfg_set_int(kRunTimeStatusSection, 200, 1);
    EXPECT_EQ(cfg_get_string(26, 1, ""), "unsaved");
    EXPECT_EQ(cfg_save(51) + cfg_save(kRunTimeStatusSection), 0);
    EXPECT_THAT(Broadcasts(Broadcast::ConfigChanged), IsEmpty());
    PowerCycle();
    EXPECT_EQ(cfg_get_string(51, 1, ""), "-7");
    EXPECT_EQ(cfg_get_int(51, 2, 0), 31);
    EXPECT_EQ(cfg_get_string(26, 1, "default"), "default");
    EXPECT_EQ(cfg_get_int(kRunTimeStatusSection, 200, 5), 5);
}

TEST_F(ConfigurationStore, ANumberIsAWholeIntegerWithinItsRangeOrElseTheDefault) {
    // Surrounding spaces, tabs and newlines, a plus sign and hexadecimal are read; both limits of
    // int still fit.
    const std::pair<const char*, int> texts[] = {
        {"42", 42}, {"-7", -7}, {"0x1f", 31}, {"-2147483648", INT_MIN}, {"2147483647", INT_MAX},
        {" 5", 5},  {"5 ", 5},  {"+5", 5},    {"\t-5\n", -5},           {" +17 ", 17},
    };
    for (const auto& [text, number] : texts) {
        cfg_set_string(51, 1, text);
        EXPECT_EQ(cfg_get_int(51, 1, 9), number) << '"' << text << '"';
    }
    for (const char* text : kNoNumberTexts) {
        cfg_set_string(51, 1, text);
        EXPECT_EQ(cfg_get_int(51, 1, 9), 9) << '"' << text << '"';
    }

    const IntRule holdTime{.fallback = 5, .min = 0, .badText = kDecidesNoDoor};
    const IntRule door{.fallback = -1, .min = 1, .max = 8, .badText = kDecidesNoDoor};
    const std::pair<const char*, int> numbers[] = {{"0", 0}, {"-5", 5}, {"", 5}};
    for (const auto& [text, number] : numbers) {
        cfg_set_string(51, 2, text);
        EXPECT_EQ(cfg_get_int(51, 2, holdTime), number) << '"' << text << '"';
    }
    // -1 lies below the minimum of 1 but equals the fallback, so it is returned without a line in
    // the log; 9 also reads as -1, yet is logged.
    cfg_set_string(51, 3, "-1");
    EXPECT_EQ(cfg_get_int(51, 3, door), -1);
    EXPECT_THAT(LogLines("item 51 3 is"), IsEmpty()) << "the default is good whatever the range";
    cfg_set_string(51, 3, "9");
    EXPECT_EQ(cfg_get_int(51, 3, door), -1);
    EXPECT_THAT(LogLines("item 51 3 is"), ElementsAre(HasSubstr("item 51 3 is 9, above 8: its default -1 is used")));
}

TEST_F(ConfigurationStore, ABadValueOfANumberWhoseDefaultOpensReadsAsItsSafeValue) {
    // Bad input is kept away from the fallback 0: "abc" and 12 read as -1, while an item that was
    // never stored reads as 0.
    const IntRule key{.fallback = 0, .min = 0, .max = 11, .badText = LeastOpen(-1)};
    EXPECT_EQ(cfg_get_int(51, 4, key), 0) << "a device that was never set up has the default";
    const std::pair<const char*, int> texts[] = {{" 5", 5}, {"0", 0}, {"abc", -1}, {"12", -1}, {"-1", -1}};
    for (const auto& [text, number] : texts) {
        cfg_set_string(51, 4, text);
        EXPECT_EQ(cfg_get_int(51, 4, key), number) << '"' << text << '"';
    }
    EXPECT_THAT(LogLines("item 51 4 is"),
                ElementsAre(HasSubstr("item 51 4 is \"abc\", not a whole number within int: its safe value -1 is used"),
                            HasSubstr("item 51 4 is 12, above 11: its safe value -1 is used"),
                            HasSubstr("item 51 4 is -1, below 0: its safe value -1 is used")));
}

TEST_F(ConfigurationStore, ANumberOutsideAClampingRangeReadsAsTheNearerBound) {
    // Clamping needs a number: 5 becomes 120 and 99999 becomes 86400, but "abc" has no nearer
    // bound and reads as the fallback 3600.
    const IntRule interval{.fallback = 3600, .min = 120, .max = 86400, .badText = kDecidesNoDoor, .clamps = true};
    const std::pair<const char*, int> texts[] = {
        {"5", 120}, {"-1", 120}, {"99999", 86400}, {"600", 600}, {"abc", 3600}};
    for (const auto& [text, number] : texts) {
        cfg_set_string(51, 5, text);
        EXPECT_EQ(cfg_get_int(51, 5, interval), number) << '"' << text << '"';
    }
    EXPECT_THAT(
        LogLines("item 51 5 is"),
        ElementsAre(HasSubstr("item 51 5 is 5, below 120: the bound is used"),
                    HasSubstr("item 51 5 is -1, below 120: the bound is used"),
                    HasSubstr("item 51 5 is 99999, above 86400: the bound is used"),
                    HasSubstr("item 51 5 is \"abc\", not a whole number within int: its default 3600 is used")));
}

TEST_F(ConfigurationStore, TheLogNamesEachBadValueOnce) {
    // Ten reads give three lines. Repeating a value logs nothing new, but "abc" is logged again
    // after -5 because the value changed in between.
    for (const char* text : {"abc", "abc", "-5", "-5", "abc"}) {
        cfg_set_string(51, 1, text);
        cfg_get_int(51, 1, IntRule{.fallback = 5, .min = 0, .badText = kDecidesNoDoor});
        cfg_get_int(51, 1, IntRule{.fallback = 5, .min = 0, .badText = kDecidesNoDoor});
    }
    EXPECT_THAT(LogLines("item 51 1 is"),
                ElementsAre(HasSubstr("item 51 1 is \"abc\", not a whole number within int: its default 5 is used"),
                            HasSubstr("item 51 1 is -5, below 0: its default 5 is used"),
                            HasSubstr("item 51 1 is \"abc\", not a whole number")));
}

TEST_F(ConfigurationStore, AFailedSaveIsReportedAndMadeUpByTheNext) {
    RunSql("CREATE TRIGGER full BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    cfg_set_int(51, 1, 1);
    EXPECT_EQ(cfg_save(51), -1);
    RunSql("DROP TRIGGER full");
    // Nothing is set again before this save: the failed one must leave the item marked as unsaved,
    // or the change would be lost at the restart.
    EXPECT_EQ(cfg_save(51), 0);
    PowerCycle();
    EXPECT_EQ(cfg_get_int(51, 1, 0), 1);
}

TEST_F(ConfigurationStore, OnlyItsOwnerCanReadIt) {
    // The write-ahead log holds recent changes, so it needs the same permissions as the database
    // file.
    for (const char* ending : {"", "-wal"}) {
        struct stat status {};
        ASSERT_EQ(stat((DevicePath(kConfigDatabasePath) + ending).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, kOwnerOnly);
    }
}

TEST_F(ConfigurationStore, AUserComesBackAsStored) {
    const UserList user = NewUser("P1", source::kCloud, CredentialKind::Card, {"B", "A"});
    user->ID = 42;
    user->LockDownByPass = 1;
    // Does not fit in 32 bits, so a narrower column or conversion would show.
    user->pICKey->EndTime = 5'000'000'000;
    CopyText(user->Name, "O'Brien\"; DROP TABLE users");
    CopyText(user->ElevatorAccess, std::string(240, 'f'));
    ASSERT_EQ(cfg_add_doorusers(user.get()), 0);
    PowerCycle();

    const UserList stored(cfg_get_user_by_id(42));
    ASSERT_TRUE(stored);
    // Compares the raw bytes of the fields before pPrivateKey. Pointers differ once the user is
    // loaded again, so the card chain is followed and compared separately below.
    EXPECT_EQ(std::memcmp(stored.get(), user.get(), offsetof(USER_DATA_T, pPrivateKey)), 0);
    EXPECT_STREQ(stored->pICKey->Code, "B");
    EXPECT_STREQ(stored->pICKey->next->Code, "A");
    EXPECT_EQ(stored->pICKey->EndTime, 5'000'000'000);
    EXPECT_EQ(stored->pICKey->UserID, 42);
}

TEST_F(ConfigurationStore, CodesMatchExactlyAndWithinTheirKind) {
    ASSERT_EQ(
        cfg_add_doorusers(NewUser("P1", source::kLocal, CredentialKind::Pin, {"12", "123", "12+34", "1+2", ""}).get()),
        0);
    ASSERT_EQ(cfg_add_doorusers(NewUser("P2", source::kLocal, CredentialKind::Card, {"13", "99", "98"}).get()), 0);
    ASSERT_EQ(cfg_add_doorusers(NewUser("P3", source::kLocal, CredentialKind::Pin, {"97"}).get()), 0);
    // Codes that no reader gives, and one code under two kinds, are no longer stored, but a store from before may hold
    // them.
    ASSERT_EQ(ConfigStore().Write([](Database& db) {
        db.RunScript(
            "UPDATE credentials SET code = '12' WHERE code = '13'; UPDATE credentials SET code = '12+34' WHERE code = "
            "'99'; UPDATE credentials SET code = 'ab' WHERE code = "
            "'98'; UPDATE credentials SET code = '12+' WHERE code = '97';");
    }),
              0);
    // A plus separates the parts of a pin, so 12 finds 12+34 but neither 123 nor 1+2. A card code
    // is one whole: its 12+34 is not found by 12.
    EXPECT_THAT(Matches(CredentialKind::Pin, "12"), ElementsAre("12", "12+34"));
    EXPECT_THAT(Matches(CredentialKind::Card, "12"), ElementsAre("12"));
    // Wildcards of LIKE and GLOB, another letter case and a quote must count as plain text; the
    // empty code must match neither an empty pin nor the open end of 12+.
    for (const char* code : {"", "%", "1_", "1*", "AB", "' OR ''='"}) {
        EXPECT_THAT(Matches(CredentialKind::Pin, code), IsEmpty()) << code;
        EXPECT_THAT(Matches(CredentialKind::Card, code), IsEmpty()) << code;
    }
    EXPECT_THAT(Matches(CredentialKind::Wallet, "12"), IsEmpty());
}

TEST_F(ConfigurationStore, ABatchIsStoredWholeOrNotAtAll) {
    const UserList batch = NewUser("P1", source::kLocal, CredentialKind::Card, {"1"});
    batch->next = NewUser("P2", source::kLocal, CredentialKind::Card, {"2"}).release();
    // The shared id makes the second user fail, and the first must disappear with it.
    batch->ID = batch->next->ID = 7;
    EXPECT_EQ(cfg_add_doorusers(batch.get()), -1);
    EXPECT_THAT(Matches(CredentialKind::Card, "1"), IsEmpty());
}

TEST_F(ConfigurationStore, RemovingASourceTakesItsCredentialsAndNoOthers) {
    cfg_add_doorusers(NewUser("P1", source::kLocal, CredentialKind::Card, {"1"}).get());
    // Both users share the personnel id and differ by source, so a removal by personnel id alone
    // would take too many.
    cfg_add_doorusers(NewUser("P1", source::kCloud, CredentialKind::Card, {"2"}).get());
    EXPECT_EQ(cfg_clear_user(source::kCloud), 0);
    EXPECT_THAT(Matches(CredentialKind::Card, "1"), SizeIs(1));
    EXPECT_THAT(Matches(CredentialKind::Card, "2"), IsEmpty());
    EXPECT_EQ(cfg_set_area_by_id(2, 1), -1);
}

TEST_F(ConfigurationStore, ALookUpDoesNotWaitForAWriter) {
    cfg_add_doorusers(NewUser("P1", source::kLocal, CredentialKind::Card, {"1"}).get());
    Worker writer;
    // Holds the deletion in an open transaction for a second. The look-up made meanwhile sees the
    // state before it, and the one after the wait sees the committed deletion.
    writer.Start("writer", [] {
        ConfigStore().Write([](Database& db) {
            db.Run("DELETE FROM users");
            Worker::Sleep(1s);
        });
    });
    Settle();
    EXPECT_THAT(Matches(CredentialKind::Card, "1"), SizeIs(1));
    Advance(1s);
    EXPECT_THAT(Matches(CredentialKind::Card, "1"), IsEmpty());
}

TEST_F(ConfigurationStore, FactoryResetErasesItemsAndUsers) {
    cfg_set_int(51, 1, 1);
    cfg_save(51);
    // Set but not saved: the reset has to clear the memory as well, or the cfg_save after it would
    // write this item back.
    cfg_set_int(51, 2, 1);
    cfg_add_doorusers(NewUser("P1", source::kLocal, CredentialKind::Card, {"1"}).get());
    EXPECT_EQ(cfg_reset_to_factory(), 0);
    cfg_save(51);
    PowerCycle();
    EXPECT_FALSE(cfg_has_item(51, 1) || cfg_has_item(51, 2));
    EXPECT_THAT(Matches(CredentialKind::Card, "1"), IsEmpty());
}

}  // namespace
