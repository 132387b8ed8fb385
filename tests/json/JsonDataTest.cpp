/*
 * Checks how JSON text is read: only one whole object parses, and a member of the wrong type
 * counts as missing. Objects taken from a document share its memory of passed-over records.
 */
#include "platform/json/JsonData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using testing::ElementsAre;
using testing::IsEmpty;

TEST(JsonData, TakesOnlyOneWholeObject) {
    for (const char* text : {"", " ", "[]", "7", R"({"a": [1, 2)", R"({"a": 1} {"a": 2})", R"({"a": 1}x)"})
        EXPECT_FALSE(JsonData::Parse(text)) << text;
    // A hundred thousand open brackets must be refused, where a parser that recurses without a
    // limit would exhaust the stack.
    EXPECT_FALSE(JsonData::Parse(R"({"a":)" + std::string(100000, '[')));
    EXPECT_TRUE(JsonData::Parse(" {}\r\n"));
}

TEST(JsonData, MembersOfAnotherTypeOrCaseAreAbsent) {
    const auto json = JsonData::Parse(R"({"text": "7", "number": 7, "list": ["a", 1, {}, "b"], "object": {"x": "y"}})");
    EXPECT_EQ(json->GetInt("number"), 7);
    EXPECT_EQ(json->GetInt("Number"), JsonData::kAbsent);
    EXPECT_EQ(json->GetInt("text"), JsonData::kAbsent);
    EXPECT_EQ(json->GetString("number"), nullptr);
    EXPECT_THAT(json->GetArray("list"), ElementsAre("a", "b"));
    EXPECT_THAT(json->GetArray("object"), IsEmpty());
}

TEST(JsonData, ElementsOutliveTheirDocument) {
    const std::vector<JsonData> elements = JsonData::Parse(R"({"a": [{"b": "c"}, null]})")->GetArrayObject("a");
    // The document was a temporary and is gone by now. Its null is no object and yields no
    // element.
    ASSERT_EQ(elements.size(), 1U);
    EXPECT_EQ(elements[0].GetText("b"), "c");
}

TEST(JsonData, ADocumentRemembersAListOfObjectsThatItPassedOver) {
    const auto json = JsonData::Parse(R"({"none": null, "good": [{"a": [{}]}], "text": "x", "mixed": [{}, 1]})");
    EXPECT_THAT(json->GetArrayObject("absent"), IsEmpty());
    EXPECT_THAT(json->GetArrayObject("none"), IsEmpty());
    EXPECT_THAT(json->GetArrayObject("good")[0].GetArrayObject("a"), testing::SizeIs(1));
    EXPECT_FALSE(json->PassedOverRecords());
    EXPECT_THAT(json->GetArrayObject("good")[0].GetArrayObject("b"), IsEmpty());
    EXPECT_FALSE(json->PassedOverRecords());
    // Another type than a list, or a list with one element that is no object, counts as passed
    // over; absent and null do not. Each key gets a fresh document, so that neither hides behind
    // the other's mark.
    for (const char* key : {"text", "mixed"}) {
        const auto again = JsonData::Parse(R"({"text": "x", "mixed": [{}, 1], "good": [{}]})");
        again->GetArrayObject("good")[0].GetArrayObject("x");
        again->GetArrayObject(key);
        EXPECT_TRUE(again->GetArrayObject("good")[0].PassedOverRecords()) << key;
    }
}
