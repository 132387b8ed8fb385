/*
 * Runs whole bulk imports of users and checks what is left in the store. An import first checks
 * its source file, then hands the document to a callback, and the batches held there are stored
 * when the import succeeds. HoldUsers supplies such batches and Import supplies a valid file, so
 * that a test can choose its users without parsing one. A factory reset inside the callback calls
 * the running import off, and a source that fails the check never reaches the callback.
 */
#include "platform/config/BulkImport.h"

#include "platform/config/Config.h"
#include "platform/config/Users.h"
#include "platform/util/Files.h"
#include "platform/util/Linked.h"
#include "platform/util/Text.h"
#include "support/Platform.h"

namespace {

constexpr const char* kSourceFile = "/tmp/Users.xml";

/// Holds a batch of users without credentials, one for each personnel id.
bool HoldUsers(std::initializer_list<const char*> perIds) {
    std::string document = "<UserData>\n";
    for (const char* perId : perIds)
        document += Format("<Data PerID='%s' ScheduleRelay='1001-1;'/>\n", perId);
    // True only if the store took the batch, so calls can be chained with && and the first failure
    // ends the callback.
    return cfg_bulk_import_hold(BulkImport::Users, document + "</UserData>\n") == 0;
}

/// Imports a whole source file whose batches `hold` adds.
int Import(const std::function<bool()>& hold) {
    // The file only has to pass the check: the users come from `hold`, which is not given the
    // document.
    EXPECT_TRUE(WriteFile(kSourceFile, "<UserData/>\n"));
    return cfg_bulk_import(BulkImport::Users, kSourceFile, [&](std::string_view) { return hold(); });
}

std::vector<std::string> StoredPerIds() {
    std::vector<std::string> perIds;
    const UserList users(cfg_get_user_list(source::kAny));
    for (const USER_DATA_T& user : Linked(users))
        perIds.emplace_back(user.PerID);
    return perIds;
}

using BulkImports = Platform;

TEST_F(BulkImports, AFactoryResetCallsOffTheImportUnderWay) {
    // The reset comes once between two batches and once after the last, where no later hold could
    // fail and the import itself must notice it.
    const std::function<bool()> resetsWhile[] = {
        [] { return HoldUsers({"A"}) && cfg_reset_to_factory() == 0 && HoldUsers({"B"}); },
        [] { return HoldUsers({"A"}) && HoldUsers({"B"}) && cfg_reset_to_factory() == 0; },
    };
    for (size_t when = 0; when < std::size(resetsWhile); ++when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(Import([] { return HoldUsers({"Old"}); }), 0);
        ASSERT_THAT(StoredPerIds(), ElementsAre("Old"));
        EXPECT_EQ(Import(resetsWhile[when]), -1);
        EXPECT_THAT(StoredPerIds(), IsEmpty());
        EXPECT_EQ(Import([] { return HoldUsers({"New"}); }), 0) << "the next one runs";
        EXPECT_THAT(StoredPerIds(), ElementsAre("New"));
        ASSERT_EQ(cfg_reset_to_factory(), 0);
    }
}

/// The web server may write its next file as soon as the reset is over: that one is left for its own import.
TEST_F(BulkImports, AnImportCalledOffByAResetLeavesTheNextFileForItsOwnImport) {
    ASSERT_EQ(Import([] { return HoldUsers({"Old"}); }), 0);
    EXPECT_FALSE(FileExists(kSourceFile)) << "an import removes its file";

    // The next file is written within the callback, under the same path and after the reset, so an
    // import that tidied up its own file on failure would delete the wrong one.
    EXPECT_EQ(Import([] {
                  return HoldUsers({"A"}) && cfg_reset_to_factory() == 0 && WriteFile(kSourceFile, "<UserData/>\n") &&
                         HoldUsers({"B"});
              }),
              -1);
    EXPECT_THAT(StoredPerIds(), IsEmpty());
    EXPECT_TRUE(FileExists(kSourceFile));
    EXPECT_EQ(Import([] { return HoldUsers({"New"}); }), 0);
    EXPECT_THAT(StoredPerIds(), ElementsAre("New"));
}

TEST_F(BulkImports, ASourceThatIsNotOneWholeDocumentOfItsKindChangesNothing) {
    ASSERT_EQ(Import([] { return HoldUsers({"Old"}); }), 0);
    // The cases range from no document at all to an unclosed root, a mismatched tag, two roots, a
    // root of another kind and an entity that would expand to a user.
    for (const char* source : {"", "this is not xml", "<?xml version='1.0'?>\n", "<UserData>\n<Data PerID='A'/>\n",
                               "<UserData><Data PerID='A'></UserData>", "<UserData/>\n<UserData/>\n",
                               "<html><body>502 Bad Gateway</body></html>\n", "<KeyData/>\n",
                               "<!DOCTYPE UserData [<!ENTITY a \"<Data PerID='A'/>\">]>\n<UserData/>\n"}) {
        SCOPED_TRACE(source);
        ASSERT_TRUE(WriteFile(kSourceFile, source));
        bool held = false;
        EXPECT_EQ(cfg_bulk_import(BulkImport::Users, kSourceFile,
                                  [&](std::string_view) { return held = HoldUsers({"New"}); }),
                  -1);
        EXPECT_FALSE(held) << "nothing of it is read";
        EXPECT_THAT(StoredPerIds(), ElementsAre("Old"));
    }
    EXPECT_EQ(cfg_bulk_import(BulkImport::Users, "/tmp/none.xml", [](std::string_view) { return HoldUsers({"New"}); }),
              -1);
}

TEST_F(BulkImports, WhatIsImportedIsTheDocumentThatWasChecked) {
    const std::string whole = "<UserData>\n<Data PerID='A'/>\n</UserData>\n";
    ASSERT_TRUE(WriteFile(kSourceFile, whole));
    std::string imported;
    EXPECT_EQ(cfg_bulk_import(BulkImport::Users, kSourceFile,
                              [&](std::string_view document) {
                                  // Replaces the file by a broken one while the import runs; the
                                  // callback's document must still be the text that passed, not a
                                  // second reading.
                                  WriteFile(kSourceFile, "<UserData>\n<Data PerID='A'>\n");
                                  imported = document;
                                  return HoldUsers({"A"});
                              }),
              0);
    EXPECT_EQ(imported, whole) << "a file that takes its place once it is checked is not read";
}

}  // namespace
