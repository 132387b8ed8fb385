/*
 * Checks that number items carry one declared rule each, with a default and a range, and that this
 * rule decides which value is shown as in effect. DeclareNumberItems registers the rules;
 * cfg_declared_int and cfg_int_in_effect read them back by section and key. Reading an item with
 * another rule affects that read alone, and the first declaration of an item stands.
 */
#include <optional>
#include <vector>

#include "common/Item.h"
#include "common/items/NumberItems.h"
#include "platform/config/Items.h"
#include "support/Platform.h"

namespace {

using NumberItems = Platform;

TEST_F(NumberItems, EveryKindOfDeclarationIsGivenItsRuleAtStartUp) {
    DeclareNumberItems();
    struct Case {
        const char* item;
        IntItem declared;
    };
    // Takes the last element where an item is a list, so a list that was declared only in part
    // would be caught.
    std::vector<Case> cases = {
        {"a single item", item::kSecondFactorTimeout},
        {"a list of relays", item::kRelayHoldTime[kRelayCount - 1]},
        {"a list of an alias of the header", item::kOsdpAddress[kReaderChannelCount - 1]},
        {"a list that a function makes", item::kWiegandPinTimeout[kReaderPortCount - 1]},
        {"a list of a count", item::kExitButtonReport[kExitButtonCount - 1]},
        {"an array of single items", item::kBlfLedPatterns[std::size(item::kBlfLedPatterns) - 1]},
        {"a table of lists", item::WiegandRelayEnable(kReaderPortCount - 1, kRelayCount - 1)},
        {"a single item with a default", item::kTftpPort},
    };
    for (int account = 0; account < kAccountCount; ++account) {
        cases.push_back({"an account item", item::kAccountServerPort[account]});
        cases.push_back({"an array of account items", item::kAccountRememberedForwards[2][account]});
    }
    for (const auto& [kind, declared] : cases) {
        SCOPED_TRACE(::testing::Message() << kind << ", item " << declared.section << " " << declared.key);
        EXPECT_EQ(cfg_declared_int(declared.section, declared.key), declared.rule);
        const std::optional<IntInEffect> shown = cfg_int_in_effect(declared.section, declared.key);
        ASSERT_TRUE(shown);
        // Nothing is stored for these items yet, so the value in effect is the fallback of the
        // rule and is marked as the default.
        EXPECT_EQ(shown->value, declared.rule.fallback);
        EXPECT_TRUE(shown->isDefault);
    }

    size_t declarations = 0;
    item::VisitNumberItems([&](const auto&) { ++declarations; });
    EXPECT_GT(declarations, 250U) << "the declarations are no longer found";
}

TEST_F(NumberItems, NoItemIsDeclaredWithTwoRules) {
    DeclareNumberItems();
    EXPECT_THAT(LogLines("declared with two rules"), IsEmpty());
}

TEST_F(NumberItems, TheDeclaredRuleIsShownWhateverReadsTheItem) {
    cfg_set_string(51, 9001, "70");
    cfg_declare_int(51, 9001, IntRule{.fallback = 5, .min = 0, .max = 100, .badText = kDecidesNoDoor});
    // 70 lies above this read's limit of 60 and gives the fallback 5, while the declared limit of
    // 100 still lets 70 be shown.
    EXPECT_EQ(cfg_get_int(51, 9001, IntRule{.fallback = 5, .min = 0, .max = 60, .badText = kDecidesNoDoor}), 5);
    EXPECT_EQ(cfg_int_in_effect(51, 9001)->value, 70) << "a read with another rule changed what is shown";
    // Repeating the same rule is accepted; a differing one returns false and changes nothing.
    EXPECT_TRUE(cfg_declare_int(51, 9001, IntRule{.fallback = 5, .min = 0, .max = 100, .badText = kDecidesNoDoor}));
    EXPECT_FALSE(cfg_declare_int(51, 9001, IntRule{.fallback = 5, .min = 0, .max = 60, .badText = kDecidesNoDoor}));
    EXPECT_EQ(cfg_int_in_effect(51, 9001)->value, 70) << "a second declaration replaced the first";
    EXPECT_FALSE(cfg_int_in_effect(51, 9002)) << "an item that nobody declared has no rule";
}

}  // namespace
