#include <filesystem>
#include <regex>
#include <set>

#include "common/Item.h"
#include "platform/config/Items.h"
#include "support/Paths.h"
#include "support/Platform.h"

namespace {

using NumberItems = Platform;

/// The names of the items and item functions that a header of common/items/ declares as numbers.
std::set<std::string> DeclaredNumbers(const std::string& header) {
    static const std::regex kDeclaration(R"(^(?:inline )?constexpr\s+\w*IntItems?(?:<[^=;{]*?>)?\s+(\w+))",
                                         std::regex::multiline);
    static const std::set<std::string> kBuilders = {"WiegandItems"};  // Makes items, is none.
    std::set<std::string> names;
    for (std::sregex_iterator match(header.begin(), header.end(), kDeclaration), end; match != end; ++match) {
        if (!kBuilders.contains((*match)[1]))
            names.insert((*match)[1]);
    }
    return names;
}

TEST_F(NumberItems, EveryDeclaredNumberIsGivenItsRuleAtStartUp) {
    const std::string table = ReadProjectFile("src/common/items/Numbers.cpp");
    size_t declared = 0;
    for (const auto& header : std::filesystem::directory_iterator(ProjectPath("src/common/items"))) {
        if (header.path().extension() != ".h")
            continue;
        const std::string name = header.path().filename();
        for (const std::string& number : DeclaredNumbers(ReadProjectFile("src/common/items/" + name))) {
            ++declared;
            EXPECT_TRUE(std::regex_search(table, std::regex("\\bitem::" + number + "\\b")))
                << number << " of " << name << " is missing from DeclareNumberItems";
        }
    }
    EXPECT_GT(declared, 250U) << "the declarations are no longer found";
}

TEST_F(NumberItems, NoItemIsDeclaredWithTwoRules) {
    DeclareNumberItems();
    EXPECT_THAT(LogLines("declared with two rules"), IsEmpty());
}

TEST_F(NumberItems, TheDeclaredRuleIsShownWhateverReadsTheItem) {
    cfg_set_string(51, 9001, "70");
    cfg_declare_int(51, 9001, IntRule{.fallback = 5, .min = 0, .max = 100});
    EXPECT_EQ(cfg_get_int(51, 9001, IntRule{.fallback = 5, .min = 0, .max = 60}), 5);
    EXPECT_EQ(cfg_int_in_effect(51, 9001)->value, 70) << "a read with another rule changed what is shown";
    EXPECT_TRUE(cfg_declare_int(51, 9001, IntRule{.fallback = 5, .min = 0, .max = 100}));
    EXPECT_FALSE(cfg_declare_int(51, 9001, IntRule{.fallback = 5, .min = 0, .max = 60}));
    EXPECT_EQ(cfg_int_in_effect(51, 9001)->value, 70) << "a second declaration replaced the first";
    EXPECT_FALSE(cfg_int_in_effect(51, 9002)) << "an item that nobody declared has no rule";
}

}  // namespace
